// The module launchers of the main window. A launcher copies the values its
// module needs out of the login context (the module keeps its own copy, so a
// window already open keeps what it was given) and opens the module's window.
//
// The shell knows no module: each module connects its windows by installing
// openers (SetModuleOpener; an accounting window by its type,
// SetAccountingWindowOpener), all of them at start-up from app/startup.cpp,
// where every window the main window opens has its opener. A launcher that
// finds no opener (a program or a test that installs none) says plainly that
// the module is not available (a skinned message box) and opens nothing; the
// permission test stays with the caller either way.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"
#include "shell/accounting_context.h"
#include "shell/login_context.h"

namespace yj::shell {

// The windows the main window opens. The accounting types are those of
// OpenAccountingWindow (1 vouchers ... 10 opening balances).
enum class ModuleWindow {
  Accounting,
  Travel,
  Personnel,
  Payroll,
  Documents,
  Backup,
  Repair,
  Cleanup,
  Transfer,
  Permissions,
  Units,
};

// The caption of an accounting window type 1..10 ("砚霁软件电子凭证" ...);
// empty for any other type.
std::string_view AccountingWindowCaption(int type);

// An opener of a module window: gets its own copy of the login context, the
// accounting type (0 for the other modules) and the main window (owner of
// the owned windows). Modal windows return when they close; for the
// permissions window the opener writes the permission lists the window left
// back into `context`.
using ModuleOpener = std::function<void(LoginContext& context, int type, win::Hwnd mainWindow)>;
void SetModuleOpener(ModuleWindow module, ModuleOpener opener);
bool HasModuleOpener(ModuleWindow module);

// An opener of one accounting window type (1..10): gets the accounting
// context that OpenAccountingWindow filled from the login context (its own
// copy) and the main window. Accounting windows are modal: the opener
// returns when the window closes. A type without an opener keeps the
// not-available notice.
using AccountingWindowOpener = std::function<void(AccountingContext& context, win::Hwnd mainWindow)>;
void SetAccountingWindowOpener(int type, AccountingWindowOpener opener);
bool HasAccountingWindowOpener(int type);

// The text of the not-available notice of a window:
// "“<caption>”模块尚未提供，敬请期待".
std::string ModuleNotAvailableText(std::string_view caption);

// The launchers. Each hands the module a copy of the context; without an
// opener it shows the not-available notice owned by `mainWindow`.
// OpenAccountingWindow runs the type's opener on LoadAccountingContext of
// the login context; a type without one falls back to the opener of
// ModuleWindow::Accounting, then to the notice.
void OpenAccountingWindow(const LoginContext& context, int type, win::Hwnd mainWindow);
void OpenTravelWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenPersonnelWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenPayrollWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenDocumentsWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenBackupWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenRepairWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenCleanupWindow(const LoginContext& context, win::Hwnd mainWindow);
void OpenTransferWindow(const LoginContext& context, win::Hwnd mainWindow);
// Modal; afterwards the context's permission lists are those the window
// left.
void OpenPermissionsWindow(LoginContext& context, win::Hwnd mainWindow);
void OpenUnitsWindow(const LoginContext& context, win::Hwnd mainWindow);

}  // namespace yj::shell
