/*
 * Defines the header's raising helper as a direct call to the platform's BringToFront.
 */
#include "shell/windows/single_window.h"

#include "platform/win/window.h"

namespace yj::shell {

void BringWindowToFront(win::Hwnd window) { win::BringToFront(window); }

}  // namespace yj::shell
