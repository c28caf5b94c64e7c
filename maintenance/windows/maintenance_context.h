// What the maintenance windows share: the values their openers copy out of
// the login context, the single instance of each window, and the guard that
// keeps a restore or clean-up from running under another module's open
// window. Every maintenance window wears the main window's picture
// (shell::MainPictureLook of the main window's caption).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"
#include "shell/session/login_context.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"
#include "shell/session/session_rights.h"
#include "shell/windows/single_window.h"

namespace yj::maintenance {

struct MaintenanceContext {
  shell::PasswordMaterial passwords;
  win::Hwnd mainWindow;      // owner, source of the skin key
  std::string mainCaption;   // the main window's caption
  // The operator logged in, his group (分组) and the unit logged in (the
  // voucher clean-up's unit): every command of a maintenance window asks
  // whether the operator table still grants him its right there
  // (shell::MayRunNow), and a restore or an import whether it still grants
  // him 管理员权 (whose rights it may bring).
  shell::LoggedInOperator session;
  bool administrator = false;  // the rights of the login grant 管理员权 (a restore over a damaged pswd.edb)
  int editionCode = 21;
  // Help of a page of the manual (F1), as the main window gives it; empty
  // when the opener has no help to offer.
  std::function<void(win::Hwnd owner, std::string_view page)> showHelp;
};

MaintenanceContext MakeMaintenanceContext(const shell::LoginContext& context, win::Hwnd mainWindow);

using shell::QuestionIcon;

// Opens the one window of kind W (constructed from the context) owned by the
// main window, or brings the open one to the front.
template <class W>
void OpenMaintenanceWindow(const MaintenanceContext& context) {
  // Never deleted: a window still open when the message loop ends is left to
  // the end of the process, never destroyed after the window system has gone.
  static auto* slot = new shell::SingleWindow<W>();
  slot->Open([&context] {
    auto window = std::make_unique<W>(context);
    window->Form().Show(context.mainWindow);
    return window;
  });
}

// True while a window other than the main window, `own` and the windows they
// own stands open (a module window): restores and clean-ups refuse then.
bool OtherModuleWindowsOpen(win::Hwnd mainWindow, win::Hwnd own);
inline constexpr const char* OtherWindowsOpenText = "请先关闭其他模块的窗口，再进行本操作";

}  // namespace yj::maintenance
