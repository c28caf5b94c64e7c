// SkinPressControl. See skin_press_control.h.
#include "uikit/skin_press_control.h"

#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "uikit/control_support.h"
#include "uikit/presentation.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

bool SkinPressControl::KeepsLook(win::UINT message, win::UINT lastMessage, bool disabled, int direct,
                                 bool holdsMouse) {
  // For two mouse moves in a row, the second matches lastMessage and keeps the look. Any mouse
  // message sent directly (direct 1) to a disabled control also keeps it.
  if (IsMouseMessage(message) && ((disabled && direct == 1) || message == lastMessage)) return true;
  // Otherwise only a mouse move while the control holds the mouse keeps the look.
  return message == win::WM_MOUSEMOVE && holdsMouse;
}

std::string SkinPressControl::Text(std::optional<std::string_view> caption) {
  if (caption) {
    m_caption = std::string(*caption);
    if (m_caption.find('&') != std::string::npos) {
      RegisterMnemonicKey(HostWindow(), Id(), m_caption);
    } else if (HostWindow() && Id() != 0) {
      // A caption without "&" must not keep the old caption's key.
      win::SendMessage(HostWindow(), AddMnemonicMessage, win::WPARAM(Id()), 0);
    }
    Redraw();
  }
  return m_caption;
}

void SkinPressControl::RegisterPressControl(win::Hwnd hwnd, std::string_view caption, const RectF& rect,
                                            ControlKind kind, bool visible) {
  m_caption = std::string(caption);
  // The control is registered first, so Id() is its new id when the caption's mnemonic is
  // registered.
  RegisterControl(hwnd, rect, kind, visible, true);
  RegisterMnemonicKey(hwnd, Id(), m_caption);
}

bool SkinPressControl::RoundedOr(std::optional<bool> rounded) const {
  // Any nonzero corner radius of the host window counts as rounded.
  return rounded ? *rounded : GetWindowStateValue(WindowIndex(), WindowValue::CornerRadius) != 0;
}

win::LRESULT SkinPressControl::HandleMessage(const ControlMessage& message) {
  switch (message.message) {
    case win::WM_TIMER:
      // Each tick steps the fade of the look over the control's rect, using m_fadeAlpha.
      FadeStep(message.windowIndex, message.window, message.wParam, Rect(), m_fadeAlpha);
      return 0;
    case win::WM_PAINT:
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      break;
    default:
      return 0;
  }
  // Only a message that painted becomes the last message, so a kept mouse message never changes
  // what the next one is compared with.
  if (PaintLook(message, m_lastMessage, HoldsMouse(message))) m_lastMessage = message.message;
  return 0;
}

}  // namespace yj::uikit
