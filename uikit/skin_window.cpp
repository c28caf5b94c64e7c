// SkinWindow: the object, attaching a skin (ApplySkin, RegisterWindow),
// taking it down (Detach), the properties and the helpers the input files
// share. See skin_window.h.
#include "uikit/skin_window.h"

#include <algorithm>
#include <cmath>

#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/skin_control.h"
#include "uikit/skin_menu.h"
#include "uikit/toolkit.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

// The name of the window property that holds this object's address; FromHandle reads it.
constexpr const char* ObjectProperty = "addr_wnd";
// Pixel sizes of the title-bar buttons. The close button is wider than the other caption buttons,
// and all of them share one height.
constexpr int CloseButtonWidth = 39;
constexpr int CaptionButtonWidth = 28;
constexpr int CaptionButtonHeight = 19;
// Caption flag bits that get a button beside close. Their order here sets the right-to-left layout
// after the close button.
constexpr int ExtraButtonTypes[] = {8, 16, 32, 64, 128, 256};

// Adds style bits; writes nothing when any of them is set already.
void AddWindowStyle(win::Hwnd hwnd, std::uint32_t bits, bool extended) {
  const int index = extended ? win::GWL_EXSTYLE : win::GWL_STYLE;
  const auto value = static_cast<std::uint32_t>(win::GetWindowLong(hwnd, index));
  if ((value & bits) == 0) win::SetWindowLong(hwnd, index, static_cast<std::intptr_t>(value | bits));
}

// A maximized window has no frame margin, so the title-bar buttons and icon move to the very edge.
int FrameMarginOf(win::Hwnd hwnd) { return win::IsZoomed(hwnd) ? 0 : 5; }

}  // namespace

SkinWindow::SkinWindow(Generation generation) : m_generation(generation) {}

// Clearing the shared flag lets code that holds a copy of m_alive see, after a routine returns,
// that this object is gone.
SkinWindow::~SkinWindow() {
  if (m_attached) Detach(m_hwnd);
  *m_alive = false;
}

SkinWindow* SkinWindow::FromHandle(win::Hwnd hwnd) {
  return reinterpret_cast<SkinWindow*>(win::GetProp(hwnd, ObjectProperty));
}

// Registry indices are renumbered when an earlier window is removed, so a stale index may point at
// another window's record; the state pointer check catches that case.
WindowRecord* SkinWindow::Record() const {
  if (!m_attached) return nullptr;
  WindowRecord* record = Registry().Window(m_state.windowIndex);
  return (record != nullptr && record->state == &m_state) ? record : nullptr;
}

// ---- Attaching ---------------------------------------------------------------------

void SkinWindow::ApplySkin(win::Hwnd hwnd, const SkinSettings& settings) {
  // Applying a skin again takes the old one off first, so the window is never subclassed twice.
  if (m_attached) Detach(m_hwnd);
  InitUiToolkit();

  m_backgroundImage.LoadFromBytes(settings.picture);

  // A theme colour that is given is kept (0 included); otherwise the colour
  // of the picture's pixel at 85 % of its width and height, black without
  // a picture. The full repaint at the end of RegisterWindow samples the
  // picture again (it passes no colour), so with a picture the sampled
  // colour is the one the window ends up with: the repaint owns the colour.
  if (settings.themeColor) {
    m_state.themeColor = *settings.themeColor;
  } else {
    // For example, a 200 x 100 picture is sampled at (170, 85); std::trunc drops the fraction.
    const int x = static_cast<int>(std::trunc(0.85 * m_backgroundImage.Width()));
    const int y = static_cast<int>(std::trunc(0.85 * m_backgroundImage.Height()));
    m_state.themeColor = ArgbToColorRef(m_backgroundImage.PixelAt(x, y));
  }

  // Title-bar elements.
  int flags = settings.captionFlags.value_or(0);
  // An explicit 0 skips this block, so no title-bar element is shown and WS_SYSMENU is not added.
  // Omitted flags give 1|2|4 = 7, plus 8 or 16 when the style has a maximize or minimize box.
  // CaptionDefaultSet stays set in the result.
  if (!settings.captionFlags || flags != 0) {
    const auto style = static_cast<std::uint32_t>(win::GetWindowLong(hwnd, win::GWL_STYLE));
    AddWindowStyle(hwnd, win::WS_SYSMENU, false);
    if (!settings.captionFlags || (flags & CaptionDefaultSet) != 0) {
      flags |= CaptionIcon | CaptionTitle | CaptionClose;
      if (style & win::WS_MAXIMIZEBOX) flags |= CaptionMaximize;
      if (style & win::WS_MINIMIZEBOX) flags |= CaptionMinimize;
    }
  }

  // The resizable border.
  const auto style = static_cast<std::uint32_t>(win::GetWindowLong(hwnd, win::GWL_STYLE));
  if (settings.fixedSize) {
    // The second-generation class keeps its thick frame even when fixedSize is set.
    if ((style & win::WS_THICKFRAME) && !IsSecondGeneration()) {
      win::SetWindowLong(hwnd, win::GWL_STYLE, static_cast<std::intptr_t>(style & ~win::WS_THICKFRAME));
    }
  } else if ((style & win::WS_THICKFRAME) == 0) {
    win::SetWindowLong(hwnd, win::GWL_STYLE, static_cast<std::intptr_t>(style | win::WS_THICKFRAME));
  }

  m_captionFlags = flags;
  // The bools are stored as 0 or 1; FixedSize and DragMoveLock later read these ints.
  m_fixedSize = settings.fixedSize ? 1 : 0;
  m_dragLock = settings.dragLock ? 1 : 0;
  m_gradientOverlay = settings.gradientOverlay ? 1 : 0;
  m_state.cornerRadius = settings.cornerRadius;
  m_state.secondGeneration = IsSecondGeneration();
  // The slice rect is taken only for an image skin, so any other radius keeps the value stored
  // before.
  if (settings.cornerRadius == 1) m_sliceRect = settings.sliceRect;

  RegisterWindow(hwnd, settings.backgroundFlag, settings.effectFlag, settings.alpha);
  // RegisterWindow returns early for a handle that is not a window, and then no tooltip window is
  // made.
  if (!m_attached) return;
  m_state.tooltipWindow = win::CreateWindowEx(0, win::TOOLTIPS_CLASS, "", win::TTS_ALWAYSTIP, 0, 0, 0, 0, {});
}

void SkinWindow::RegisterWindow(win::Hwnd hwnd, int backgroundFlag, int effectFlag, int alpha) {
  if (!win::IsWindow(hwnd)) return;
  // Indices from an earlier attachment would point into another control list, so they are reset
  // before the registry entry exists.
  m_state.focusIndex = 0;
  m_state.hoverIndex = 0;
  m_state.pressedIndex = 0;
  m_state.mouseCaptured = 0;
  m_state.redrawSuspended = 0;
  m_state.fadeAlpha = 0;
  m_leaveTracking = false;
  m_pendingDrag = false;

  Registry().AddWindow(hwnd, &m_state, alpha, effectFlag, backgroundFlag);
  WindowRecord* record = Registry().Window(m_state.windowIndex);
  m_hwnd = hwnd;
  m_attached = true;
  // The property is set before the window procedure is swapped, so the first message the toolkit
  // procedure sees can already find this object.
  win::SetProp(hwnd, ObjectProperty, reinterpret_cast<std::intptr_t>(this));

  m_windowSize = {record->Width(), record->Height()};
  // The composition follows the window's size (grown when the window grows),
  // never the largest size a window may be given.
  if (record->composeBuffer.Width() != m_windowSize.width || record->composeBuffer.Height() != m_windowSize.height) {
    RecreateBackBuffer(record->composeBuffer, record->composeGraphics, m_windowSize.width, m_windowSize.height);
  }
  if (record->IsLayered()) AddWindowStyle(hwnd, win::WS_EX_LAYERED, true);

  m_prevWindowProc = win::SetWindowProc(hwnd, &SkinWindow::WindowProc);
  if (IsSecondGeneration()) SkinMenus().WindowRegistered(hwnd);

  m_captionButtons.clear();
  if (m_captionFlags != 0) {
    const int margin = FrameMarginOf(hwnd);
    // Buttons are laid right to left. For example, a 400-wide window that is not maximized starts
    // at x = 392. Close then sits at 353, maximize at 325 and minimize at 297, all at top 6. The
    // icon goes at (11, 11).
    int x = m_windowSize.width - margin - 3;
    const int top = margin + 1;
    auto addButton = [&](int type, int width) {
      x -= width;
      auto button = std::make_unique<SkinCaptionButton>();
      button->Create(hwnd, x, top, width, CaptionButtonHeight, type);
      m_captionButtons.push_back(std::move(button));
    };
    if (m_captionFlags & CaptionClose) addButton(4, CloseButtonWidth);
    for (int type : ExtraButtonTypes) {
      if (m_captionFlags & type) addButton(type, CaptionButtonWidth);
    }
    if (m_captionFlags & CaptionIcon) m_iconPicture.Create(hwnd, margin + 6, margin + 6, 16, 16);
  }

  RefreshSkin();
}

// ---- Taking down -------------------------------------------------------------------

void SkinWindow::Detach(win::Hwnd hwnd) {
  if (!m_attached) return;
  // The form's own procedure goes back first, so no message sent during the teardown re-enters the
  // toolkit procedure.
  win::SetWindowProc(hwnd, m_prevWindowProc);
  m_state.focusCues = 0;
  win::RemoveProp(hwnd, ObjectProperty);
  if (IsSecondGeneration()) SkinMenus().WindowDetached(hwnd);
  m_mnemonics.clear();
  m_state.hoverIndex = 0;
  m_state.focusIndex = 0;
  if (m_state.mouseCaptured != 0) {
    m_state.mouseCaptured = 0;
    m_state.pressedIndex = 0;
    win::ReleaseCapture();
  }
  m_pendingDrag = false;

  // Controls go the last first; each removal sends the control WM_DESTROY.
  const int index = m_state.windowIndex;
  // Record() is read again on each pass because a control's WM_DESTROY may change the list or
  // remove the window. The loop stops when a removal fails, so it cannot spin on the same control.
  for (WindowRecord* record = Record(); record != nullptr && !record->controls.empty(); record = Record()) {
    if (!RemoveControl(index, record->controls.back().id)) break;
  }
  // The record may already have left the registry during control removal, and removing it would
  // then hit whichever window now holds this index.
  if (Record() != nullptr) Registry().RemoveWindow(m_state.windowIndex);
  m_state.windowIndex = 0;

  if (m_state.tooltipWindow) win::DestroyWindow(m_state.tooltipWindow);
  m_state.tooltipWindow = {};
  m_backgroundImage.Release();
  m_captionButtons.clear();
  m_prevWindowProc = {};
  m_attached = false;
}

void SkinWindow::DetachSelf() {
  if (IsSecondGeneration() || !m_attached) return;
  Detach(m_hwnd);
  // Taking the skin off the living form takes the module's routines off
  // too: nothing of the skin may run for the form any more, and a skin
  // applied anew starts without them. (A destroyed form keeps them stored
  // for the next time it is made.)
  ClearRoutines();
}

void SkinWindow::ClearRoutines() {
  m_messageHook = {};
  m_paintBackground = {};
  m_paintOverlay = {};
  m_sizeRoutine = {};
  m_mouseLeave = {};
  m_mouseEnter = {};
  m_mouseDown = {};
  m_mouseUp = {};
  m_click = {};
  m_doubleClick = {};
  m_rightDown = {};
  m_rightUp = {};
  m_keyDown = {};
  m_keyUp = {};
  m_char = {};
  m_focus = {};
  m_focusLost = {};
}

// ---- Shared helpers ----------------------------------------------------------------

void SkinWindow::FireControlRoutine(const ControlRoutine& routine, win::Hwnd hwnd, int controlIndex) {
  // Nothing runs for an empty routine or a position outside the list. The control is looked up
  // again at call time.
  if (!routine) return;
  const ControlRecord* record = ControlAt(m_state.windowIndex, controlIndex);
  if (record == nullptr) return;
  const ControlRoutine call = routine;  // the routine may replace itself
  call(hwnd, record->id, ControlOf(record), record->kind);
}

// Positions are 1-based with 0 meaning none. For example, an object third in the list answers 3.
int SkinWindow::CurrentIndexOf(const ControlObject* object) const {
  const WindowRecord* record = Record();
  if (record == nullptr || object == nullptr) return 0;
  for (std::size_t i = 0; i < record->controls.size(); ++i) {
    if (record->controls[i].object == object) return int(i) + 1;
  }
  return 0;
}

ControlObject* SkinWindow::ObjectAt(int controlIndex) const {
  const ControlRecord* record = ControlAt(m_state.windowIndex, controlIndex);
  return record ? record->object : nullptr;
}

bool SkinWindow::IsVisibleAt(int controlIndex) const {
  const ControlRecord* record = ControlAt(m_state.windowIndex, controlIndex);
  return record != nullptr && record->visible != 0;
}

void SkinWindow::MoveKeyboardFocusToWindow(win::Hwnd hwnd) {
  // The window system tells the window that loses the focus itself.
  if (win::GetFocus() != hwnd) win::SetFocus(hwnd);
}

// ---- Properties ----------------------------------------------------------------------

int SkinWindow::WindowAlpha(std::optional<int> alpha) {
  // An unattached window answers -1. A write only lands on a layered window; a window registered
  // with -1 keeps -1.
  WindowRecord* record = Record();
  if (record == nullptr) return -1;
  if (alpha && record->alpha != -1) {
    record->alpha = *alpha;
    // A full repaint may run routines that detach the window, so the record is fetched again
    // before it is read.
    RefreshSkin();
    record = Record();
  }
  return record ? record->alpha : -1;
}

int SkinWindow::BackgroundFlag(std::optional<int> value) {
  WindowRecord* record = Record();
  if (record == nullptr) return 0;
  // Writing the current value again skips the repaint.
  if (value && *value != record->backgroundFlag) {
    record->backgroundFlag = *value;
    RefreshSkin();
    record = Record();
  }
  return record ? record->backgroundFlag : 0;
}

int SkinWindow::CornerRadius(std::optional<int> radius, bool repaint) {
  // The documents window's class has no such operation.
  if (IsSecondGeneration()) return m_state.cornerRadius;
  if (radius) {
    m_state.cornerRadius = *radius;
    if (repaint) RefreshSkin();
  }
  return m_state.cornerRadius;
}

int SkinWindow::EffectFlag(std::optional<int> value) {
  WindowRecord* record = Record();
  if (record == nullptr) return 0;
  // A second-generation window ignores writes and reports its current flag.
  if (value && !IsSecondGeneration()) record->effectFlag = *value;
  return record->effectFlag;
}

int SkinWindow::SetCaptionButtonProperty(int buttonType, CaptionButtonProperty property,
                                         const CaptionButtonValue& value) {
  // Only the first button with that type is changed. A value whose variant type does not match the
  // property is ignored, and the call answers 0 in every case.
  auto it = std::find_if(m_captionButtons.begin(), m_captionButtons.end(),
                         [&](const auto& button) { return button->ButtonType() == buttonType; });
  if (it == m_captionButtons.end()) return 0;
  SkinCaptionButton& button = **it;
  switch (property) {
    case CaptionButtonProperty::Disabled:
      if (const int* v = std::get_if<int>(&value)) button.Disabled(*v != 0 ? 1 : 0);
      break;
    case CaptionButtonProperty::Tooltip:
      if (const std::string* text = std::get_if<std::string>(&value)) button.TooltipText(*text);
      break;
    case CaptionButtonProperty::Rect:
      if (const RectF* r = std::get_if<RectF>(&value)) {
        // The fractions are cut toward zero: 12.7 becomes 12 and -3.5 becomes -3.
        button.Move(std::trunc(r->left), std::trunc(r->top), std::trunc(r->width), std::trunc(r->height), true);
      }
      break;
  }
  return 0;
}

int SkinWindow::CaptionButtonType(int controlId) const {
  // Ids that are 0 or negative answer 0 without a search.
  if (controlId <= 0) return 0;
  for (const auto& button : m_captionButtons) {
    if (button->Id() == controlId) return button->ButtonType();
  }
  return 0;
}

int SkinWindow::FixedSize(std::optional<int> resizable) {
  // Only bit 0 counts: an odd value (resizable) stores 0 and an even one stores 1. The window's
  // style is not touched here.
  if (resizable) m_fixedSize = (*resizable & 1) == 0 ? 1 : 0;
  return m_fixedSize;
}

int SkinWindow::DragMoveLock(std::optional<int> locked) {
  if (locked) m_dragLock = *locked;
  // The raw value is stored, but only bit 0 decides the answer: 3 gives 0, while 2 gives 1
  // (draggable).
  return (m_dragLock & 1) == 0 ? 1 : 0;
}

void SkinWindow::SetFocusControl(int controlId) {
  const int index = FindControlIndexById(m_state.windowIndex, controlId);
  if (index == 0) return;
  const ControlRecord* record = ControlAt(m_state.windowIndex, index);
  // A disabled or unfocusable control leaves the focus where it was.
  if (record->object->State().disabled == 1 || !record->focusable) return;
  ControlObject* target = record->object;
  const int old = m_state.focusIndex;
  // The new index is stored before the paint messages, so both repaints already see the new focus.
  m_state.focusIndex = index;
  // This local copy keeps the flag readable even if a paint message destroys this object.
  auto alive = m_alive;
  if (old != 0 && old != index && IsVisibleAt(old)) {
    SendControlMessage(m_state.windowIndex, old, m_hwnd, win::WM_PAINT, 0, PaintFocusLost, 1);
    if (!StillAttached(alive)) return;
  }
  // The lost-focus paint may reorder or remove controls, so the target is found again by object
  // and not by the old index.
  const int now = CurrentIndexOf(target);
  if (now == 0) return;
  SendControlMessage(m_state.windowIndex, now, m_hwnd, win::WM_PAINT, 0, PaintRepaint, 1);
  if (!StillAttached(alive)) return;
  // The focused control is also taken as the control under the mouse.
  m_state.hoverIndex = CurrentIndexOf(target);
}

}  // namespace yj::uikit
