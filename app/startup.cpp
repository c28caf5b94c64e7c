// The start-up services of the program and the main window's renderable.
#include "app/startup.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "accounts/chart_window.h"
#include "accounts/opening_balance_window.h"
#include "app/render_folder.h"
#include "documents/document_slip.h"
#include "documents/documents_window.h"
#include "ledgers/ledger_openers.h"
#include "maintenance/auto_backup.h"
#include "maintenance/first_run.h"
#include "maintenance/maintenance_openers.h"
#include "payroll/payroll_opener.h"
#include "personnel/personnel_opener.h"
#include "platform/fs/fs.h"
#include "platform/win/desktop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "reports/report_designer_window.h"
#include "reports/report_manager_window.h"
#include "shell/default_operator.h"
#include "shell/launchers.h"
#include "shell/login.h"
#include "shell/login_window.h"
#include "shell/operator_groups.h"
#include "shell/permissions_window.h"
#include "travel/travel_report.h"
#include "travel/travel_window.h"
#include "vouchers/voucher_launcher.h"

namespace yj::app {

namespace {

// The login window, modal: the login it leaves, or nothing when the operator
// left with 退出.
std::optional<shell::LoginResult> RunLoginWindow(const shell::LoginWindowRequest& request) {
  shell::LoginWindowValues values;
  values.operatorDbPath = request.operatorDbPath;
  values.databasePassword = request.passwords.DatabasePassword();
  values.atStartup = request.atStartup;
  values.mainWindow = request.mainWindow;
  values.mainCaption = win::GetWindowText(request.mainWindow);
  if (shell::RunUnitLoginWindow(values) != shell::LoginWindowOutcome::LoggedIn) return std::nullopt;
  return values.result;
}

// The default operator's login to the first unit, checked like the login
// window checks it; used to show the main window in the render catalogue.
std::optional<shell::LoginResult> DefaultOperatorLogin(const shell::LoginWindowRequest& request) {
  const shell::PasswordEntry database = request.passwords.DatabasePassword();
  const auto groups = shell::ReadOperatorGroups(request.operatorDbPath, database);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t m = 0; m < groups[g].members.size(); ++m) {
      if (groups[g].members[m] != shell::DefaultOperatorName()) continue;
      shell::LoginRequest login{int(g), int(m), 0, shell::DefaultOperatorPassword()};
      shell::LoginResult result = shell::CheckLogin(groups, login, request.operatorDbPath, database);
      if (result.outcome.ok) return result;
    }
  }
  return std::nullopt;
}

// The main window runs first-run setup itself, as it does at a real start.
struct RenderedMain {
  RenderFolder folder{std::vector<std::string>{fs::InProgramFolder("skin\\bk\\2.jpg"), shell::OperatorDbPath()},
                      RenderSeeding::DataOnly};
  std::unique_ptr<shell::MainWindow> window;
};

}  // namespace

shell::MainWindowServices ProgramServices() {
  shell::MainWindowServices services;
  services.runLogin = RunLoginWindow;
  services.needsFirstRun = [] { return maintenance::NeedsFirstRunSetup(); };
  services.runFirstRun = [](const shell::PasswordMaterial& passwords) {
    std::mt19937 random(std::random_device{}());
    return maintenance::RunFirstTimeSetup(passwords.DatabasePassword(), random);
  };
  services.startupBackupCheck = [](const shell::PasswordMaterial& passwords) {
    return maintenance::RunStartupBackupCheck(passwords.SettingsPassword(), passwords.DatabasePassword()).outcome;
  };
  services.shutdownBackup = [](const shell::PasswordMaterial& passwords) {
    return maintenance::RunShutdownBackup(passwords.SettingsPassword(), passwords.DatabasePassword()).outcome;
  };
  services.openWithViewer = [](std::string_view path) { return win::OpenWithDesktopViewer(path); };
  // The shell's own module windows; the business modules connect theirs
  // the same way as they are built.
  shell::SetModuleOpener(shell::ModuleWindow::Permissions, [](shell::LoginContext& context, win::Hwnd owner) {
    shell::OpenPermissionsWindow(owner, context);
  });
  // The accounting windows connect by their name
  // (shell::SetAccountingWindowOpener), one line per window below.
  vouchers::InstallVouchersModule();
  shell::SetAccountingWindowOpener(
      shell::AccountingWindow::ChartOfAccounts,
      [](shell::AccountingContext& context, win::Hwnd owner) { accounts::OpenChartOfAccountsWindow(context, owner); });
  // Opening balances (上年初始化).
  shell::SetAccountingWindowOpener(
      shell::AccountingWindow::OpeningBalances,
      [](shell::AccountingContext& context, win::Hwnd owner) { accounts::OpenOpeningBalanceWindow(context, owner); });
  // The travel module: its printed form and its window.
  travel::RegisterTravelReportTemplate();
  shell::SetModuleOpener(shell::ModuleWindow::Travel, [](shell::LoginContext& context, win::Hwnd) {
    travel::OpenTravelWindow(travel::TravelContextFrom(context));
  });
  // Data maintenance: backup, transfer, clean-up, repair, manual, update.
  maintenance::InstallMaintenanceOpeners(services);
  // The personnel roster.
  shell::SetModuleOpener(shell::ModuleWindow::Personnel,
                         [](shell::LoginContext& context, win::Hwnd) { personnel::OpenRosterWindow(context); });
  ledgers::InstallLedgerOpeners();
  // Payroll.
  shell::SetModuleOpener(shell::ModuleWindow::Payroll,
                         [](shell::LoginContext& context, win::Hwnd) { payroll::OpenPayrollModule(context); });
  // The report manager (报表管理) and the report designer (报表编辑).
  shell::SetAccountingWindowOpener(
      shell::AccountingWindow::ReportManager,
      [](shell::AccountingContext& context, win::Hwnd owner) { reports::OpenReportManagerWindow(owner, context); });
  shell::SetAccountingWindowOpener(
      shell::AccountingWindow::ReportDesigner,
      [](shell::AccountingContext& context, win::Hwnd owner) { reports::OpenReportDesignerWindow(owner, context); });
  // The financial documents window and its printed forms.
  documents::RegisterSlipTemplates();
  shell::SetModuleOpener(shell::ModuleWindow::Documents, [](shell::LoginContext& context, win::Hwnd) {
    documents::OpenDocumentsWindow(documents::DocumentsLaunchFrom(context));
  });
  return services;
}

void RegisterMainWindowRenderable() {
  win::RegisterRenderable("main", "主窗口（默认操作员登录后的控制台）", [] {
    auto rendered = std::make_shared<RenderedMain>();
    shell::MainWindowServices services = ProgramServices();
    services.runLogin = DefaultOperatorLogin;
    services.startupBackupCheck = {};
    services.quitOnDestroy = false;
    services.instanceName += "-render";  // a running program does not stop a render
    rendered->window = std::make_unique<shell::MainWindow>(std::move(services));
    rendered->window->Start();
    return win::Renderable{rendered->window->Hwnd(), rendered};
  });
}

}  // namespace yj::app
