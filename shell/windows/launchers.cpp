// The module launchers: copies of the login context handed to the module
// openers, and the not-available notice for modules without one.
#include "shell/windows/launchers.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/interrupted_saves.h"
#include "shell/windows/routine_guard.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {

namespace {

std::map<ModuleWindow, ModuleOpener>& Openers() {
  static std::map<ModuleWindow, ModuleOpener> openers;
  return openers;
}

std::map<AccountingWindow, AccountingWindowOpener>& AccountingOpeners() {
  static std::map<AccountingWindow, AccountingWindowOpener> openers;
  return openers;
}

// The windows launched under the current login, oldest first.
std::vector<win::Hwnd>& Launched() {
  static std::vector<win::Hwnd> windows;
  return windows;
}

// The top-level windows there were when the login began (the main window
// among them); none is known before BeginLoginWindows.
std::optional<std::vector<win::Hwnd>>& LoginBaseline() {
  static std::optional<std::vector<win::Hwnd>> baseline;
  return baseline;
}

bool Holds(const std::vector<win::Hwnd>& windows, win::Hwnd window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void ForgetClosedWindows() {
  std::erase_if(Launched(), [](win::Hwnd window) { return !win::IsWindow(window); });
}

// Runs an opener and keeps the windows it left open: the top-level windows
// that were not there before it ran, but for those one of them owns (they
// close with their owner). A modal window has closed when its opener
// returns, so it leaves none. A window the opener shows without an owner is
// owned by the main window from its first showing, so it stays in front of
// it and is never hidden and shown again for it (also when a box of its
// opening was answered meanwhile); one left open unshown is owned from then
// on.
template <class Open>
void KeepWindowsLeftOpen(win::Hwnd mainWindow, Open&& open) {
  const std::vector<win::Hwnd> before = win::GetTopLevelWindows();
  {
    std::optional<win::NewWindowsOwner> owner;
    if (mainWindow && win::IsWindow(mainWindow)) owner.emplace(mainWindow);
    std::forward<Open>(open)();
  }
  std::vector<win::Hwnd> opened;
  for (const win::Hwnd window : win::GetTopLevelWindows()) {
    if (std::find(before.begin(), before.end(), window) == before.end()) opened.push_back(window);
  }
  ForgetClosedWindows();
  for (const win::Hwnd window : opened) {
    const win::Hwnd owner = win::GetOwner(window);
    if (owner && Holds(opened, owner)) continue;
    if (!owner && mainWindow && win::IsWindow(mainWindow) && window != mainWindow)
      win::SetWindowLong(window, win::GWL_HWNDPARENT, std::intptr_t(mainWindow.value));
    if (!Holds(Launched(), window)) Launched().push_back(window);
  }
}

// The caption the not-available notice names.
std::string_view ModuleWindowCaption(ModuleWindow module) {
  switch (module) {
    case ModuleWindow::Travel: return "差旅费专项管理";
    case ModuleWindow::Personnel: return "花名册";
    case ModuleWindow::Payroll: return "砚霁工资管理";
    case ModuleWindow::Documents: return "财务单据";
    case ModuleWindow::Backup: return "数据备份与恢复";
    case ModuleWindow::Repair: return "数据修复";
    case ModuleWindow::Cleanup: return "数据清理";
    case ModuleWindow::Transfer: return "数据转移";
    case ModuleWindow::Permissions: return "操作员与权限";
  }
  return {};
}

void SayNotAvailable(win::Hwnd mainWindow, std::string_view caption) {
  uikit::ShowSkinMessageBox(mainWindow, ModuleNotAvailableText(caption), 0, "系统提示:", uikit::IconInformation);
}

// The module's opener, or an empty one.
ModuleOpener FindOpener(ModuleWindow module) {
  auto found = Openers().find(module);
  return found == Openers().end() ? ModuleOpener{} : found->second;
}

// Runs the module's opener on a copy of the context, or says that no opener
// is installed.
void Launch(ModuleWindow module, const LoginContext& context, win::Hwnd mainWindow) {
  if (!MayRunNow(SessionOperatorOf(context), RoutineOf(module), mainWindow)) return;
  const ModuleOpener opener = FindOpener(module);  // the opener may replace itself
  if (!opener) {
    SayNotAvailable(mainWindow, ModuleWindowCaption(module));
    return;
  }
  if (!RecoverAndReport(mainWindow, ContextFolders(context))) return;
  LoginContext copy = context;
  KeepWindowsLeftOpen(mainWindow, [&] { opener(copy, mainWindow); });
}

}  // namespace

std::string_view AccountingWindowCaption(AccountingWindow window) {
  switch (window) {
    case AccountingWindow::Vouchers: return "砚霁软件电子凭证";
    case AccountingWindow::AccountSummary: return "科目汇总表";
    case AccountingWindow::GeneralLedger: return "总分类账";
    case AccountingWindow::ChartOfAccounts: return "科目设置";
    case AccountingWindow::ThreeColumnLedger: return "三栏明细账";
    case AccountingWindow::MultiColumnLedger: return "多栏帐薄打印";
    case AccountingWindow::ReportManager: return "报表管理";
    case AccountingWindow::AuxiliaryReports: return "辅助报表";
    case AccountingWindow::ReportDesigner: return "报表编辑";
    case AccountingWindow::OpeningBalances: return "上年初始化";
  }
  return {};
}

GuardedRoutine RoutineOf(AccountingWindow window) {
  switch (window) {
    case AccountingWindow::Vouchers: return GuardedRoutine::Vouchers;
    case AccountingWindow::AccountSummary: return GuardedRoutine::AccountSummary;
    case AccountingWindow::GeneralLedger: return GuardedRoutine::GeneralLedger;
    case AccountingWindow::ChartOfAccounts: return GuardedRoutine::ChartOfAccounts;
    case AccountingWindow::ThreeColumnLedger: return GuardedRoutine::ThreeColumnLedger;
    case AccountingWindow::MultiColumnLedger: return GuardedRoutine::MultiColumnLedger;
    case AccountingWindow::ReportManager: return GuardedRoutine::ReportManager;
    case AccountingWindow::AuxiliaryReports: return GuardedRoutine::AuxiliaryReports;
    case AccountingWindow::ReportDesigner: return GuardedRoutine::ReportDesigner;
    case AccountingWindow::OpeningBalances: return GuardedRoutine::OpeningBalances;
  }
  return GuardedRoutine::OperatorAdministration;  // unreachable: the strictest
}

GuardedRoutine RoutineOf(ModuleWindow module) {
  switch (module) {
    case ModuleWindow::Travel: return GuardedRoutine::Travel;
    case ModuleWindow::Personnel: return GuardedRoutine::Personnel;
    case ModuleWindow::Payroll: return GuardedRoutine::Payroll;
    case ModuleWindow::Documents: return GuardedRoutine::Documents;
    case ModuleWindow::Backup: return GuardedRoutine::Backup;
    case ModuleWindow::Repair: return GuardedRoutine::Repair;
    case ModuleWindow::Cleanup: return GuardedRoutine::Cleanup;
    case ModuleWindow::Transfer: return GuardedRoutine::Transfer;
    case ModuleWindow::Permissions: return GuardedRoutine::OperatorAdministration;
  }
  return GuardedRoutine::OperatorAdministration;  // unreachable: the strictest
}

void SetAccountingWindowOpener(AccountingWindow window, AccountingWindowOpener opener) {
  AccountingOpeners()[window] = std::move(opener);
}

bool HasAccountingWindowOpener(AccountingWindow window) {
  auto found = AccountingOpeners().find(window);
  return found != AccountingOpeners().end() && found->second;
}

void SetModuleOpener(ModuleWindow module, ModuleOpener opener) { Openers()[module] = std::move(opener); }

bool HasModuleOpener(ModuleWindow module) { return bool(FindOpener(module)); }

std::string ModuleNotAvailableText(std::string_view caption) {
  return "“" + std::string(caption) + "”模块尚未提供，敬请期待";
}

void OpenAccountingWindow(const LoginContext& context, AccountingWindow window, win::Hwnd mainWindow) {
  if (!MayRunNow(SessionOperatorOf(context), RoutineOf(window), mainWindow)) return;
  auto found = AccountingOpeners().find(window);
  if (found == AccountingOpeners().end() || !found->second) {
    SayNotAvailable(mainWindow, AccountingWindowCaption(window));
    return;
  }
  if (!RecoverAndReport(mainWindow, ContextFolders(context))) return;
  AccountingContext accounting = LoadAccountingContext(context);
  AccountingWindowOpener opener = found->second;  // the opener may replace itself
  KeepWindowsLeftOpen(mainWindow, [&] { opener(accounting, mainWindow); });
}

void OpenTravelWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Travel, context, mainWindow);
}

void OpenPersonnelWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Personnel, context, mainWindow);
}

void OpenPayrollWindow(const LoginContext& context, win::Hwnd mainWindow) {
  // The wage window keeps its working copies in lsk.
  fs::CreateFolder(ScratchFolderPath());
  Launch(ModuleWindow::Payroll, context, mainWindow);
}

void OpenDocumentsWindow(const LoginContext& context, win::Hwnd mainWindow) {
  fs::CreateFolder(ScratchFolderPath());
  Launch(ModuleWindow::Documents, context, mainWindow);
}

void OpenBackupWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Backup, context, mainWindow);
}

void OpenRepairWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Repair, context, mainWindow);
}

void OpenCleanupWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Cleanup, context, mainWindow);
}

void OpenTransferWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Transfer, context, mainWindow);
}

void OpenPermissionsWindow(LoginContext& context, win::Hwnd mainWindow) {
  if (!MayRunNow(SessionOperatorOf(context), RoutineOf(ModuleWindow::Permissions), mainWindow)) return;
  const ModuleOpener opener = FindOpener(ModuleWindow::Permissions);
  if (!opener) {
    SayNotAvailable(mainWindow, ModuleWindowCaption(ModuleWindow::Permissions));
    return;
  }
  LoginContext copy = context;
  KeepWindowsLeftOpen(mainWindow, [&] { opener(copy, mainWindow); });
  // The window may have renamed the operator logged in, or his group; the
  // windows already open write under his new name too.
  context.permissions = copy.permissions;
  const std::string oldName = std::exchange(context.operatorName, copy.operatorName);
  context.groupName = copy.groupName;
  // 设置核算单位, opened from it, may have renamed the unit logged in.
  context.unitName = copy.unitName;
  context.organizationName = copy.organizationName;
  AnnounceOperatorRenamed(oldName, context.operatorName);
}

void BeginLoginWindows() {
  Launched().clear();
  LoginBaseline() = win::GetTopLevelWindows();
}

std::vector<win::Hwnd> LoginWindows() {
  ForgetClosedWindows();
  std::vector<win::Hwnd> windows;
  for (const win::Hwnd window : win::GetTopLevelWindows()) {  // oldest first
    const bool since = LoginBaseline() && !Holds(*LoginBaseline(), window) && win::IsWindowVisible(window);
    if (since || Holds(Launched(), window)) windows.push_back(window);
  }
  // A window owned by another of them goes with its owner.
  std::vector<win::Hwnd> unowned;
  for (const win::Hwnd window : windows) {
    bool owned = false;
    for (win::Hwnd owner = win::GetOwner(window); owner && !owned; owner = win::GetOwner(owner))
      owned = Holds(windows, owner);
    if (!owned) unowned.push_back(window);
  }
  return unowned;
}

bool CloseLoginWindows() {
  for (std::vector<win::Hwnd> open = LoginWindows(); !open.empty(); open = LoginWindows()) {
    const win::Hwnd newest = open.back();
    win::SendMessage(newest, win::WM_CLOSE, 0, 0);
    if (win::IsWindow(newest)) return false;
  }
  return true;
}

}  // namespace yj::shell
