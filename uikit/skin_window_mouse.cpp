// Mouse routing of a skinned window: hit test, hover enter and leave,
// capture and click detection, focus by mouse, moving the window by a press
// outside the controls that take presses, the system menu on the icon, the
// cursor of a control and the wheel.
//
// All coordinates are those of the routed message (client pixels; the wheel
// in screen pixels), never a query of the pointer.
//
// A release that arrives while the window repaints itself whole (redraw
// suspended) still ends a held press, so no press stays stuck.
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/skin_control.h"
#include "uikit/skin_menu.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

int SkinWindow::HitTestControl(win::LPARAM point, int* controlId) const {
  const WindowRecord* record = Record();
  if (record == nullptr) return 0;
  const int x = GetLowWord(point);
  const int y = GetHighWord(point);
  for (int n = int(record->controls.size()); n >= 1; --n) {
    const ControlRecord& control = record->controls[std::size_t(n - 1)];
    if (control.visible == 0) continue;
    if (IsPointInRectF(control.rect, x, y)) {
      if (controlId != nullptr) *controlId = control.id;
      return n;
    }
  }
  return 0;
}

// Takes a press: while a control holds it, every routed message goes to that
// control; the left release ends it, as a click when it lands on the same
// control.
void SkinWindow::EndHeldPress(win::Hwnd hwnd, win::WPARAM wParam, win::LPARAM lParam, int& hit,
                              const std::shared_ptr<bool>& alive) {
  const int windowIndex = m_state.windowIndex;
  ControlObject* pressed = ObjectAt(m_state.pressedIndex);
  SendControlMessage(windowIndex, m_state.pressedIndex, hwnd, win::WM_LBUTTONUP, wParam, lParam, 1);
  if (!StillAttached(alive)) return;
  win::ReleaseCapture();
  hit = HitTestControl(lParam);
  const int pressedNow = CurrentIndexOf(pressed);
  if (pressedNow != 0 && hit == pressedNow) {
    SendControlMessage(windowIndex, pressedNow, hwnd, ControlActivateMessage, 0, 0, 1);
    if (!StillAttached(alive)) return;
    int now = CurrentIndexOf(pressed);
    if (now != 0) {
      const ControlRecord* record = ControlAt(windowIndex, now);
      if (record->id == m_iconPicture.Id()) {
        ShowSystemMenu(hwnd, lParam);
        if (!StillAttached(alive)) return;
        now = CurrentIndexOf(pressed);
      }
      if (now != 0) FireControlRoutine(m_click, hwnd, now);
      if (!StillAttached(alive)) return;
    }
    hit = HitTestControl(lParam);
  }
  m_state.pressedIndex = 0;
  m_state.mouseCaptured = 0;
}

void SkinWindow::RouteMouseMessage(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                   int& hit) {
  const auto alive = m_alive;
  const int windowIndex = m_state.windowIndex;

  if (m_state.redrawSuspended != 0 && !IsSecondGeneration()) {
    // Mouse input waits while the window repaints whole, but a held press
    // still ends with its release.
    if (m_state.mouseCaptured == 1 && message == win::WM_LBUTTONUP) EndHeldPress(hwnd, wParam, lParam, hit, alive);
    return;
  }
  if (BeginBorderResize(hwnd, message, lParam) != 0) return;
  if (!StillAttached(alive)) return;

  if (m_state.mouseCaptured == 1) {
    if (message != win::WM_LBUTTONUP) {
      SendControlMessage(windowIndex, m_state.pressedIndex, hwnd, message, wParam, lParam, 1);
      return;
    }
    EndHeldPress(hwnd, wParam, lParam, hit, alive);
    return;
  }

  hit = HitTestControl(lParam);
  ControlObject* hitObject = ObjectAt(hit);

  // The pointer left the control it was over.
  const int hover = m_state.hoverIndex;
  if (hover != 0 && hover != hit && IsVisibleAt(hover)) {
    ControlObject* left = ObjectAt(hover);
    SendControlMessage(windowIndex, hover, hwnd, win::WM_PAINT, 0, PaintPointerLeft, 1);
    if (!StillAttached(alive)) return;
    const int now = CurrentIndexOf(left);
    if (now != 0) FireControlRoutine(m_mouseLeave, hwnd, now);
    if (!StillAttached(alive)) return;
    hit = CurrentIndexOf(hitObject);
  }

  if (hit != 0) {
    const ControlRecord* record = ControlAt(windowIndex, hit);
    const bool takesPresses = record->focusable && record->object->State().disabled == 0;
    if (message == win::WM_LBUTTONDOWN && takesPresses) {
      m_pendingDrag = false;
      m_state.focusCues = 0;
      m_state.mouseCaptured = 1;
      m_state.pressedIndex = hit;
      win::SetCapture(hwnd);
      const int oldFocus = m_state.focusIndex;
      m_state.focusIndex = hit;
      if (oldFocus != 0 && oldFocus != hit && IsVisibleAt(oldFocus)) {
        ControlObject* lost = ObjectAt(oldFocus);
        SendControlMessage(windowIndex, oldFocus, hwnd, win::WM_PAINT, 0, PaintFocusLost, 1);
        if (!StillAttached(alive)) return;
        const int now = CurrentIndexOf(lost);
        if (now != 0) FireControlRoutine(m_focusLost, hwnd, now);
        if (!StillAttached(alive)) return;
      }
      hit = CurrentIndexOf(hitObject);
      if (hit != 0) FireControlRoutine(m_focus, hwnd, hit);
      if (!StillAttached(alive)) return;
      MoveKeyboardFocusToWindow(hwnd);
      if (!StillAttached(alive)) return;
    } else if (message == win::WM_LBUTTONDOWN && (m_dragLock & 1) == 0) {
      m_pendingDrag = true;
      m_dragStart = win::PointFromLParam(lParam);
    }

    hit = CurrentIndexOf(hitObject);
    if (hit != 0) {
      SendControlMessage(windowIndex, hit, hwnd, message, wParam, lParam, 1);
      if (!StillAttached(alive)) return;
      hit = CurrentIndexOf(hitObject);
    }
    if (hit != 0) {
      const int cursor = hitObject->State().cursor;
      if (cursor != 0 && cursor != win::IDC_ARROW) win::SetCursor(win::LoadCursor(cursor));
      if (message == win::WM_MOUSEMOVE && hit != m_state.hoverIndex) {
        FireControlRoutine(m_mouseEnter, hwnd, hit);
        if (!StillAttached(alive)) return;
        hit = CurrentIndexOf(hitObject);
        if (hit != 0) {
          const ControlRecord* entered = ControlAt(windowIndex, hit);
          SkinControl* control = ControlOf(entered);
          const std::string text = hitObject->State().tooltipText;
          if (control != nullptr && (entered->kind != ControlKind::CaptionButton || !text.empty())) {
            control->SetTooltip(text);
            if (!StillAttached(alive)) return;
            hit = CurrentIndexOf(hitObject);
          }
        }
      }
    }
  } else if (message == win::WM_LBUTTONDOWN) {
    MoveKeyboardFocusToWindow(hwnd);
    if (!StillAttached(alive)) return;
    if ((m_dragLock & 1) == 0) {
      m_pendingDrag = true;
      m_dragStart = win::PointFromLParam(lParam);
    }
  }
  m_state.hoverIndex = hit;
}

void SkinWindow::OnMouseWheel(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const WindowRecord* record = Record();
  if (record == nullptr) return;
  const int x = GetLowWord(lParam) - record->windowRect.left;
  const int y = GetHighWord(lParam) - record->windowRect.top;
  const int hit = HitTestControl(win::MakeLParam(x, y));
  if (hit == 0) return;
  SendControlMessage(m_state.windowIndex, hit, hwnd, win::WM_MOUSEWHEEL, wParam, lParam, 0);
}

void SkinWindow::ShowSystemMenu(win::Hwnd hwnd, win::LPARAM lParam) {
  const WindowRecord* record = Record();
  if (record == nullptr) return;
  const int x = record->windowRect.left + GetLowWord(lParam) + 5;
  const int y = record->windowRect.top + GetHighWord(lParam) + 10;
  ShowWindowSystemMenu(hwnd, x, y);
}

}  // namespace yj::uikit
