// The start-up services of the program and the main window's renderable.
#include "app/startup.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "accounts/windows/accounts_install.h"
#include "app/render_folder.h"
#include "documents/windows/documents_install.h"
#include "ledgers/windows/ledgers_install.h"
#include "maintenance/auto_backup.h"
#include "maintenance/data_cleanup.h"
#include "maintenance/first_run.h"
#include "maintenance/windows/maintenance_install.h"
#include "payroll/windows/payroll_install.h"
#include "personnel/windows/personnel_install.h"
#include "platform/fs/fs.h"
#include "platform/win/desktop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "reports/windows/reports_install.h"
#include "shell/session/default_operator.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/windows/login_window.h"
#include "shell/windows/shell_install.h"
#include "travel/windows/travel_install.h"
#include "vouchers/windows/vouchers_install.h"

namespace yj::app {

namespace {

// The login window, modal: the login it leaves, or nothing when the operator
// left with 退出.
std::optional<shell::LoginResult> RunLoginWindow(const shell::LoginWindowRequest& request) {
  // Only these four fields go to the login window; it writes the chosen login into values.result,
  // which is read only when it reports LoggedIn.
  shell::LoginWindowValues values;
  values.operatorDbPath = request.operatorDbPath;
  values.databasePassword = request.passwords.DatabasePassword();
  values.atStartup = request.atStartup;
  values.mainWindow = request.mainWindow;
  // The caption is read from the main window at each call, so a changed caption reaches the next
  // login.
  values.mainCaption = win::GetWindowText(request.mainWindow);
  // Any outcome other than LoggedIn, such as 退出, yields nullopt and drops whatever values.result
  // holds.
  if (shell::RunUnitLoginWindow(values) != shell::LoginWindowOutcome::LoggedIn) return std::nullopt;
  return values.result;
}

// The main window runs first-run setup itself, as it does at a real start.
struct RenderedMain {
  // The render folder is given the background picture and the operator database, seeded with data
  // only, so the main window's own Start does the first-run setup.
  RenderFolder folder{std::vector<std::string>{fs::InProgramFolder("skin\\bk\\2.jpg"), shell::OperatorDbPath()},
                      RenderSeeding::DataOnly};
  // Declared after folder, so the window is destroyed before the folder it reads.
  std::unique_ptr<shell::MainWindow> window;
};

}  // namespace

// Each service is a lambda that forwards to maintenance, taking the passwords only when it is
// called, so nothing is read before login.
shell::MainWindowServices ProgramServices() {
  shell::MainWindowServices services;
  services.runLogin = RunLoginWindow;
  services.recoverInterruptedWork = [] { return maintenance::RecoverInterruptedWork(); };
  services.needsFirstRun = [] { return maintenance::NeedsFirstRunSetup(); };
  services.runFirstRun = [](const shell::PasswordMaterial& passwords) {
    // A fresh seed on each call, so two first-run setups draw different random values.
    std::mt19937 random(std::random_device{}());
    return maintenance::RunFirstTimeSetup(passwords.DatabasePassword(), random);
  };
  services.startupBackupCheck = [](const shell::PasswordMaterial& passwords) {
    // Only the outcome of the backup's result reaches the main window.
    return maintenance::RunStartupBackupCheck(passwords.SettingsPassword(), passwords.DatabasePassword()).outcome;
  };
  services.shutdownBackup = [](const shell::PasswordMaterial& passwords) {
    return maintenance::RunShutdownBackup(passwords.SettingsPassword(), passwords.DatabasePassword()).outcome;
  };
  services.openWithViewer = [](std::string_view path) { return win::OpenWithDesktopViewer(path); };
  // Every module connects its windows to the main window's launchers.
  shell::InstallShell();
  accounts::InstallAccounts();
  vouchers::InstallVouchers();
  documents::InstallDocuments();
  ledgers::InstallLedgers();
  reports::InstallReports();
  payroll::InstallPayroll();
  personnel::InstallPersonnel();
  travel::InstallTravel();
  // Maintenance is installed last and receives the services with every entry above already set.
  maintenance::InstallMaintenance(services);
  return services;
}

void RegisterMainWindowRenderable() {
  win::RegisterRenderable("main", "主窗口（默认操作员登录后的控制台）", [] {
    // Shared, so the Renderable keeps the folder and window alive for as long as the render lasts.
    auto rendered = std::make_shared<RenderedMain>();
    shell::MainWindowServices services = ProgramServices();
    // The render logs in as the default operator directly, with no login window shown.
    services.runLogin = [](const shell::LoginWindowRequest& request) {
      return LogInDefaultOperator(request.operatorDbPath, request.passwords.DatabasePassword());
    };
    // Cleared, so a render runs no start-up backup check.
    services.startupBackupCheck = {};
    services.quitOnDestroy = false;
    services.instanceName += "-render";  // a running program does not stop a render
    rendered->window = std::make_unique<shell::MainWindow>(std::move(services));
    // Start runs as at a real start: recovery, first-run setup when needed, then the replaced
    // login.
    rendered->window->Start();
    return win::Renderable{
        rendered->window->Hwnd(), rendered, {}, "程序启动时建立（app/main.cpp），与此处同样建立并启动主窗口"};
  });
}

}  // namespace yj::app
