// The maintenance windows' openers. See maintenance_openers.h.
#include "maintenance/maintenance_openers.h"

#include "maintenance/backup_window.h"
#include "maintenance/cleanup_window.h"
#include "maintenance/manual_download.h"
#include "maintenance/manual_download_window.h"
#include "maintenance/repair_window.h"
#include "maintenance/transfer_window.h"
#include "platform/win/window.h"
#include "shell/launchers.h"
#include "shell/main_window.h"
#include "uikit/skin_message_box.h"

namespace yj::maintenance {

void InstallMaintenanceOpeners(shell::MainWindowServices& services) {
  using shell::ModuleWindow;
  // Each opener ignores its int argument and builds a fresh MaintenanceContext when the window
  // opens, so the window sees the login context as it is then.
  shell::SetModuleOpener(ModuleWindow::Backup, [](shell::LoginContext& context, int, win::Hwnd main) {
    OpenBackupWindow(MakeMaintenanceContext(context, main));
  });
  shell::SetModuleOpener(ModuleWindow::Transfer, [](shell::LoginContext& context, int, win::Hwnd main) {
    OpenTransferWindow(MakeMaintenanceContext(context, main));
  });
  shell::SetModuleOpener(ModuleWindow::Cleanup, [](shell::LoginContext& context, int, win::Hwnd main) {
    OpenCleanupWindow(MakeMaintenanceContext(context, main));
  });
  shell::SetModuleOpener(ModuleWindow::Repair, [](shell::LoginContext& context, int, win::Hwnd main) {
    OpenRepairWindow(MakeMaintenanceContext(context, main));
  });
  // Only a failed request is shown, as a skinned message box over the main window; a started
  // updater shows nothing here.
  services.requestUpdate = [](win::Hwnd main) {
    const shell::Outcome outcome = RequestOnlineUpdate(shell::ProgramTitle, shell::ProgramVersion);
    if (!outcome.ok) uikit::ShowSkinMessageBox(main, outcome.message, 0, uikit::DefaultMessageBoxTitle, outcome.icon);
  };
  // The viewer is captured by value at install time, so a later change to services.openWithViewer
  // does not reach the manual download.
  auto viewer = services.openWithViewer;
  services.downloadManual = [viewer](win::Hwnd main, std::string_view page) {
    ManualWindowValues values;
    // The same caption fallback as MakeMaintenanceContext, so the manual window's skin follows the
    // main window's.
    values.mainCaption = win::IsWindow(main) ? win::GetWindowText(main) : std::string(shell::ProgramTitle);
    values.helpPage = std::string(page);
    values.openViewer = viewer;
    RunManualDownloadWindow(values);
  };
}

}  // namespace yj::maintenance
