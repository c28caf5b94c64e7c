// Interrupted saves: the roll-back at each opening of a folder and its
// message.
#include "shell/windows/interrupted_saves.h"

#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {

std::vector<std::string> SharedDataFolders() {
  std::vector<std::string> folders;
  // zdbf first: a restore cut short puts the data folders themselves back.
  for (const char* name : {"zdbf", "cdk", "hsk", "gzk", "rsk", "khk", "gyk", "spk", "xsk", "cgk", "tck", "jgk", "cwk", "dzk", "lsk"}) folders.push_back(fs::InProgramFolder(name));
  return folders;
}

std::vector<std::string> ContextFolders(const LoginContext& context) {
  std::vector<std::string> folders;
  if (!context.unitFolder.empty()) folders.push_back(context.unitFolder);
  for (const std::string* f :
       {&context.customerFolder, &context.personnelFolder, &context.payrollFolder, &context.commissionFolder}) {
    if (!f->empty()) folders.push_back(*f);
  }
  return folders;
}

Outcome RecoverInterruptedSaves(const std::vector<std::string>& folders) {
  bool undone = false;
  for (const std::string& folder : folders) {
    if (!store::HasInterruptedChange(folder)) continue;
    const store::ChangeRecovery r = store::RecoverInterruptedChanges(folder);
    if (!r.ok) {
      return Outcome::Failure("上次保存被中断，撤销未完成的修改失败（" + r.error + "）：" + folder, ErrorIcon);
    }
    undone = undone || r.rolledBack;
  }
  if (!undone) return Outcome::Success();
  return {true, std::string(store::InterruptedSaveUndoneText), InformationIcon};
}

void RecoverAndReport(win::Hwnd owner, const std::vector<std::string>& folders) {
  const Outcome r = RecoverInterruptedSaves(folders);
  if (r.message.empty()) return;
  uikit::ShowSkinMessageBox(owner, r.message, 0, "系统提示:", r.ok ? uikit::IconInformation : uikit::IconError);
}

}  // namespace yj::shell
