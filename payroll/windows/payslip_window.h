// The payslip window ("工资条打印"): the payslips of the payroll window's
// grid as it was when the window opened, in the report viewer.
#pragma once

#include <memory>

#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
}
namespace yj::report {
class Report;
class ReportViewer;
}  // namespace yj::report

namespace yj::payroll {

class PayrollWindow;

class PayslipWindow : public shell::WindowFrame {
 public:
  explicit PayslipWindow(PayrollWindow& payroll);
  ~PayslipWindow();
  const std::shared_ptr<report::Report>& Report() const { return m_report; }
  void Layout();

 private:
  std::shared_ptr<report::Report> m_report;
  std::unique_ptr<report::ReportViewer> m_viewer;
};

}  // namespace yj::payroll
