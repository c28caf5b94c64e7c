// The windows the payroll window opens: each works on the payroll window's
// grid and state and belongs to it (it closes with the payroll window).
#pragma once

namespace yj::grid {
class GridModel;
}

namespace yj::payroll {

class PayrollWindow;

void OpenAutoFillWindow(PayrollWindow& payroll, int column);
void OpenWageImportWindow(PayrollWindow& payroll);
// The payslips of `wages` (the grid shown, or the table stored that a print
// over typed work takes), titled with the table shown.
void OpenPayslipWindow(PayrollWindow& payroll, const grid::GridModel& wages);
void OpenEmployeeAdder(PayrollWindow& payroll);
void OpenSetDesignWindow(PayrollWindow& payroll);
void OpenStatisticsWindow(PayrollWindow& payroll);

}  // namespace yj::payroll
