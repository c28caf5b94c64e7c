// The shell's openers. See shell_install.h.
#include "shell/windows/shell_install.h"

#include "shell/windows/launchers.h"
#include "shell/windows/permissions_window.h"

namespace yj::shell {

void InstallShell() {
  SetModuleOpener(ModuleWindow::Permissions,
                  [](LoginContext& context, win::Hwnd owner) { OpenPermissionsWindow(owner, context); });
}

}  // namespace yj::shell
