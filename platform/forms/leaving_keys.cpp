// Esc and Tab on an in-place editor, as a subclass of its procedure. See
// leaving_keys.h.
#include "platform/forms/leaving_keys.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/forms/control.h"
#include "platform/win/messages.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::forms {

namespace {

// The control Shift+Tab moves to from `from`: the one before it in the
// window's Tab order that takes the focus by Tab.
QWidget* PreviousInTabOrder(QWidget* from) {
  if (!from) return nullptr;
  for (QWidget* w = from->previousInFocusChain(); w && w != from; w = w->previousInFocusChain()) {
    if (w->window() == from->window() && w != from->window() && w->isVisible() && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus) && !from->isAncestorOf(w))
      return w;
  }
  return nullptr;
}

}  // namespace

void CloseOnLeavingKeys(const Control& control, std::function<void(LeavingKey)> close) {
  const win::Hwnd handle = control.Handle();
  const win::WindowProc previous = win::GetWindowProc(handle);
  win::SetWindowProc(handle, [previous, close = std::move(close)](win::Hwnd h, win::UINT m, win::WPARAM w,
                                                                  win::LPARAM l) -> win::LRESULT {
    if (m == win::WM_KEYDOWN && w == win::VK_ESCAPE) {
      if (close) close(LeavingKey::Escape);
      return 0;
    }
    if (m == win::WM_CHAR && w == 27) return 0;
    if (m == win::WM_KEYDOWN && w == win::VK_TAB) {
      // Hiding the editor that held the focus moves the focus forwards;
      // Shift+Tab goes back to the control before the editor, as it does
      // from any other control.
      const bool backwards = win::GetKeyState(win::VK_SHIFT) < 0;
      const QPointer<QWidget> previous = backwards ? PreviousInTabOrder(win::WidgetOf(h)) : nullptr;
      if (close) close(LeavingKey::Tab);
      // Hiding the editor that held the focus has moved the focus on
      // already; a second move would skip a control.
      if (!win::IsWindow(h) || !win::IsWindowVisible(h)) {
        if (previous && previous->isVisible() && previous->isEnabled())
          previous->setFocus(Qt::BacktabFocusReason);
        return 0;
      }
    }
    return win::CallWindowProc(previous, h, m, w, l);
  });
}

}  // namespace yj::forms
