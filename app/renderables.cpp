// Every renderable window of the program joins the catalogue here: each
// library offers its Register...Renderables() routine and this file calls
// them all (self-registration would be lost by the linker in static
// libraries).
#include "app/renderables.h"

#include "app/accounts_renderables.h"
#include "app/balances_renderables.h"
#include "app/ledger_renderables.h"
#include "app/maintenance_renderables.h"
#include "app/payroll_renderables.h"
#include "app/personnel_renderables.h"
#include "app/reports_renderables.h"
#include "app/shell_window_renderables.h"
#include "app/startup.h"
#include "app/voucher_renderables.h"
#include "app/documents_renderables.h"
#include "app/travel_renderables.h"

#include "platform/forms/renderables.h"
#include "platform/grid_controls/grid_gallery.h"
#include "platform/report_viewer/viewer.h"
#include "shell/windows/print_settings_renderables.h"
#include "uikit/controls_gallery.h"
#include "uikit/skin_window_demo.h"

namespace yj::app {

void RegisterAllRenderables() {
  forms::RegisterFormsRenderables();
  grid::RegisterGridRenderables();
  report::RegisterReportRenderables();
  shell::RegisterPrintSettingsRenderables();
  uikit::RegisterSkinWindowRenderables();
  uikit::RegisterControlRenderables();
  RegisterMainWindowRenderable();
  RegisterShellWindowRenderables();
  RegisterVoucherRenderables();
  RegisterAccountsRenderables();
  RegisterTravelRenderables();
  RegisterMaintenanceRenderables();
  RegisterPersonnelRenderables();
  RegisterLedgerWindowRenderables();
  RegisterPayrollRenderables();
  RegisterReportWindowRenderables();
  RegisterDocumentsRenderables();
  RegisterBalancesRenderables();
}

}  // namespace yj::app
