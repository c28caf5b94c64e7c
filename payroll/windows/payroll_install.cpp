// The payroll module's opener. See payroll_install.h.
#include "payroll/windows/payroll_install.h"

#include "payroll/windows/payroll_opener.h"
#include "shell/windows/launchers.h"

namespace yj::payroll {

void InstallPayroll() {
  shell::SetModuleOpener(shell::ModuleWindow::Payroll,
                         [](shell::LoginContext& context, win::Hwnd) { OpenPayrollModule(context); });
}

}  // namespace yj::payroll
