// Enter in the boxes that hand it to their owner: combo box, date box and
// tree box. The procedure sits over the control procedure; while OnEnter is
// set the key stops here (neither the box nor the form's default button sees
// it), otherwise everything passes on unchanged.
#include "platform/forms/forms_internal.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace yj::forms::detail {

void InstallEnterProc(Control& control, const std::function<void()>& onEnter) {
  const win::Hwnd handle = control.Handle();
  const win::WindowProc previous = win::GetWindowProc(handle);
  const std::function<void()>* callback = &onEnter;
  win::SetWindowProc(handle, [callback, previous](win::Hwnd h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (*callback && (m == win::WM_KEYDOWN || m == win::WM_CHAR) && w == win::VK_RETURN) {
      // The character that follows the key-down is swallowed with it.
      if (m == win::WM_KEYDOWN) Fire(*callback);
      return win::LRESULT{0};
    }
    return win::CallWindowProc(previous, h, m, w, l);
  });
}

}  // namespace yj::forms::detail
