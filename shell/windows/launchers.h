// The module launchers of the main window. A launcher copies the values its
// module needs out of the login context (the module keeps its own copy, so a
// window already open keeps what it was given, but for a rename of the
// operator logged in, which it follows) and opens the module's window.
//
// The shell knows no module: each module connects its windows by installing
// openers (SetModuleOpener; an accounting window by its name,
// SetAccountingWindowOpener) in its one Install routine
// (vouchers::InstallVouchers, ledgers::InstallLedgers ...), which start-up
// (app/startup.cpp) calls once per module. A launcher that finds no opener
// (a program or a test that installs none) says plainly that the module is
// not available (a skinned message box) and opens nothing. Each launcher
// first tests the permission of its window's routine (GuardedRoutines,
// shell/session/guarded_routines.h) as the operator table stands at that
// moment (MayRunNow: a change made since the login, by this program or by
// hand, counts at once) and says "你没有操作权限" when it is not held, so
// every button and menu item that reaches a window is tested alike.
//
// The windows a launch leaves open (a modeless module window, with the
// context of the login it was opened under) are the login's, and so is
// every window shown after the login began: the launchers keep them, and
// the operator switch closes them all (CloseLoginWindows) before anyone
// else logs in, so no window acts for an operator who is gone. A module
// window left open is owned by the main window, so it stays in front of it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/books/accounting_context.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/login_context.h"

namespace yj::shell {

// The accounting windows: they share the accounting context and open
// modally without owner. The values are the system's window types 1..10.
enum class AccountingWindow {
  Vouchers = 1,           // 砚霁软件电子凭证
  AccountSummary = 2,     // 科目汇总表
  GeneralLedger = 3,      // 总分类账
  ChartOfAccounts = 4,    // 科目设置
  ThreeColumnLedger = 5,  // 三栏明细账
  MultiColumnLedger = 6,  // 多栏帐薄打印
  ReportManager = 7,      // 报表管理
  AuxiliaryReports = 8,   // 辅助报表
  ReportDesigner = 9,     // 报表编辑
  OpeningBalances = 10,   // 上年初始化
};

// Every accounting window, in the order of their types.
inline constexpr AccountingWindow AccountingWindows[] = {
    AccountingWindow::Vouchers,        AccountingWindow::AccountSummary,    AccountingWindow::GeneralLedger,
    AccountingWindow::ChartOfAccounts, AccountingWindow::ThreeColumnLedger, AccountingWindow::MultiColumnLedger,
    AccountingWindow::ReportManager,   AccountingWindow::AuxiliaryReports,  AccountingWindow::ReportDesigner,
    AccountingWindow::OpeningBalances};

// The caption of an accounting window ("砚霁软件电子凭证" ...).
std::string_view AccountingWindowCaption(AccountingWindow window);

// The other windows the main window opens, one per launcher below.
enum class ModuleWindow {
  Travel,
  Personnel,
  Payroll,
  Documents,
  Backup,
  Repair,
  Cleanup,
  Transfer,
  Permissions,
};

inline constexpr ModuleWindow ModuleWindows[] = {
    ModuleWindow::Travel,    ModuleWindow::Personnel, ModuleWindow::Payroll,
    ModuleWindow::Documents, ModuleWindow::Backup,    ModuleWindow::Repair,
    ModuleWindow::Cleanup,   ModuleWindow::Transfer,  ModuleWindow::Permissions};

// The guarded routine each window opens.
GuardedRoutine RoutineOf(AccountingWindow window);
GuardedRoutine RoutineOf(ModuleWindow module);

// An opener of a module window: gets its own copy of the login context and
// the main window (owner of the owned windows). Modal windows return when
// they close; for the permissions window the opener writes the permission
// lists the window left back into `context`.
using ModuleOpener = std::function<void(LoginContext& context, win::Hwnd mainWindow)>;
void SetModuleOpener(ModuleWindow module, ModuleOpener opener);
bool HasModuleOpener(ModuleWindow module);

// An opener of one accounting window: gets the accounting context that
// OpenAccountingWindow filled from the login context (its own copy) and the
// main window. Accounting windows are modal: the opener returns when the
// window closes.
using AccountingWindowOpener = std::function<void(AccountingContext& context, win::Hwnd mainWindow)>;
void SetAccountingWindowOpener(AccountingWindow window, AccountingWindowOpener opener);
bool HasAccountingWindowOpener(AccountingWindow window);

// The text of the not-available notice of a window:
// "“<caption>”模块尚未提供，敬请期待".
std::string ModuleNotAvailableText(std::string_view caption);

// The launchers. Each tests the operator's permission (the denial box owned
// by `mainWindow`), then hands the module a copy of the context; without an
// opener it shows the not-available notice owned by `mainWindow`.
// OpenAccountingWindow runs the window's opener on LoadAccountingContext of
// the login context.
void OpenAccountingWindow(const LoginContext& context, AccountingWindow window, win::Hwnd mainWindow);
void OpenTravelWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenPersonnelWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenPayrollWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenDocumentsWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenBackupWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenRepairWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenCleanupWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenTransferWindow(const LoginContext& context, win::Hwnd mainWindow);
// Modal; afterwards the context's permission lists, operator name, group and
// unit name are those the window left. A rename of the operator logged in is
// announced (shell::AnnounceOperatorRenamed), so the windows already open
// write under the new name.
void OpenPermissionsWindow(LoginContext& context, win::Hwnd mainWindow);

// A login begins: the windows there are now (the main window) are not its.
void BeginLoginWindows();
// The top-level windows of the current login that are still open, oldest
// first: those the launchers opened, and every window shown since the login
// began by whatever route (a preview a module window opened after its
// launch, a window it left without owner); a window another of them owns
// goes with its owner and is not listed.
std::vector<win::Hwnd> LoginWindows();
// Closes the login's windows, newest first, each through its own close
// (WM_CLOSE: a window may ask about its unsaved work, or refuse). False as
// soon as one stays open: it and the older ones are left open, and the
// login goes on. True when none is left.
bool CloseLoginWindows();

}  // namespace yj::shell
