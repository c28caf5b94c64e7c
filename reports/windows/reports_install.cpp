// The reports module's openers. See reports_install.h.
#include "reports/windows/reports_install.h"

#include "reports/windows/report_designer_window.h"
#include "reports/windows/report_manager_window.h"
#include "shell/windows/launchers.h"

namespace yj::reports {

// Registers with the shell the openers of the report manager and report designer windows, so each
// accounting window kind opens its window over the owner passed in.
void InstallReports() {
  using shell::AccountingContext;
  using enum shell::AccountingWindow;
  // The shell hands in the context, then the owner; the lambda passes them on in the reverse order
  // that the open functions take.
  shell::SetAccountingWindowOpener(
      ReportManager, [](AccountingContext& context, win::Hwnd owner) { OpenReportManagerWindow(owner, context); });
  shell::SetAccountingWindowOpener(
      ReportDesigner, [](AccountingContext& context, win::Hwnd owner) { OpenReportDesignerWindow(owner, context); });
}

}  // namespace yj::reports
