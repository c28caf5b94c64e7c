// Esc and Tab on an in-place editor, as a subclass of its procedure. See
// leaving_keys.h.
#include "platform/forms/leaving_keys.h"

#include "platform/forms/control.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace yj::forms {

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
      if (close) close(LeavingKey::Tab);
      // Hiding the editor that held the focus has moved the focus on
      // already; a second move would skip a control.
      if (!win::IsWindow(h) || !win::IsWindowVisible(h)) return 0;
    }
    return win::CallWindowProc(previous, h, m, w, l);
  });
}

}  // namespace yj::forms
