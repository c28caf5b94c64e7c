// The payslip window ("工资条打印"): the payslips of the payroll window's
// table as it was when the window opened (the grid shown, or over typed
// work the table stored), in the report viewer.
#pragma once

#include <memory>
#include <string_view>

#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
}
namespace yj::grid {
class GridModel;
}
namespace yj::report {
class Report;
class ReportViewer;
}  // namespace yj::report

namespace yj::payroll {

class PayrollWindow;

// The name of the window's report viewer (report::FindReportViewer).
inline constexpr std::string_view PayslipViewerName = "工资条表格";

class PayslipWindow : public shell::WindowFrame {
 public:
  PayslipWindow(PayrollWindow& payroll, const grid::GridModel& wages);
  // The payslips of the grid shown.
  explicit PayslipWindow(PayrollWindow& payroll);
  ~PayslipWindow();
  const std::shared_ptr<report::Report>& Report() const { return m_report; }
  void Layout();

 private:
  std::shared_ptr<report::Report> m_report;
  std::unique_ptr<report::ReportViewer> m_viewer;
};

}  // namespace yj::payroll
