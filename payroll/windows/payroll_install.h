// The payroll module's part of the program's wiring: the wage window behind
// the main window's 工资管理. Called once at start-up.
#pragma once

namespace yj::payroll {

void InstallPayroll();

}  // namespace yj::payroll
