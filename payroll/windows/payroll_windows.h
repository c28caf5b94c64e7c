// The windows the payroll window opens: each works on the payroll window's
// grid and state and belongs to it (it closes with the payroll window).
#pragma once

namespace yj::payroll {

class PayrollWindow;

void OpenAutoFillWindow(PayrollWindow& payroll, int column);
void OpenWageImportWindow(PayrollWindow& payroll);
void OpenPayslipWindow(PayrollWindow& payroll);
void OpenEmployeeAdder(PayrollWindow& payroll);
void OpenSetDesignWindow(PayrollWindow& payroll);
void OpenStatisticsWindow(PayrollWindow& payroll);

}  // namespace yj::payroll
