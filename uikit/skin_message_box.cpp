// The skinned message box. See skin_message_box.h.
//
// Geometry (client pixels, W x H the box's size): 320 x 150 before the text
// is measured; the label at (30, 43, 260, 50), or (85, 43, 200, 50) beside
// the icon at (30, 40, 40, 40); buttons 70 x 24 at (W - 83, H - 36),
// (W - 158, H - 36), (W - 233, H - 36), right to left. A text of width tw
// wider than the label makes the box tw + 60 wide (tw + 120 with the icon),
// the label tw + 10, up to the work area, beyond which the text wraps; a
// text of height th taller than 50 pixels makes the box th + 100 high, the
// label th + 5; a one-line text sits at 47. The box is centred in the work
// area.
#include "uikit/skin_message_box.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/placement.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/registry.h"
#include "uikit/skin_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_window.h"
#include "uikit/sprites.h"
#include "uikit/toolkit.h"

namespace yj::uikit {

namespace {

constexpr int BoxWidth = 320;
constexpr int BoxHeight = 150;
constexpr ColorRef BoxThemeColor = 0xFF8800;
constexpr int BoxAlpha = 170;

const draw::Image& IconStrip() {
  static const draw::Image strip = MakeMessageBoxIconStrip();
  return strip;
}

}  // namespace

std::vector<MessageBoxButton> MessageBoxButtons(int set) {
  switch (set) {
    case 0: return {{"确认", MsgBoxOk}};
    case 1: return {{"取消", MsgBoxCancel}, {"确认", MsgBoxOk}};
    case 2: return {{"放弃", MsgBoxAbort}, {"重试", MsgBoxRetry}, {"忽略", MsgBoxIgnore}};
    case 3: return {{"取消", MsgBoxCancel}, {"否", MsgBoxNo}, {"是", MsgBoxYes}};
    case 4: return {{"否", MsgBoxNo}, {"是", MsgBoxYes}};
    case 5: return {{"取消", MsgBoxCancel}, {"重试", MsgBoxRetry}};
    default: return {};
  }
}

int MessageBoxClosedAnswer(int set) {
  switch (set) {
    case 2: return MsgBoxAbort;
    case 4: return MsgBoxNo;
    default: return MsgBoxCancel;
  }
}

// One open box: its window object, label, buttons and result.
class MessageBoxWindow {
 public:
  MessageBoxWindow(win::Hwnd owner, int iconCode, bool modal = true, int closedAnswer = MsgBoxCancel)
      : m_owner(owner), m_iconCode(iconCode), m_modal(modal), m_result(closedAnswer) {}
  ~MessageBoxWindow() {
    if (win::IsWindow(m_hwnd)) win::DestroyWindow(m_hwnd);
  }
  MessageBoxWindow(const MessageBoxWindow&) = delete;
  MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

  bool Build(std::string_view text, const MessageBoxOptions& options, int set);
  win::Hwnd Hwnd() const { return m_hwnd; }
  int Result() const { return m_result; }
  win::Hwnd Owner() const { return m_owner; }

 private:
  void Paint(draw::Graphics& g, int width, int height);
  void LayoutButtons(int width, int height);
  // A modal box gives its owner back; a notice never took it.
  void EnableOwner() {
    if (m_modal && m_owner) win::EnableWindow(m_owner, true);
  }
  void Close() { win::PostMessage(m_hwnd, win::WM_CLOSE, 0, 0); }

  win::Hwnd m_owner;
  int m_iconCode = 0;
  bool m_modal = true;
  win::Hwnd m_hwnd;
  SkinWindow m_window;
  SkinLabel m_label;
  SkinButton m_buttons[3];
  int m_result;  // the set's closed answer until a button is pressed
};

void MessageBoxWindow::Paint(draw::Graphics& g, int w, int h) {
  const auto white = [](int alpha) { return ColorToArgb(White, alpha); };
  FillGradientRect(g, RectF{5, 5, float(w - 10), 40.1f}, white(1), white(190), 1);
  FillGradientRect(g, RectF{5, 44, float(w - 10), float(h - 84)}, white(188), white(240), 1);
  FillGradientRect(g, RectF{5, float(h - 40), float(w - 10), 35}, white(190), white(1), 1);
  DrawColorLine(g, white(210), 6, float(h - 40), float(w - 6), float(h - 40));
  if (m_iconCode != 0) {
    g.DrawImage(IconStrip(), RectF{30, 40, 40, 40}, RectF{float(MessageBoxIconCellX(m_iconCode)), 0, 40, 40});
  }
}

void MessageBoxWindow::LayoutButtons(int width, int height) {
  const int lefts[3] = {width - 85, width - 165, width - 245};
  for (int i = 0; i < 3; ++i) {
    if (m_buttons[i].Id() != 0) m_buttons[i].Move(float(lefts[i]), float(height - 36));
  }
}

bool MessageBoxWindow::Build(std::string_view text, const MessageBoxOptions& options, int set) {
  InitUiToolkit();
  const win::Rect work = win::GetWorkArea();
  int width = BoxWidth;
  int height = BoxHeight;
  const bool withIcon = m_iconCode != 0;
  RectF label = withIcon ? RectF{85, 43, 200, 50} : RectF{30, 43, 260, 50};
  const float marginX = float(BoxWidth) - label.width;
  const float marginY = float(BoxHeight) - label.height;
  // Centred over the window it belongs to (where the user looks), inside
  // the work area.
  const win::Hwnd over = win::PlacementOwner(m_owner);
  auto place = [&](int w, int h) { return win::PlaceOverOwner(over, w, h); };
  const win::Rect first = place(width, height);

  m_hwnd = win::CreateWindowEx(win::WS_EX_APPWINDOW | win::WS_EX_TOPMOST, ToolkitWindowClass, options.title,
                               win::WS_POPUP | win::WS_BORDER | win::WS_SYSMENU, first.left, first.top,
                               width, height, m_owner);
  if (!m_hwnd) return false;
  if (m_owner) {
    const auto icon = win::SendMessage(m_owner, win::WM_GETICON, win::ICON_SMALL, 0);
    if (icon != 0) win::SendMessage(m_hwnd, win::WM_SETICON, win::ICON_SMALL, icon);
  }
  m_window.SetPaintBackgroundHandler(
      [this](win::Hwnd, draw::Graphics& g, draw::Bitmap&, int w, int h) { Paint(g, w, h); });
  m_window.SetSizeHandler([this](win::Hwnd, int w, int h) { LayoutButtons(w, h); });

  SkinSettings settings;
  settings.themeColor = BoxThemeColor;
  settings.captionFlags = CaptionTitle | CaptionClose;
  settings.alpha = BoxAlpha;
  settings.effectFlag = 0;
  settings.fixedSize = true;
  m_window.ApplySkin(m_hwnd, settings);

  m_window.SetClickHandler([this](win::Hwnd, int, SkinControl* control, ControlKind kind) {
    if (kind == ControlKind::CaptionButton) {
      EnableOwner();  // the close button closes the box itself
    } else if (kind == ControlKind::PushButton && control != nullptr) {
      const std::string code = control->Name();
      if (!code.empty()) m_result = std::atoi(code.c_str());
      EnableOwner();
      Close();
    }
  });
  m_window.SetKeyDownHandler([this](win::Hwnd, int, int key, win::LPARAM) {
    if (key != win::VK_ESCAPE) return -1;
    EnableOwner();
    Close();
    return 0;
  });
  // A box without buttons has no focused control for the key routine to see:
  // Esc closes it all the same.
  m_window.SetMessageHook([this](win::Hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM) -> win::LRESULT {
    if (message != win::WM_KEYDOWN || wParam != win::WPARAM(win::VK_ESCAPE)) return -1;
    if (m_window.State().focusIndex != 0) return -1;
    EnableOwner();
    Close();
    return 0;
  });

  // The text decides the size: wider than the label widens the box (never
  // beyond the work area, where the text wraps instead), taller makes it
  // taller.
  const int windowIndex = FindWindowIndexByHandle(m_hwnd);
  if (WindowRecord* record = Registry().Window(windowIndex); record && record->composeGraphics) {
    RectF bounds;
    MeasureText(*record->composeGraphics, text, DefaultFont(), nullptr, RectF{}, bounds);
    if (bounds.width > label.width) {
      const float widest = float(work.Width()) - marginX;
      if (bounds.width + 10 > widest) {
        label.width = std::max(label.width, widest);
        RectF wrapped;
        SkinTextFormat format;
        format.CreateGenericTypographic();
        format.SetFlags(0x800);
        MeasureText(*record->composeGraphics, text, DefaultFont(), &format, RectF{0, 0, label.width, 0}, wrapped);
        bounds.height = wrapped.height;
        width = int(std::trunc(label.width + marginX));
      } else {
        // The box grows by the text's width; the label is 10 pixels wider
        // than the text.
        width = int(std::trunc(bounds.width + marginX));
        label.width = bounds.width + 10;
      }
      const win::Rect wider = place(width, height);
      win::MoveWindow(m_hwnd, wider.left, wider.top, width, height, false);
    }
    if (bounds.height > label.height) {
      // The box is th + 100 high; the label 5 pixels taller than the text.
      const float tallest = float(work.Height()) - marginY;
      height = int(std::trunc(std::min(bounds.height, tallest) + marginY));
      label.height = std::min(bounds.height + 5, tallest);
      const win::Rect taller = place(width, height);
      win::MoveWindow(m_hwnd, taller.left, taller.top, width, height, false);
    }
    if (bounds.height < 30) label.top = 47;
  }

  // The owner's skin: its picture, corners and colour, unless it is a
  // frameless image skin.
  if (SkinWindow* ownerSkin = m_owner ? SkinWindow::FromHandle(m_owner) : nullptr) {
    const ColorRef ownerTheme = ownerSkin->ThemeColor();
    const bool hasPicture = ownerSkin->BackgroundImage().HasImage();
    const int ownerCorner = ownerSkin->State().cornerRadius;
    if ((hasPicture || ownerTheme != 0) && ownerCorner != 1) {
      if (hasPicture) m_window.BackgroundImage().SetImage(ownerSkin->BackgroundImage().Picture().Clone());
      m_window.CornerRadius(ownerCorner, false);
      m_window.RefreshSkin(std::nullopt, std::int64_t(ownerTheme), false);
    }
  }

  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(set);
  const int lefts[3] = {width - 83, width - 158, width - 233};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    m_buttons[i].Create(m_hwnd, buttons[i].caption, lefts[i], height - 36, 70, 24);
    m_buttons[i].Name(std::to_string(buttons[i].code));
  }

  LabelOptions labelOptions;
  labelOptions.textColor = ColorToArgb(Black, 210);
  labelOptions.alignment = 0;
  labelOptions.formatFlags = 0x800;
  m_label.Create(m_hwnd, text, int(label.left), int(label.top), int(label.width), int(label.height), labelOptions);
  m_label.Name(std::to_string(m_owner.value));

  if (options.hook) options.hook(m_hwnd, width, height);
  if (!win::IsWindow(m_hwnd)) return false;
  if (m_buttons[0].Id() != 0) m_window.SetFocusControl(m_buttons[0].Id());
  win::ShowWindow(m_hwnd, win::SW_SHOWNORMAL);
  return true;
}

namespace {

win::Reply ReplyOf(int code) {
  win::Reply reply;
  reply.code = code;
  return reply;
}

int SplitIcon(int buttons, int icon) { return icon != 0 ? icon : (buttons & ~0xF); }

}  // namespace

BuiltMessageBox BuildSkinMessageBox(win::Hwnd owner, std::string_view text, const MessageBoxOptions& options) {
  auto box = std::make_shared<MessageBoxWindow>(owner, SplitIcon(options.buttons, options.icon), true,
                                                MessageBoxClosedAnswer(options.buttons & 0xF));
  if (!box->Build(text, options, options.buttons & 0xF)) return {};
  return BuiltMessageBox{box->Hwnd(), box};
}

int ShowSkinMessageBox(win::Hwnd owner, std::string_view text, const MessageBoxOptions& options) {
  const int set = options.buttons & 0xF;
  const int iconCode = SplitIcon(options.buttons, options.icon);
  win::Question question;
  question.kind = win::QuestionKind::SkinMessageBox;
  question.owner = owner;
  question.title = options.title;
  question.text = std::string(text);
  question.buttons = set;
  question.icon = iconCode;
  question.closedCode = MessageBoxClosedAnswer(set);
  if (std::optional<win::Reply> reply = win::BeginQuestion(question)) return reply->code;

  MessageBoxWindow box(owner, iconCode, true, question.closedCode);
  if (!box.Build(text, options, set)) {
    win::EndQuestion(ReplyOf(question.closedCode));
    return question.closedCode;
  }
  if (iconCode != 0 && options.beep) win::MessageBeep(std::uint32_t(iconCode));
  // Modal to the program: while the box is open only it takes input. Every
  // other window shown and taking input now (the owner among them) is
  // disabled and given back afterwards; hidden windows keep their state.
  const std::vector<win::Hwnd> disabled = win::DisableWindowsForModal(box.Hwnd(), owner);
  // A quit posted while the box is open does not end it: it is passed on to
  // the loop around once the box is answered.
  std::optional<int> quitCode;
  while (true) {
    const win::ModalLoopEnd end = win::RunModalLoop(box.Hwnd());
    if (end.quit && win::IsWindow(box.Hwnd())) {
      quitCode = end.quitCode;
      continue;
    }
    break;
  }
  if (win::IsWindow(box.Hwnd())) win::DestroyWindow(box.Hwnd());
  win::EnableWindowsAfterModal(disabled);
  if (quitCode) win::PostQuitMessage(*quitCode);
  if (owner && win::IsWindow(owner)) {
    // However the box went (a button, Esc, the close button, the system
    // close command), the owner takes input again and is active.
    if (!win::IsWindowEnabled(owner)) win::EnableWindow(owner, true);
    win::SetActiveWindow(owner);
  }
  const int result = box.Result();
  win::EndQuestion(ReplyOf(result));
  return result;
}

namespace {

std::vector<std::shared_ptr<MessageBoxWindow>>& Notices() {
  static std::vector<std::shared_ptr<MessageBoxWindow>> notices;
  return notices;
}

void ForgetClosedNotices() {
  auto& notices = Notices();
  std::erase_if(notices, [](const std::shared_ptr<MessageBoxWindow>& box) { return !win::IsWindow(box->Hwnd()); });
}

}  // namespace

win::Hwnd ShowSkinNotice(win::Hwnd owner, std::string_view text, std::string_view title, int icon) {
  ForgetClosedNotices();
  win::Question question;
  question.kind = win::QuestionKind::SkinMessageBox;
  question.owner = owner;
  question.title = std::string(title);
  question.text = std::string(text);
  question.buttons = 0;
  question.icon = icon;
  question.closedCode = MsgBoxCancel;
  if (win::BeginQuestion(question)) return {};
  MessageBoxOptions options;
  options.title = std::string(title);
  options.icon = icon;
  auto box = std::make_shared<MessageBoxWindow>(owner, icon, false);
  const bool shown = box->Build(text, options, 0);
  win::EndQuestion(ReplyOf(shown ? MsgBoxOk : MsgBoxCancel));
  if (!shown) return {};
  if (icon != 0) win::MessageBeep(std::uint32_t(icon));
  Notices().push_back(box);
  // A notice has no loop of its own: a scripted action runs on it at once.
  const win::Hwnd hwnd = box->Hwnd();
  if (std::function<void(win::Hwnd)> action = win::TakeModalLoopAction()) action(hwnd);
  return hwnd;
}

std::vector<win::Hwnd> OpenSkinNotices() {
  ForgetClosedNotices();
  std::vector<win::Hwnd> open;
  for (const auto& box : Notices()) open.push_back(box->Hwnd());
  return open;
}

void WaitForSkinNotices() {
  for (std::vector<win::Hwnd> open = OpenSkinNotices(); !open.empty(); open = OpenSkinNotices()) {
    const win::ModalLoopEnd end = win::RunModalLoop(open.front());
    if (end.quit || end.stuck) break;
  }
  ForgetClosedNotices();
}

int ShowSkinMessageBox(win::Hwnd owner, std::string_view text, int buttons, std::string_view title, int icon) {
  MessageBoxOptions options;
  options.buttons = buttons;
  options.title = std::string(title);
  options.icon = icon;
  return ShowSkinMessageBox(owner, text, options);
}

}  // namespace yj::uikit
