// The payroll windows in the render catalogue (payroll, wage statistics,
// payslips, auto-fill, set design, wage import, employee chooser and adder),
// drawn on the sample wage set of a program folder set up as at first run.
#pragma once
namespace yj::app {
void RegisterPayrollRenderables();
}  // namespace yj::app
