// The maintenance windows' shared values and skin. See maintenance_context.h.
#include "maintenance/maintenance_context.h"

#include "platform/forms/form.h"
#include "platform/win/window.h"
#include "shell/login_window_skin.h"
#include "shell/program_identity.h"
#include "uikit/colors.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::maintenance {

MaintenanceContext MakeMaintenanceContext(const shell::LoginContext& context, win::Hwnd mainWindow) {
  MaintenanceContext values;
  values.passwords = context.passwords;
  values.mainWindow = mainWindow;
  // A handle that is no live window falls back to the program title, so the skin picture is still
  // looked up by a caption.
  values.mainCaption = win::IsWindow(mainWindow) ? win::GetWindowText(mainWindow) : std::string(shell::ProgramTitle);
  values.unitCode = context.unitCode;
  values.editionCode = context.editionCode;
  return values;
}

void SkinMaintenanceWindow(forms::Form& form, uikit::SkinWindow& skin, const std::string& mainCaption, int width,
                           int height) {
  uikit::InitUiToolkit();
  uikit::SkinSettings settings;
  settings.picture = shell::MainSkinPicture(mainCaption, width, height);
  settings.themeColor = uikit::White;
  settings.captionFlags = uikit::CaptionClose;
  settings.fixedSize = true;
  settings.cornerRadius = 0;
  skin.ApplySkin(form.Handle(), settings);
}

// Scans every top-level window and skips the main window, `own`, hidden and untitled windows, and
// those `own` owns; any other window counts. Windows owned by the main window are not skipped, so
// an open module window blocks.
bool OtherModuleWindowsOpen(win::Hwnd mainWindow, win::Hwnd own) {
  for (win::Hwnd window : win::GetTopLevelWindows()) {
    if (window == mainWindow || window == own || !win::IsWindowVisible(window)) continue;
    const win::Hwnd owner = win::GetOwner(window);
    if (owner == own) continue;  // its own message boxes
    // Untitled windows are skipped, so only captioned windows count.
    if (win::GetWindowText(window).empty()) continue;
    return true;
  }
  return false;
}

}  // namespace yj::maintenance
