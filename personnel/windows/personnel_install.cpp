// The personnel module's opener. See personnel_install.h.
#include "personnel/windows/personnel_install.h"

#include "personnel/windows/personnel_opener.h"
#include "shell/windows/launchers.h"

namespace yj::personnel {

void InstallPersonnel() {
  shell::SetModuleOpener(shell::ModuleWindow::Personnel,
                         [](shell::LoginContext& context, win::Hwnd) { OpenRosterWindow(context); });
}

}  // namespace yj::personnel
