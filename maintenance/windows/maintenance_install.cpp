// The maintenance windows' openers. See maintenance_install.h.
#include "maintenance/windows/maintenance_install.h"

#include "maintenance/manual_download.h"
#include "maintenance/windows/backup_window.h"
#include "maintenance/windows/cleanup_window.h"
#include "maintenance/windows/manual_download_window.h"
#include "maintenance/windows/repair_window.h"
#include "maintenance/windows/transfer_window.h"
#include "platform/win/detached_process.h"
#include "platform/win/window.h"
#include "shell/windows/launchers.h"
#include "shell/windows/main_window.h"
#include "shell/windows/outcome_box.h"
#include "uikit/skin_message_box.h"

namespace yj::maintenance {

// Fills requestUpdate and downloadManual into `services` and registers one opener for each of the
// four modules; each opener builds a fresh MaintenanceContext from the login at the moment it is
// called, so a window sees the login as it stood when it was opened.
void InstallMaintenance(shell::MainWindowServices& services) {
  using shell::ModuleWindow;
  services.requestUpdate = [](win::Hwnd main) {
    const shell::Outcome outcome =
        RequestOnlineUpdate(shell::ProgramTitle, shell::ProgramVersion,
                            [](std::string_view program, const std::vector<std::string>& paths) {
                              // The update request hands over the program and paths to start as a
                              // detached process; only a failed request is shown, on the main
                              // window.
                              return win::StartDetachedProgram(program, {}, paths);
                            });
    if (!outcome.ok) shell::ShowOutcome(main, outcome);
  };
  // Captured by value, so the download keeps the viewer that is set now even if
  // services.openWithViewer is assigned again later.
  auto viewer = services.openWithViewer;
  services.downloadManual = [viewer](win::Hwnd main, std::string_view page) {
    ManualWindowValues values;
    values.mainCaption = win::IsWindow(main) ? win::GetWindowText(main) : std::string(shell::ProgramTitle);
    values.helpPage = std::string(page);
    values.openViewer = viewer;
    values.startAtOnce = true;  // the shell asks only when the manual is missing
    RunManualDownloadWindow(values);
  };
  // The windows' help goes the main window's way: the manual, or its
  // download when it is missing.
  shell::MainWindowServices help;
  help.openWithViewer = services.openWithViewer;
  // Copied after downloadManual is set above, so window help can fall back to the download; later
  // changes to `services` do not reach these copies.
  help.downloadManual = services.downloadManual;
  auto context = [help](const shell::LoginContext& login, win::Hwnd main) {
    MaintenanceContext values = MakeMaintenanceContext(login, main);
    // Every maintenance window's F1 goes through shell::ShowManualPage with that copy.
    values.showHelp = [help](win::Hwnd owner, std::string_view page) { shell::ShowManualPage(owner, page, help); };
    return values;
  };
  shell::SetModuleOpener(ModuleWindow::Backup, [context](shell::LoginContext& login, win::Hwnd main) {
    OpenBackupWindow(context(login, main));
  });
  shell::SetModuleOpener(ModuleWindow::Transfer, [context](shell::LoginContext& login, win::Hwnd main) {
    OpenTransferWindow(context(login, main));
  });
  shell::SetModuleOpener(ModuleWindow::Cleanup, [context](shell::LoginContext& login, win::Hwnd main) {
    OpenCleanupWindow(context(login, main));
  });
  shell::SetModuleOpener(ModuleWindow::Repair, [context](shell::LoginContext& login, win::Hwnd main) {
    OpenRepairWindow(context(login, main));
  });
}

}  // namespace yj::maintenance
