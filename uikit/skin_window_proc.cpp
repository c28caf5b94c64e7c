// SkinWindow::WindowProc: the window procedure of every skinned form.
//
// Each message gets the toolkit's own work first, then ends in one of three
// ways: passed on (the message hook, then the form's own procedure), handled
// (the hook, else 0; the form never sees it) or answered at once. The hook
// cannot stop the toolkit's work, only choose the result and keep the
// message from the form.
//
// Departures from the classic procedure, each for a fault of it:
// - WM_DESTROY still reaches the form's own procedure after the skin is
//   detached, so the form's own clean-up always runs.
// - WM_COMMAND is passed on as it is: the system menu sends its choice as a
//   system command itself, and no other command becomes one.
// - WM_WINDOWPOSCHANGING is passed on unchanged: a window is never placed
//   off the screen when it is shown.
// - The maximised window fills exactly the work area.
// - A close refused after the close effect played shows the window again.
#include <cstdlib>

#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/skin_control.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

// A press that moves the pointer further than this (either way) is a drag.
constexpr int DragThresholdPx = 3;
// Rows of the window where a double click toggles maximise and restore.
constexpr int CaptionBandHeight = 25;

}  // namespace

win::LRESULT SkinWindow::WindowProc(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  SkinWindow* self = FromHandle(hwnd);
  if (self == nullptr || !self->m_attached) return win::DefWindowProc(hwnd, message, wParam, lParam);
  return self->HandleMessage(hwnd, message, wParam, lParam);
}

win::LRESULT SkinWindow::FinishWindowMessage(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam,
                                             win::LPARAM lParam, std::optional<win::LRESULT> result) {
  const MessageHook hook = m_messageHook;
  const win::WindowProc previous = m_prevWindowProc;
  if (hook) {
    const win::LRESULT answer = hook(hwnd, message, wParam, lParam);
    if (answer != -1) return answer;
  }
  if (result) return *result;
  if (!win::IsWindow(hwnd)) return 0;
  return win::CallWindowProc(previous, hwnd, message, wParam, lParam);
}

void SkinWindow::RefreshWindowRect() {
  if (WindowRecord* record = Record()) record->windowRect = win::GetWindowRect(m_hwnd);
}

win::LRESULT SkinWindow::HandleMessage(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // A routine may destroy the window or this object; what the message needs
  // to end is kept here first.
  const auto alive = m_alive;
  const win::WindowProc previous = m_prevWindowProc;
  enum class Ending { PassedOn, Handled };
  Ending ending = Ending::PassedOn;

  switch (message) {
    case win::WM_DESTROY: {
      m_leaveTracking = false;
      const MessageHook hook = m_messageHook;
      Detach(hwnd);
      if (hook) {
        const win::LRESULT answer = hook(hwnd, message, wParam, lParam);
        if (answer != -1) return answer;
      }
      return win::CallWindowProc(previous, hwnd, message, wParam, lParam);
    }
    case win::WM_MOVE:
    case win::WM_EXITSIZEMOVE:
      RefreshWindowRect();
      break;
    case win::WM_SIZE:
      RefreshWindowRect();
      OnSize(hwnd, GetLowWord(lParam), GetHighWord(lParam));
      ending = Ending::Handled;
      break;
    case win::WM_ACTIVATE:
      if (!IsSecondGeneration()) OnActivate(hwnd, wParam);
      break;
    case win::WM_KILLFOCUS:
      OnKillFocus(hwnd);
      break;
    case win::WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      TitleText(CutWindowTitle(text ? text : ""), true, true);
      break;
    }
    case win::WM_PAINT:
      PaintFromBackBuffer(hwnd);
      ending = Ending::Handled;
      break;
    case win::WM_CLOSE: {
      const bool played = m_closeEffect != 0;
      if (played) PlayCloseEffect(m_closeEffect);
      if (!StillAttached(alive)) break;
      const win::LRESULT result = FinishWindowMessage(hwnd, message, wParam, lParam, std::nullopt);
      // The form refused to close: show the window again.
      if (played && StillAttached(alive) && win::IsWindow(hwnd)) {
        if (WindowRecord* record = Record()) PresentComposition(*record, m_windowSize.width, m_windowSize.height);
      }
      return result;
    }
    case win::WM_GETMINMAXINFO:
      RefreshWindowRect();
      OnGetMinMaxInfo(lParam);
      ending = Ending::Handled;
      break;
    case win::WM_NCCALCSIZE:
      if (wParam == 1) return 1;
      break;
    case win::WM_NCACTIVATE:
      if (wParam == 0) return 1;
      if (!win::IsIconic(hwnd)) return 0;
      break;
    case win::WM_KEYDOWN:
      OnKeyDown(hwnd, wParam, lParam);
      break;
    case win::WM_KEYUP:
      OnKeyUp(hwnd, wParam, lParam);
      break;
    case win::WM_CHAR:
      OnChar(hwnd, wParam, lParam);
      break;
    case win::WM_UNICHAR: OnUniChar(hwnd, wParam); break;
    case win::WM_SYSKEYDOWN:
      OnSysKeyDown(hwnd, wParam, lParam);
      break;
    case win::WM_TIMER:
      OnTimer(hwnd, wParam, lParam);
      break;
    case win::WM_MOUSEMOVE: {
      if (!m_leaveTracking) m_leaveTracking = win::TrackMouseLeave(hwnd);
      if (m_pendingDrag) {
        const win::Point p = win::PointFromLParam(lParam);
        if ((wParam & win::MK_LBUTTON) == 0) {
          m_pendingDrag = false;
        } else if (std::abs(p.x - m_dragStart.x) > DragThresholdPx || std::abs(p.y - m_dragStart.y) > DragThresholdPx) {
          m_pendingDrag = false;
          win::SendMessage(hwnd, win::WM_NCLBUTTONDOWN, win::HTCAPTION, 0);
          if (!StillAttached(alive)) break;
        }
      }
      int hit = 0;
      RouteMouseMessage(hwnd, message, wParam, lParam, hit);
      break;
    }
    case win::WM_LBUTTONDOWN:
      OnLeftButtonDown(hwnd, wParam, lParam);
      break;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
      m_pendingDrag = false;
      OnButtonUp(hwnd, message, wParam, lParam);
      break;
    case win::WM_LBUTTONDBLCLK:
      win::SendMessage(hwnd, win::WM_LBUTTONDOWN, DoubleClickMarker, lParam);
      return 0;
    case win::WM_RBUTTONDOWN:
      OnRightButtonDown(hwnd, wParam, lParam);
      break;
    case win::WM_MOUSEWHEEL:
      OnMouseWheel(hwnd, message, wParam, lParam);
      break;
    case win::WM_MOUSELEAVE:
      OnMouseLeave(hwnd);
      break;
    case AddMnemonicMessage:
      return AddMnemonic(static_cast<int>(wParam), static_cast<int>(lParam));
    case GetBackgroundImageMessage:
      return reinterpret_cast<win::LRESULT>(&m_backgroundImage);
    case GetThemeColorMessage:
      return static_cast<win::LRESULT>(m_state.themeColor);
    default:
      break;
  }

  if (!StillAttached(alive)) {
    // The routine took the skin off (or destroyed the object): the form's
    // own procedure still gets the message while the window lives.
    if (!win::IsWindow(hwnd)) return 0;
    return ending == Ending::Handled ? 0 : win::CallWindowProc(previous, hwnd, message, wParam, lParam);
  }
  return FinishWindowMessage(hwnd, message, wParam, lParam,
                             ending == Ending::Handled ? std::optional<win::LRESULT>(0) : std::nullopt);
}

// ---- Activation and focus ----------------------------------------------------------

void SkinWindow::OnActivate(win::Hwnd hwnd, win::WPARAM wParam) {
  const int focus = m_state.focusIndex;
  if (focus == 0) return;
  ControlObject* object = ObjectAt(focus);
  const bool inactive = win::LoWord(wParam) == win::WA_INACTIVE;
  const auto alive = m_alive;
  SendControlMessage(m_state.windowIndex, focus, hwnd, win::WM_PAINT, 0, inactive ? PaintFocusLost : PaintRepaint, 1);
  if (!StillAttached(alive)) return;
  const int now = CurrentIndexOf(object);
  if (now == 0) return;
  FireControlRoutine(inactive ? m_focusLost : m_focus, hwnd, now);
}

void SkinWindow::OnKillFocus(win::Hwnd hwnd) {
  const int focus = m_state.focusIndex;
  if (focus == 0 || win::GetActiveWindow() != hwnd) return;
  if (GetControlStateValue(m_state.windowIndex, focus, ControlValue::Disabled) != 0) return;
  m_state.focusIndex = 0;
  SendControlMessage(m_state.windowIndex, focus, hwnd, win::WM_PAINT, 0, PaintFocusLost, 1);
}

void SkinWindow::OnMouseLeave(win::Hwnd hwnd) {
  m_leaveTracking = false;
  if (m_state.hoverIndex != 0) {
    const auto alive = m_alive;
    SendControlMessage(m_state.windowIndex, m_state.hoverIndex, hwnd, win::WM_PAINT, 0, PaintPointerLeft, 1);
    if (!StillAttached(alive)) return;
    m_state.hoverIndex = 0;
  }
  // A held press keeps the capture until its release reaches the window.
  if (m_state.mouseCaptured == 0) win::ReleaseCapture();
}

// ---- Buttons -----------------------------------------------------------------------------

void SkinWindow::OnLeftButtonDown(win::Hwnd hwnd, win::WPARAM wParam, win::LPARAM lParam) {
  const auto alive = m_alive;
  int hit = 0;
  RouteMouseMessage(hwnd, win::WM_LBUTTONDOWN, wParam, lParam, hit);
  if (!StillAttached(alive)) return;
  const bool doubleClick = wParam == static_cast<win::WPARAM>(DoubleClickMarker);
  if (hit == 0) {
    if (doubleClick && GetHighWord(lParam) < CaptionBandHeight && (m_captionFlags & CaptionMaximize)) {
      m_pendingDrag = false;
      win::PostMessage(hwnd, win::WM_SYSCOMMAND, win::IsZoomed(hwnd) ? win::SC_RESTORE : win::SC_MAXIMIZE, 0);
    }
    return;
  }
  if (doubleClick) {
    ControlObject* object = ObjectAt(hit);
    SendControlMessage(m_state.windowIndex, hit, hwnd, win::WM_LBUTTONDBLCLK, DoubleClickMarker, lParam, 1);
    if (!StillAttached(alive)) return;
    const int now = CurrentIndexOf(object);
    if (now != 0) FireControlRoutine(m_doubleClick, hwnd, now);
    return;
  }
  FireControlRoutine(m_mouseDown, hwnd, hit);
}

void SkinWindow::OnButtonUp(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const auto alive = m_alive;
  int hit = 0;
  RouteMouseMessage(hwnd, message, wParam, lParam, hit);
  if (!StillAttached(alive) || hit == 0) return;
  FireControlRoutine(message == win::WM_LBUTTONUP ? m_mouseUp : m_rightUp, hwnd, hit);
}

void SkinWindow::OnRightButtonDown(win::Hwnd hwnd, win::WPARAM wParam, win::LPARAM lParam) {
  const auto alive = m_alive;
  int hit = 0;
  RouteMouseMessage(hwnd, win::WM_RBUTTONDOWN, wParam, lParam, hit);
  if (!StillAttached(alive) || hit == 0) return;
  ControlObject* object = ObjectAt(hit);
  const ControlRecord* record = ControlAt(m_state.windowIndex, hit);
  if (record != nullptr && record->id == m_iconPicture.Id()) {
    ShowSystemMenu(hwnd, lParam);
    if (!StillAttached(alive)) return;
  }
  const int now = CurrentIndexOf(object);
  if (now != 0) FireControlRoutine(m_rightDown, hwnd, now);
}

// ---- Sizes ---------------------------------------------------------------------------------

void SkinWindow::OnGetMinMaxInfo(win::LPARAM lParam) {
  auto* info = reinterpret_cast<win::MinMaxInfo*>(lParam);
  if (info == nullptr) return;
  const win::Rect work = win::GetWorkArea();
  if (work.Width() > 0 && work.Height() > 0) {
    info->maxSize = {work.Width(), work.Height()};
    info->maxPosition = {work.left, work.top};
  }
  const int buttons = static_cast<int>(m_captionButtons.size());
  info->minTrackSize = {28 * buttons + ((m_captionFlags & CaptionClose) ? 11 : 0) + 40, 40};
}

}  // namespace yj::uikit
