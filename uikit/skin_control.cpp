// SkinControl: registration, geometry, visibility, z-order, tooltip and
// removal of a window-less control. See skin_control.h.
#include "uikit/skin_control.h"

#include <algorithm>
#include <cmath>

#include "platform/win/messages.h"
#include "platform/win/tooltip.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

// Move keeps a width or height that is only a float rounding error below zero (say -0.00000005) as
// it is, and sets any size more negative than this to 0.
constexpr float NegativeSizeTolerance = 0.0000001f;

// Truncates toward zero, so the edge and size getters answer 12 for 12.7 and -3 for -3.4 and never
// round.
int Truncate(float value) { return static_cast<int>(std::trunc(value)); }

WindowRecord* HostRecord(int windowIndex) { return Registry().Window(windowIndex); }

}  // namespace

// The dynamic_cast also gives nullptr for a record whose object is not a SkinControl.
SkinControl* ControlOf(const ControlRecord* record) {
  return record ? dynamic_cast<SkinControl*>(record->object) : nullptr;
}

SkinControl::~SkinControl() {
  if (Record() == nullptr) return;
  // The derived part of the object is gone already: the control must not
  // receive WM_DESTROY on the way out, so it is muted first.
  State().redrawEnabled = 0;
  // Destroy runs while redrawEnabled is 0, so nothing repaints the control during its own removal.
  Destroy();
}

// The record is looked up by id on every call instead of keeping an index, because positions shift
// when controls are added, removed or reordered by SetZOrder. Checking the object pointer makes an
// id now held by another control answer nullptr.
ControlRecord* SkinControl::Record() const {
  const int windowIndex = State().windowIndex;
  const int id = State().id;
  if (windowIndex <= 0 || id <= 0) return nullptr;
  ControlRecord* record = ControlAt(windowIndex, FindControlIndexById(windowIndex, id));
  if (record == nullptr || record->object != this) return nullptr;
  return record;
}

// The answer is a 1-based list position, which SetZOrder turns into a vector index by subtracting
// 1.
int SkinControl::ControlIndex() const {
  if (Record() == nullptr) return 0;
  return FindControlIndexById(State().windowIndex, State().id);
}

win::Hwnd SkinControl::HostWindow() const {
  const ControlRecord* record = Record();
  return record ? record->hostWindow : win::Hwnd{};
}

ControlKind SkinControl::Kind() const { return m_kind; }

void SkinControl::RegisterControl(win::Hwnd host, const RectF& rect, ControlKind kind, bool visible, bool focusable,
                                  int cursor) {
  // A control that already has an id keeps it, so a second call changes nothing, not even the kind
  // or the rectangle.
  if (State().id != 0) return;
  m_kind = kind;
  State().rect = rect;
  const int windowIndex = FindWindowIndexByHandle(host);
  const int id = windowIndex > 0 ? AddControl(windowIndex, this, rect, kind, visible, focusable, cursor) : 0;
  // When the host is not a registered window or AddControl gives no id, windowIndex and id are
  // zeroed. IsCreated then answers 0 and every Record lookup fails.
  if (id == 0) {
    State().windowIndex = 0;
    State().id = 0;
  }
  State().redrawEnabled = 1;
  State().tooltipText.clear();
  State().cursor = cursor;
  // A re-registered control starts with no tooltip tool, so its next SetTooltip adds the tool
  // again.
  m_toolAdded = false;
}

int SkinControl::Disabled(std::optional<int> value) {
  if (value) {
    State().disabled = *value;
    Redraw();
  }
  return State().disabled;
}

int SkinControl::Left(std::optional<int> value) {
  if (value) Move(static_cast<float>(*value));
  return Truncate(State().rect.left);
}

int SkinControl::Top(std::optional<int> value) {
  if (value) Move(std::nullopt, static_cast<float>(*value));
  return Truncate(State().rect.top);
}

int SkinControl::Width(std::optional<int> value) {
  if (value) Move(std::nullopt, std::nullopt, static_cast<float>(*value));
  return Truncate(State().rect.width);
}

int SkinControl::Height(std::optional<int> value) {
  if (value) Move(std::nullopt, std::nullopt, std::nullopt, static_cast<float>(*value));
  return Truncate(State().rect.height);
}

void SkinControl::Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
                       std::optional<float> height, bool repaint) {
  // The rectangle from before the change is kept so the area the control leaves can be repainted.
  const RectF oldRect = State().rect;
  ControlRecord* record = Record();
  if (record == nullptr) return;
  if (left) record->rect.left = *left;
  if (top) record->rect.top = *top;
  if (width) record->rect.width = *width;
  if (height) record->rect.height = *height;
  if (record->rect.width < -NegativeSizeTolerance) record->rect.width = 0;
  if (record->rect.height < -NegativeSizeTolerance) record->rect.height = 0;
  // The record is changed first and then copied into State, because the record is the master of
  // the rectangle.
  State().rect = record->rect;
  // The tip follows the control wherever it moves or however it is sized.
  MoveTooltipRect();

  const int windowIndex = State().windowIndex;
  // Suspended window redraw skips both the repaint of the old area and the paint at the new place.
  if (!repaint || GetWindowStateValue(windowIndex, WindowValue::RedrawSuspended) == 1) return;
  // A visible control is flagged invisible for a moment, so that repainting its old rectangle
  // draws the window without it. It is then shown again and paints directly at its new place.
  if (record->visible != 0) {
    record->visible = 0;
    RedrawWindowRect(windowIndex, oldRect, true);
    // The record is looked up again after the window repaint, so the control is not touched if
    // that repaint removed it.
    if (ControlRecord* again = Record()) {
      again->visible = 1;
      SendControlMessage(windowIndex, ControlIndex(), again->hostWindow, win::WM_PAINT, 0, PaintRepaint, 1);
    }
  } else {
    RedrawWindowRect(windowIndex, oldRect, true);
  }
}

void SkinControl::Redraw() {
  // A muted or unregistered control does not paint.
  if (State().redrawEnabled == 0 || State().windowIndex <= 0) return;
  ControlRecord* record = Record();
  if (record == nullptr) return;
  SendControlMessage(State().windowIndex, ControlIndex(), record->hostWindow, win::WM_PAINT, 0, PaintRepaint, 1);
}

int SkinControl::Visible(std::optional<int> value) {
  ControlRecord* record = Record();
  if (record == nullptr) return 0;
  if (!value) return record->visible;
  // Hiding an already hidden control sends nothing. Showing an already shown one sends the shown
  // message and the paint again.
  if (*value == 0 && record->visible == 0) return 0;
  record->visible = *value;
  const int windowIndex = State().windowIndex;
  const win::Hwnd host = record->hostWindow;
  if (*value != 0) {
    SendControlMessage(windowIndex, ControlIndex(), host, ControlShownMessage, 0, 0, 1, true);
    // The record is checked again because the handler of the shown message may have removed the
    // control.
    if (Record() != nullptr) SendControlMessage(windowIndex, ControlIndex(), host, win::WM_PAINT, 0, PaintRepaint, 1);
  } else {
    SendControlMessage(windowIndex, ControlIndex(), host, ControlHiddenMessage, 0, 0, 1, true);
    // A hidden control does not paint itself, so the window repaints the rectangle without it.
    RedrawWindowRect(windowIndex, State().rect, true);
  }
  // The flag is read again because message handlers may have changed it.
  record = Record();
  return record ? record->visible : 0;
}

void SkinControl::SetZOrder(int placement, bool repaint) {
  if (Record() == nullptr) return;
  const int windowIndex = State().windowIndex;
  WindowRecord* window = HostRecord(windowIndex);
  std::vector<ControlRecord>& controls = window->controls;
  WindowState* state = window->state;

  // The controls that focus, hover and pressed designate, by object.
  auto objectAt = [&](int index) -> ControlObject* {
    return (index >= 1 && index <= int(controls.size())) ? controls[index - 1].object : nullptr;
  };
  ControlObject* focused = state ? objectAt(state->focusIndex) : nullptr;
  ControlObject* hovered = state ? objectAt(state->hoverIndex) : nullptr;
  ControlObject* pressed = state ? objectAt(state->pressedIndex) : nullptr;

  const int from = ControlIndex() - 1;
  // A copy is taken before the erase, because the erase invalidates the element.
  ControlRecord moved = controls[from];
  controls.erase(controls.begin() + from);
  auto at = controls.end();
  // With any placement but 1, the control goes before the first control that is not a caption
  // button. Moving C in [cap, cap, A, B, C] gives [cap, cap, C, A, B]. If every control is a
  // caption button, find_if answers end.
  if (placement != 1) {
    at = std::find_if(controls.begin(), controls.end(),
                      [](const ControlRecord& r) { return r.kind != ControlKind::CaptionButton; });
  }
  controls.insert(at, moved);

  auto indexOf = [&](ControlObject* object) -> int {
    if (object == nullptr) return 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].object == object) return int(i) + 1;
    }
    return 0;
  };
  if (state) {
    if (focused) state->focusIndex = indexOf(focused);
    if (hovered) state->hoverIndex = indexOf(hovered);
    if (pressed) state->pressedIndex = indexOf(pressed);
  }
  // Only this control is repainted; the controls it now covers or uncovers are not.
  if (repaint) Redraw();
}

std::string SkinControl::TooltipText(std::optional<std::string_view> text, bool apply) {
  if (text) {
    // Without `apply`, the text is only stored and is shown after a later SetTooltip.
    State().tooltipText = std::string(*text);
    if (apply) SetTooltip(State().tooltipText);
  }
  return State().tooltipText;
}

int SkinControl::HasFocus() const {
  const WindowRecord* window = HostRecord(State().windowIndex);
  if (window == nullptr || window->state == nullptr) return 0;
  const int focus = window->state->focusIndex;
  if (focus <= 0 || focus > int(window->controls.size())) return 0;
  // The control at the 1-based focus position is compared by id. A focus index of 0 or out of
  // range answers 0.
  return window->controls[focus - 1].id == State().id ? 1 : 0;
}

int SkinControl::Focusable(std::optional<int> value) {
  ControlRecord* record = Record();
  if (record == nullptr) return 0;
  if (value) record->focusable = *value != 0;
  return record->focusable ? 1 : 0;
}

int SkinControl::Destroy() {
  // With no id there is nothing to remove, and the call answers 1.
  if (State().id == 0) return 1;
  State().rect = RectF{};
  const int windowIndex = State().windowIndex;
  // Window index and id are read before RemoveControl, which leaves the record unreachable.
  const int id = State().id;
  if (ControlRecord* record = Record()) {
    // The window forgets the control's mnemonic, so a control that gets the
    // id later is not clicked by it.
    win::SendMessage(record->hostWindow, AddMnemonicMessage, static_cast<win::WPARAM>(id), 0);
  }
  // This flag only tells SetTooltip to add the tool afresh after a later registration.
  m_toolAdded = false;
  return RemoveControl(windowIndex, id) ? 1 : 0;
}

int SkinControl::Cursor(std::optional<int> value) {
  if (value) State().cursor = *value;
  return State().cursor;
}

std::string SkinControl::Name(std::optional<std::string_view> text) {
  if (text) State().name = std::string(*text);
  return State().name;
}

int SkinControl::RedrawEnabled(std::optional<int> value) {
  if (value) State().redrawEnabled = *value;
  return State().redrawEnabled;
}

void SkinControl::SetMessageHandler(win::UINT message, ExtraHandler handler) {
  State().SetExtraHandler(message, std::move(handler));
}

void SkinControl::SetTooltip(std::string_view text) {
  const WindowRecord* window = HostRecord(State().windowIndex);
  if (window == nullptr || window->state == nullptr) return;
  const win::Hwnd tooltip = window->state->tooltipWindow;
  if (!tooltip) return;
  // Any tip that is showing is hidden first, so an empty text just hides the tip and adds no tool.
  win::SendMessage(tooltip, win::TTM_POP, 0, 0);
  if (text.empty()) return;
  const ControlRecord* record = Record();
  if (record == nullptr) return;

  // The text is copied into a local string that stays alive while the messages below read
  // info.text.
  const std::string tipText(text);
  win::ToolInfo info;
  // TTF_SUBCLASS lets the tooltip window watch the host's mouse messages itself. The tool is known
  // by the host handle plus the control id.
  info.flags = win::TTF_SUBCLASS;
  info.hwnd = record->hostWindow;
  info.id = static_cast<std::uintptr_t>(State().id);
  info.rect = RectFToRect(record->rect);
  info.text = tipText.c_str();
  // The first call adds the tool, with a 500 ms initial delay and tips wrapped at 1024 pixels.
  // Later calls only give the tool the current rectangle.
  if (!m_toolAdded) {
    win::SendMessage(tooltip, win::TTM_ADDTOOLA, 0, reinterpret_cast<win::LPARAM>(&info));
    win::SendMessage(tooltip, win::TTM_SETDELAYTIME, win::TTDT_INITIAL, 500);
    win::SendMessage(tooltip, win::TTM_SETMAXTIPWIDTH, 0, 1024);
    m_toolAdded = true;
  } else {
    win::SendMessage(tooltip, win::TTM_NEWTOOLRECTA, 0, reinterpret_cast<win::LPARAM>(&info));
  }
  // Both paths end by giving the tool the text.
  win::SendMessage(tooltip, win::TTM_UPDATETIPTEXTA, 0, reinterpret_cast<win::LPARAM>(&info));
}

void SkinControl::MoveTooltipRect() {
  // Nothing to move until SetTooltip has added the tool.
  if (!m_toolAdded) return;
  const WindowRecord* window = HostRecord(State().windowIndex);
  const ControlRecord* record = Record();
  if (window == nullptr || window->state == nullptr || !window->state->tooltipWindow || record == nullptr) return;
  win::ToolInfo info;
  info.flags = win::TTF_SUBCLASS;
  info.hwnd = record->hostWindow;
  info.id = static_cast<std::uintptr_t>(State().id);
  info.rect = RectFToRect(record->rect);
  win::SendMessage(window->state->tooltipWindow, win::TTM_NEWTOOLRECTA, 0, reinterpret_cast<win::LPARAM>(&info));
}

}  // namespace yj::uikit
