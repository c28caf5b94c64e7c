// What the maintenance windows share: the values their openers copy out of
// the login context, their common skin (the main window's picture, white
// theme, close button only, square corners), the single instance of each
// window, and the guard that keeps a restore or clean-up from running under
// another module's open window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"
#include "shell/login_context.h"
#include "shell/password_material.h"

namespace yj::forms {
class Form;
}
namespace yj::uikit {
class SkinWindow;
}

namespace yj::maintenance {

struct MaintenanceContext {
  shell::PasswordMaterial passwords;
  win::Hwnd mainWindow;      // owner, source of the skin key
  std::string mainCaption;   // the main window's caption
  std::string unitCode;      // the unit logged in (the voucher clean-up)
  int editionCode = 21;
  // Help of a page of the manual (F1), as the main window gives it; empty
  // when the opener has no help to offer.
  std::function<void(win::Hwnd owner, std::string_view page)> showHelp;
};

MaintenanceContext MakeMaintenanceContext(const shell::LoginContext& context, win::Hwnd mainWindow);

// Skins `form` (width x height) as every maintenance window.
void SkinMaintenanceWindow(forms::Form& form, uikit::SkinWindow& skin, const std::string& mainCaption, int width,
                           int height);

// True while a window other than the main window, `own` and the windows they
// own stands open (a module window): restores and clean-ups refuse then.
bool OtherModuleWindowsOpen(win::Hwnd mainWindow, win::Hwnd own);
inline constexpr const char* OtherWindowsOpenText = "请先关闭其他模块的窗口，再进行本操作";

}  // namespace yj::maintenance
