// The main window: the first and last window of the program. Start() runs
// the start-up duties in their fixed order (single-instance guard, skin and
// dashboard, password material, start-up backup check, first-run setup,
// login, login context, account table, maximise to the work area);
// MayClose() asks before the program ends, closes the login's windows as
// 锁定 does (each may ask about its typed work and stay, which keeps the
// program open) and runs the shutdown backup; the
// destroyed window releases the single-instance event and ends the message
// loop.
//
// The duties that belong to other parts of the program (the login window,
// first-run setup, the automatic backups, opening the manual) come in as
// MainWindowServices, so that the program wires the real ones and tests
// script them. A missing login service refuses the login (nothing opens
// without a checked login).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/named_event.h"
#include "platform/win/win_types.h"
#include "shell/session/login.h"
#include "shell/session/login_context.h"
#include "shell/session/outcome.h"
#include "shell/session/program_identity.h"
#include "shell/session/table_key_ahead.h"
#include "shell/windows/dashboard.h"
#include "shell/windows/follow_table_saves.h"
#include "uikit/skin_window.h"

namespace yj::shell {

inline constexpr std::string_view MainWindowClass = "YjMainWindow";

// What the login window is asked for: at start-up (the window ends the
// program on 退出) or at an operator switch (with the operator's name).
struct LoginWindowRequest {
  bool atStartup = true;
  std::string operatorName;
  win::Hwnd mainWindow;
  PasswordMaterial passwords;
  std::string operatorDbPath;  // cdk\pswd.edb
};
// The successful login, or nullopt when the operator left with 退出.
using LoginRunner = std::function<std::optional<LoginResult>(const LoginWindowRequest&)>;

struct MainWindowServices {
  LoginRunner runLogin;
  // Work over many folders cut short last time (a demo database, a first
  // run), put back right after the interrupted saves, before anything reads
  // the data; its message, if any, is shown (with its icon). Failed, the
  // start ends there: the data wait for the next start to put them back,
  // and work done over them now would be lost then.
  std::function<Outcome()> recoverInterruptedWork;
  std::function<bool()> needsFirstRun;
  std::function<Outcome(const PasswordMaterial&)> runFirstRun;
  // The automatic backups; a failure is shown as a notice that blocks
  // neither the start-up nor the close.
  std::function<Outcome(const PasswordMaterial&)> startupBackupCheck;
  std::function<Outcome(const PasswordMaterial&)> shutdownBackup;
  // Opens a file with the desktop's viewer; false when it could not.
  std::function<bool(std::string_view path)> openWithViewer;
  // 检查并升级版本: hands a request to the updater; the manual missing:
  // the download window (modal) with the help page asked for.
  std::function<void(win::Hwnd mainWindow)> requestUpdate;
  std::function<void(win::Hwnd mainWindow, std::string_view page)> downloadManual;
  // The destroyed window ends the message loop (off in tests).
  bool quitOnDestroy = true;
  // The name of the single-instance event (tests give each run its own).
  std::string instanceName = std::string(ProgramTitle);
  // The database key's derivation, started by the program before anything
  // else (app/main.cpp); the main window starts one itself when none was
  // started, and holds it while it lives.
  TableKeyAhead tableKeyAhead;
};

// Returns 1 when another instance holds the event `title`, else creates it
// into `event` and returns 0.
int CheckSingleInstance(std::string_view title, win::EventHandle& event);

enum class StartupResult {
  Running,         // logged in, the main window shows
  SecondInstance,  // another instance runs; the window is gone
  LoginLeft,       // the operator left the login window: the program ends
  SetupFailed,     // first-run setup failed (its message was shown)
  RecoveryFailed,  // work cut short last time could not be put back (said): nobody may work until it is
};

// Help of `page` (a page name of the manual): a missing manual is said in
// the platform's plain box and then handed to services.downloadManual; an
// existing one opens with services.openWithViewer; one whose look failed is
// said with the reason, and nothing is downloaded over it.
void ShowManualPage(win::Hwnd owner, std::string_view page, const MainWindowServices& services);

class MainWindow {
 public:
  explicit MainWindow(MainWindowServices services);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  StartupResult Start();

  win::Hwnd Hwnd() const { return m_hwnd; }
  const LoginContext& Context() const { return m_context; }
  LoginContext& Context() { return m_context; }
  Dashboard& Controls() { return m_dashboard; }
  uikit::SkinWindow& Skin() { return m_skin; }
  const MainMenus& Menus() const { return m_menus; }

  // The may-close handler: false keeps the window open.
  void ReportBackup(const Outcome& outcome);
  void BuildSkinAndDashboard();
  bool MayClose();
  // The click routine and its dispatch.
  void Click(int controlId, uikit::ControlKind kind);
  void RunModuleButton(int n);
  void RunFunctionButton(int n);
  void RunTopButton(int n);
  void RunMenuItem(MenuItem item);
  // Pops up a menu at the mouse and runs the chosen item.
  void PopupMenu(MainMenu menu);
  // The four data-management items (1 数据备份, 2 数据修复, 3 数据清理,
  // 4 数据转移); their launchers test the permission.
  void CheckMaintenancePermission(int kind);
  void ShowHelpPage(std::string_view page);
  // The skin button: one of the six pictures of skin\bk picked at random,
  // shown and stored under the caption's key for the next start.
  void ChangeSkin();
  // The 锁定 button: close the windows opened under this login (a window
  // that stays open cancels the switch), hide, log in again, refresh the
  // context and labels.
  void SwitchOperator();

 private:
  void ApplyLoginResult(const LoginResult& login);
  void ShowLoginLabels();
  // The operator table or the unit table was put in place (an import, a
  // restore): the session's rights and the unit's name follow it.
  void FollowSessionTables();
  LoginWindowRequest MakeLoginRequest(bool atStartup) const;
  win::LRESULT OnMessage(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

  MainWindowServices m_services;
  win::Hwnd m_hwnd;
  win::EventHandle m_instanceEvent = 0;
  uikit::SkinWindow m_skin;
  Dashboard m_dashboard;
  MainMenus m_menus;
  LoginContext m_context;
  bool m_closing = false;
  // Follows the saves announced of pswd.edb and hsdw.edb (table_saves.h).
  FollowTableSaves m_sessionTables;
};

}  // namespace yj::shell
