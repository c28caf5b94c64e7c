// Interrupted saves: the roll-back at each opening of a folder.
#include "shell/books/save_recovery.h"

#include "platform/fs/contained_path.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/record_file.h"
#include "platform/store/change_set.h"
#include "platform/store/table_files.h"
#include "shell/books/book_tables.h"

namespace yj::shell {

std::vector<std::string> SharedDataFolders() {
  // The program folder first: a restore or a unit's recode cut short puts
  // the data folders themselves back. ftk: 删行 renumbers its scratch
  // tables as one change.
  std::vector<std::string> folders{fs::ProgramFolder()};
  for (const char* name : {"zdbf", "cdk", "hsk", "gzk", "rsk", "khk", "gyk", "spk", "xsk", "cgk", "tck", "jgk", "cwk",
                           "dzk", "lsk", "ftk"})
    folders.push_back(fs::InProgramFolder(name));
  return folders;
}

fs::Listing StartupRecoveryFolders() {
  std::vector<std::string> folders = SharedDataFolders();
  const std::string units = fs::InProgramFolder("hsk");
  const fs::Listing unitFolders = fs::ListFolders(units);
  if (unitFolders.Failed()) return unitFolders;
  for (const std::string& name : unitFolders.Names()) folders.push_back(fs::JoinPath(units, name));
  return fs::Listing::Of(std::move(folders));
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

std::string SetAsideJournalText(std::string_view folder, std::string_view why, const std::vector<std::string>& files) {
  std::string named;
  for (const std::string& file : files) named += (named.empty() ? "" : "、") + file;
  return "上次保存没有完成，它的表可能只写入了一半" + (named.empty() ? std::string() : "：" + named) +
         "。它的修改日志不能在此撤销（" + std::string(why) +
         "），没有据此改动任何文件，已改名为 change.ecs.refused。请从备份恢复（数据备份与恢复 → "
         "从中恢复），或逐一核对这些表的数据；处理之后删除 "
         "change.ecs.refused，自动备份才会继续：" +
         fs::ShownPath(folder);
}

fs::Listing FoldersWithSetAsideSaves(const std::vector<std::string>& folders) {
  std::vector<std::string> found;
  for (const std::string& folder : folders) {
    const fs::Look look = store::LookForSetAsideChange(folder);
    if (look.Failed()) return fs::Listing::Refused(look.Why());
    if (look.There()) found.push_back(folder);
  }
  return fs::Listing::Of(std::move(found));
}

Outcome RecoverInterruptedSaves(const std::vector<std::string>& folders) {
  bool undone = false;
  std::vector<std::string> failed, refused;
  for (const std::string& folder : folders) {
    if (!store::HasInterruptedChange(folder)) continue;
    const store::ChangeRecovery r = store::RecoverInterruptedChanges(folder);
    if (!r) {
      // What it undid before it stopped is not said as undone: the journal
      // stays and the change is still half made.
      failed.push_back("上次保存被中断，撤销未完成的修改失败（" + r.error() + "）：" + fs::ShownPath(folder));
      continue;
    }
    if (r->refused) refused.push_back(SetAsideJournalText(folder, r->refusal, r->files));
    undone = undone || r->rolledBack;
  }
  std::vector<std::string> lines;
  if (undone) lines.emplace_back(store::InterruptedSaveUndoneText);
  lines.insert(lines.end(), refused.begin(), refused.end());
  lines.insert(lines.end(), failed.begin(), failed.end());
  if (lines.empty()) return Outcome::Success();
  std::string message;
  for (const std::string& line : lines) message += (message.empty() ? "" : "\n") + line;
  if (!failed.empty()) return Outcome::Failure(message, ErrorIcon);
  return {true, message, refused.empty() ? InformationIcon : WarningIcon};
}

Outcome RecoverInterruptedSaves(const fs::Listing& folders) {
  if (folders.Failed()) return Outcome::Failure("不能确认上次保存是否都已完成（" + folders.Why() + "）", ErrorIcon);
  return RecoverInterruptedSaves(folders.Names());
}

std::vector<std::string> RemoveInterruptedWriteLeftovers() {
  const std::string program = fs::ProgramFolder();
  // The program folder's own files (its settings files are written whole
  // there), then only the folders the program owns, each through: a folder
  // a user keeps under the program folder is never walked.
  std::vector<std::string> removed;
  // Tidying only: a listing that fails leaves its leftovers for a later
  // start.
  for (const std::string& name : fs::ListFiles(program).Names()) {
    const std::string path = fs::JoinPath(program, name);
    if (fs::IsWriteTemporaryName(name) && fs::DeleteFile(path)) removed.push_back(path);
  }
  // A look at the owned folders that fails sweeps none of them: what they
  // hold stays for a later start, never a folder skipped as not there.
  for (const std::string& folder : fs::OwnedFoldersOnDisk().Names()) {
    for (std::string& path : fs::RemoveWriteTemporaries(folder)) removed.push_back(std::move(path));
    for (std::string& path : store::RemoveUnneededWorkFiles(folder)) removed.push_back(std::move(path));
  }
  // The work tables of the runs before (print and query tables, a
  // recalculation's work table), which no change takes back: reached
  // without a link, and only when seen.
  if (const fs::Contained work = fs::PathInsideProgramFolder(fs::JoinPath(ScratchFolderName, WorkTableFolderName));
      work.Inside() && fs::FolderExists(work.Path()).There() && fs::DeleteFolder(work.Path()))
    removed.push_back(work.Path());
  // The work folders of changes journalled in the program folder: while a
  // journal there is to be undone or was set aside, they may be its way
  // back, and stay.
  if (store::HasInterruptedChange(program) || store::HasSetAsideChange(program)) return removed;
  // The clean-up store's new copy half made (its swap never journalled) or
  // its old copy once the swap was kept; a unit's books half made in the
  // work folder of an addition that never took them in.
  // Each is reached without a link (a link at lsk or at the work folder
  // itself leads out of the program folder, and is left alone).
  // The older store a demo database set aside stays while its mark stands
  // (or cannot be told): the put-back of that load takes it back into qlk.
  const bool demoUnfinished = !fs::RecordFilePresence(fs::InProgramFolder(fs::DemoDatabaseMarkName)).Absent();
  for (const std::string& work :
       {std::string(fs::CleanupStoreNewFolderName), std::string(fs::CleanupStoreOldFolderName),
        fs::JoinPath(fs::ScratchFolderName, "dwxj")}) {
    if (demoUnfinished && work == fs::CleanupStoreOldFolderName) continue;
    const fs::Contained path = fs::PathInsideProgramFolder(work);
    // Deleted only when seen: one whose look failed stays for a later start.
    if (path.Inside() && fs::FolderExists(path.Path()).There() && fs::DeleteFolder(path.Path()))
      removed.push_back(path.Path());
  }
  return removed;
}

Outcome RecoverAtStartup() {
  const Outcome recovered = RecoverInterruptedSaves(StartupRecoveryFolders());
  (void)RemoveInterruptedWriteLeftovers();
  return recovered;
}

}  // namespace yj::shell
