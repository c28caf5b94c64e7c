#include "shell/windows/single_window.h"

#include "platform/win/window.h"

namespace yj::shell {

void BringWindowToFront(win::Hwnd window) {
  if (!win::IsWindow(window)) return;
  win::ShowWindow(window, win::SW_SHOW);
  win::SetForegroundWindow(window);
}

}  // namespace yj::shell
