// The payroll module's opener: fills the module's context from the login
// context and opens the payroll window (one at a time).
#pragma once

#include "payroll/payroll_context.h"
#include "shell/session/login_context.h"

namespace yj::payroll {

PayrollContext MakePayrollContext(const shell::LoginContext& login);
void OpenPayrollModule(const shell::LoginContext& login);

}  // namespace yj::payroll
