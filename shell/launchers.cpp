// The module launchers: copies of the login context handed to the module
// openers, and the not-available notice for modules without one.
#include "shell/launchers.h"

#include <array>
#include <map>

#include "platform/fs/fs.h"
#include "shell/interrupted_saves.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {

namespace {

// A function-local static is built on first use, so openers installed during start-up never meet
// an unconstructed map; there is one opener per module, and a later one replaces it.
std::map<ModuleWindow, ModuleOpener>& Openers() {
  static std::map<ModuleWindow, ModuleOpener> openers;
  return openers;
}

// Runs the module's opener on a copy of the context, or says that no opener
// is installed.
void Launch(ModuleWindow module, const LoginContext& context, int type, win::Hwnd mainWindow,
            std::string_view caption) {
  auto found = Openers().find(module);
  // An entry holding an empty function counts as no opener, as in HasModuleOpener.
  if (found == Openers().end() || !found->second) {
    uikit::ShowSkinMessageBox(mainWindow, ModuleNotAvailableText(caption), 0, "系统提示:", uikit::IconInformation);
    return;
  }
  // RecoverAndReport runs on the context's folders before the module opens, and only when an
  // opener exists.
  RecoverAndReport(mainWindow, ContextFolders(context));
  // The opener gets a copy, so whatever it changes never reaches the caller's context.
  LoginContext copy = context;
  found->second(copy, type, mainWindow);
}

std::map<int, AccountingWindowOpener>& AccountingOpeners() {
  static std::map<int, AccountingWindowOpener> openers;
  return openers;
}

}  // namespace

// Keyed by type; setting a type again replaces its opener, and setting an empty function makes
// HasAccountingWindowOpener false for that type.
void SetAccountingWindowOpener(int type, AccountingWindowOpener opener) {
  AccountingOpeners()[type] = std::move(opener);
}

bool HasAccountingWindowOpener(int type) {
  auto found = AccountingOpeners().find(type);
  return found != AccountingOpeners().end() && found->second;
}

std::string_view AccountingWindowCaption(int type) {
  static constexpr std::array<std::string_view, 10> Captions = {
      "砚霁软件电子凭证", "科目汇总表", "总分类账", "科目设置", "三栏明细账",
      "多栏帐薄打印",     "报表管理",   "辅助报表", "报表编辑", "上年初始化"};
  // Type 3 gives Captions[2], "总分类账"; 0 or 11 give an empty view, which OpenAccountingWindow takes
  // as no such window.
  if (type < 1 || type > int(Captions.size())) return {};
  return Captions[std::size_t(type - 1)];
}

void SetModuleOpener(ModuleWindow module, ModuleOpener opener) { Openers()[module] = std::move(opener); }

bool HasModuleOpener(ModuleWindow module) {
  auto found = Openers().find(module);
  return found != Openers().end() && found->second;
}

std::string ModuleNotAvailableText(std::string_view caption) {
  return "“" + std::string(caption) + "”模块尚未提供，敬请期待";
}

// A type with no caption does nothing, not even the notice. A type with its own opener gets the
// loaded accounting context. Any other type falls back to Launch with the Accounting module opener
// and the type's caption.
void OpenAccountingWindow(const LoginContext& context, int type, win::Hwnd mainWindow) {
  const std::string_view caption = AccountingWindowCaption(type);
  if (caption.empty()) return;  // no such window type
  auto found = AccountingOpeners().find(type);
  if (found != AccountingOpeners().end() && found->second) {
    RecoverAndReport(mainWindow, ContextFolders(context));
    AccountingContext accounting = LoadAccountingContext(context, type);
    AccountingWindowOpener opener = found->second;  // the opener may replace itself
    // Calling the local copy keeps the function alive even if running it replaces the map entry.
    opener(accounting, mainWindow);
    return;
  }
  Launch(ModuleWindow::Accounting, context, type, mainWindow, caption);
}

void OpenTravelWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Travel, context, 0, mainWindow, "差旅费专项管理");
}

void OpenPersonnelWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Personnel, context, 0, mainWindow, "花名册");
}

void OpenPayrollWindow(const LoginContext& context, win::Hwnd mainWindow) {
  // The wage window keeps its working copies in lsk.
  fs::CreateFolder(fs::InProgramFolder("lsk"));
  Launch(ModuleWindow::Payroll, context, 0, mainWindow, "砚霁工资管理");
}

void OpenDocumentsWindow(const LoginContext& context, win::Hwnd mainWindow) {
  // As for the wage window, lsk is made before the opener runs.
  fs::CreateFolder(fs::InProgramFolder("lsk"));
  Launch(ModuleWindow::Documents, context, 0, mainWindow, "财务单据");
}

void OpenBackupWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Backup, context, 0, mainWindow, "数据备份与恢复");
}

void OpenRepairWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Repair, context, 0, mainWindow, "数据修复");
}

void OpenCleanupWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Cleanup, context, 0, mainWindow, "数据清理");
}

void OpenTransferWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Transfer, context, 0, mainWindow, "数据转移");
}

// Not through Launch: it writes back into the caller's context and does not call RecoverAndReport.
void OpenPermissionsWindow(LoginContext& context, win::Hwnd mainWindow) {
  auto found = Openers().find(ModuleWindow::Permissions);
  if (found == Openers().end() || !found->second) {
    uikit::ShowSkinMessageBox(mainWindow, ModuleNotAvailableText("操作员与权限"), 0, "系统提示:",
                              uikit::IconInformation);
    return;
  }
  LoginContext copy = context;
  found->second(copy, 0, mainWindow);
  // Only the permission lists come back; any other change the opener made to the copy is dropped.
  context.permissions = copy.permissions;
}

void OpenUnitsWindow(const LoginContext& context, win::Hwnd mainWindow) {
  Launch(ModuleWindow::Units, context, 0, mainWindow, "核算单位");
}

}  // namespace yj::shell
