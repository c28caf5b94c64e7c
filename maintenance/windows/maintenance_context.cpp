// The maintenance windows' shared values. See maintenance_context.h.
#include "maintenance/windows/maintenance_context.h"

#include "platform/win/window.h"
#include "shell/session/permissions.h"
#include "shell/session/program_identity.h"

namespace yj::maintenance {

// Copies the login's passwords, operator, edition and administrator right into a value of its own;
// the caption falls back to the program title when the handle is not a live window.
MaintenanceContext MakeMaintenanceContext(const shell::LoginContext& context, win::Hwnd mainWindow) {
  MaintenanceContext values;
  values.passwords = context.passwords;
  values.mainWindow = mainWindow;
  values.mainCaption = win::IsWindow(mainWindow) ? win::GetWindowText(mainWindow) : std::string(shell::ProgramTitle);
  values.session = shell::SessionOperatorOf(context);
  values.administrator = shell::CheckPermission(context.permissions, shell::Permission::Administrator);
  values.editionCode = context.editionCode;
  return values;
}

// Returns true at the first top-level window that is visible, is neither the main window nor
// `own`, is not owned by `own` and has a caption; captionless windows never count.
bool OtherModuleWindowsOpen(win::Hwnd mainWindow, win::Hwnd own) {
  for (win::Hwnd window : win::GetTopLevelWindows()) {
    if (window == mainWindow || window == own || !win::IsWindowVisible(window)) continue;
    const win::Hwnd owner = win::GetOwner(window);
    if (owner == own) continue;  // its own message boxes
    if (win::GetWindowText(window).empty()) continue;
    return true;
  }
  return false;
}

}  // namespace yj::maintenance
