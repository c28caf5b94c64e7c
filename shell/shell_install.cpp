// The shell's openers. See shell_install.h.
#include "shell/shell_install.h"

#include "shell/launchers.h"
#include "shell/permissions_window.h"

namespace yj::shell {

void InstallShell() {
  SetModuleOpener(ModuleWindow::Permissions,
                  [](LoginContext& context, win::Hwnd owner) { OpenPermissionsWindow(owner, context); });
}

}  // namespace yj::shell
