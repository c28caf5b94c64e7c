// The payslip window. See payslip_window.h.
#include "payroll/windows/payslip_window.h"

#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "payroll/payslip_report.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/report_viewer/viewer.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/win/window.h"

namespace yj::payroll {

PayslipWindow::PayslipWindow(PayrollWindow& payroll, const grid::GridModel& wages)
    : shell::WindowFrame("工资条打印", "工资条打印", 900, 600, forms::FormStyle{}) {
  // The title is the payroll window's status panel 3 with every space removed, built into the
  // report along with the grid's width.
  std::string title = payroll.StatusText(3);
  std::erase(title, ' ');
  m_report = BuildPayslipReport(wages, title, payroll.GridWidth());
  // The viewer sits 8 pixels inside the client area, the same margin Layout keeps on every resize.
  m_viewer = std::make_unique<report::ReportViewer>(Handle(), 8, 8, 884, 584);
  m_viewer->SetName(std::string(PayslipViewerName));
  m_viewer->Attach(m_report);
  m_viewer->Start();
  Form().OnResize = [this](int, int) { Layout(); };
  Form().OnDestroying = [this] { m_viewer->Stop(); };
}

PayslipWindow::PayslipWindow(PayrollWindow& payroll) : PayslipWindow(payroll, payroll.WageGrid()) {}

PayslipWindow::~PayslipWindow() {
  // The viewer stops before the window that holds it is destroyed.
  if (m_viewer) m_viewer->Stop();
  // The window goes before the viewer it holds.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

void PayslipWindow::Layout() {
  const win::Rect client = win::GetClientRect(Handle());
  // std::max keeps each size at zero or more: a client 10 pixels wide gives width 0, not -6.
  win::MoveWindow(m_viewer->Window(), 8, 8, std::max(0, client.Width() - 16), std::max(0, client.Height() - 16));
}

void OpenPayslipWindow(PayrollWindow& payroll, const grid::GridModel& wages) {
  auto window = std::make_shared<PayslipWindow>(payroll, wages);
  window->Form().Show(payroll.Handle());  // in front of the payroll window
  // The payroll window takes the window here, and it closes with it; the local pointer goes at
  // return.
  payroll.Own(window);
}

}  // namespace yj::payroll
