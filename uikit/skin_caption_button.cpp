// SkinCaptionButton and the window-icon control. See skin_caption_button.h.
#include "uikit/skin_caption_button.h"

#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "uikit/caption_sprite.h"
#include "uikit/presentation.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

// From FadeShown, three timer ticks reach 255 (153, 204, 255) and the fourth tick resets the alpha
// to 0 and kills the timer; from FadePressed, two ticks reach 255.
constexpr int FadeStep = 51;
constexpr int FadeShown = 102;    // after a normal or hover paint
constexpr int FadePressed = 153;  // after a pressed paint

}  // namespace

// The button is redrawn only when it is visible and registration gave a non-zero id.
int SkinCaptionButton::Create(win::Hwnd hwnd, int left, int top, int width, int height, int buttonType,
                              bool visible) {
  m_type = buttonType;
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::CaptionButton,
                  visible, true, win::IDC_ARROW);
  if (visible && Id() != 0) Redraw();
  return Id();
}

// `column` is a CaptionCellState as an int. The sprite cell depends on the button type, the state
// and whether the window is zoomed. A cell of zero width, or a window without compose graphics,
// leaves only the background drawn. The background uses the old fade alpha before the new one is
// stored, and FinishControlPaint is passed 0 instead of it.
void SkinCaptionButton::Paint(const ControlMessage& message, int column) {
  const RectF rect = Rect();
  DrawControlBackground(message.windowIndex, message.controlIndex, rect, m_fadeAlpha, message.direct);
  const bool maximised = win::IsZoomed(message.window);
  const RectF source = CaptionCellRect(m_type, maximised, static_cast<CaptionCellState>(column));
  WindowRecord* window = Registry().Window(message.windowIndex);
  if (window != nullptr && window->composeGraphics && source.width > 0) {
    window->composeGraphics->DrawImage(CaptionSprite(), rect, source);
  }
  m_fadeAlpha = column == static_cast<int>(CaptionCellState::Pressed) ? FadePressed : FadeShown;
  FinishControlPaint(message.windowIndex, message.controlIndex, rect, 0, message.direct);
}

win::LRESULT SkinCaptionButton::HandleMessage(const ControlMessage& message) {
  const bool disabled = State().disabled != 0;
  switch (message.message) {
    case win::WM_TIMER:
      // The timer killed is the one whose id arrived in wParam.
      if (m_fadeAlpha >= 255) {
        m_fadeAlpha = 0;
        win::KillTimer(message.window, message.wParam);
      } else {
        m_fadeAlpha += FadeStep;
        AlphaBlendWindowRect(message.windowIndex, Rect(), m_fadeAlpha);
      }
      break;
    // The maximise button picks restore or maximise by the window's state at the click. Types
    // other than 4, 8 and 16 do nothing here.
    case ControlActivateMessage:
      if (disabled) break;
      switch (m_type) {
        case 4:
          win::PostMessage(message.window, win::WM_CLOSE, 0, 0);
          break;
        case 8:
          win::PostMessage(message.window, win::WM_SYSCOMMAND,
                           win::IsZoomed(message.window) ? win::SC_RESTORE : win::SC_MAXIMIZE, 0);
          break;
        case 16:
          if (!win::IsIconic(message.window)) win::PostMessage(message.window, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
          break;
        default:
          break;
      }
      break;
    case win::WM_PAINT:
      Paint(message, static_cast<int>(CaptionCellState::Normal));
      break;
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONUP: {
      // A disabled button returns before m_lastMessage is updated, so its mouse messages never
      // count as the last message.
      if (disabled) return 0;
      const int pressed = GetWindowStateValue(message.windowIndex, WindowValue::PressedIndex);
      // Hover is skipped while this control is the window's pressed control, and it is also
      // skipped for a repeat of the last message, so a run of moves paints once.
      if (pressed != message.controlIndex && message.message != m_lastMessage) {
        Paint(message, static_cast<int>(CaptionCellState::Hover));
      }
      break;
    }
    case win::WM_LBUTTONDOWN:
      if (disabled) return 0;
      if (message.message != m_lastMessage) Paint(message, static_cast<int>(CaptionCellState::Pressed));
      break;
    default:
      break;
  }
  // Every message that reaches this point becomes the last message, including timer ticks and
  // paints, so a move that follows a tick paints hover again.
  m_lastMessage = message.message;
  return 0;
}

int WindowIconControl::Create(win::Hwnd hwnd, int left, int top, int width, int height) {
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::Picture, true,
                  true, win::IDC_ARROW);
  return Id();
}

// Only a paint does anything: the background is drawn and the paint finished with alpha 1. No
// other message is handled here.
win::LRESULT WindowIconControl::HandleMessage(const ControlMessage& message) {
  if (message.message == win::WM_PAINT) {
    const RectF rect = Rect();
    DrawControlBackground(message.windowIndex, message.controlIndex, rect, 0, message.direct);
    FinishControlPaint(message.windowIndex, message.controlIndex, rect, 1, message.direct);
  }
  return 0;
}

}  // namespace yj::uikit
