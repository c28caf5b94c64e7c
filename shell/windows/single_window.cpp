#include "shell/windows/single_window.h"

#include "platform/win/window.h"

namespace yj::shell {

void BringWindowToFront(win::Hwnd window) {
  if (!win::IsWindow(window)) return;
  win::ShowWindow(window, win::IsIconic(window) ? win::SW_RESTORE : win::SW_SHOW);  // a minimised one comes back too
  win::SetForegroundWindow(window);
}

}  // namespace yj::shell
