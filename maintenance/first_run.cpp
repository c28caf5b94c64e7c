// First-run setup.
#include "maintenance/first_run.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/default_chart.h"
#include "maintenance/demo_personnel.h"
#include "platform/cipher/password_hash.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "samplebooks/pristine_tree.h"
#include "samplebooks/sample_dates.h"
#include "samplebooks/table_writer.h"
#include "shell/books/book_tables.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/default_operator.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"

namespace yj::maintenance {

namespace {

std::string SystemFolder() { return fs::InProgramFolder(shell::SystemFolderName); }
std::string InSystemFolder(std::string_view name) { return fs::JoinPath(SystemFolder(), name); }
// hsk: the default chart and the empty voucher table above the units' folders.
std::string BooksFolder() { return fs::InProgramFolder("hsk"); }

// The files and sub-folders of a folder tree as paths relative to it, a
// folder before what it holds; sub-folders whose names begin with "." are
// left out (as the folder copy leaves them out).
struct TreeListing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

void ListTree(const std::string& root, const std::string& relative, TreeListing& listing) {
  const std::string folder = relative.empty() ? root : fs::JoinPath(root, relative);
  for (const auto& name : fs::ListFiles(folder))
    listing.files.push_back(relative.empty() ? name : fs::JoinPath(relative, name));
  for (const auto& name : fs::ListFolders(folder)) {
    if (name.empty() || name[0] == '.') continue;
    const std::string sub = relative.empty() ? name : fs::JoinPath(relative, name);
    listing.folders.push_back(sub);
    ListTree(root, sub, listing);
  }
}

shell::Outcome Stop(std::string why) {
  return shell::Outcome::Failure("首次运行设置没有完成：" + why, shell::ErrorIcon);
}

std::string FirstRunMark() { return fs::InProgramFolder(fs::FirstRunMarkName); }

// What a run makes, as its mark lists it (paths relative to the program
// folder, one a line): "D\t" the folders it creates, "F\t" the files it
// makes (tables with their memo files).
struct RunMade {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

std::string MarkText(const RunMade& made) {
  std::string text;
  for (const std::string& folder : made.folders) text += "D\t" + folder + "\r\n";
  for (const std::string& file : made.files) text += "F\t" + file + "\r\n";
  return text;
}

RunMade ReadMark(std::string_view text) {
  RunMade made;
  for (std::string line : text::SplitText(text, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 3 || line[1] != '\t') continue;
    (line[0] == 'D' ? made.folders : made.files).push_back(line.substr(2));
  }
  return made;
}

// Removes what a run listed in its mark, then the mark: each file (a table
// with its companions: memo, index and journal files), each folder it
// created whole (the setup never finished there, so the program never let
// anyone work in it). Deleting what is gone already is no failure, so a
// removal cut short and run again ends the same. "" when done, else why
// not (the mark stays).
std::string RemoveRunMade(const RunMade& made) {
  store::CloseAllTables();
  for (auto it = made.files.rbegin(); it != made.files.rend(); ++it) {
    const std::string path = fs::InProgramFolder(*it);
    const bool gone = fs::Extension(path) == ".edb" ? store::DeleteTableFiles(path) : fs::DeleteFile(path);
    if (!gone && fs::Exists(path)) return "不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(path);
  }
  for (auto it = made.folders.rbegin(); it != made.folders.rend(); ++it) {
    const std::string path = fs::InProgramFolder(*it);
    if (!fs::DeleteFolder(path)) return "不能删除目录（" + fs::LastFolderError() + "） " + fs::ShownPath(path);
  }
  if (!fs::DeleteFile(FirstRunMark()))
    return "不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark());
  return {};
}

}  // namespace

bool NeedsFirstRunSetup() {
  if (fs::FileExists(FirstRunMark())) return true;  // a run cut short: it runs again
  return !fs::Exists(InSystemFolder("cdk.edb")) && !fs::Exists(shell::VoucherTablePath(BooksFolder()));
}

shell::Outcome RemoveUnfinishedFirstRun() {
  if (!fs::FileExists(FirstRunMark())) return shell::Outcome::Success();
  const std::optional<std::string> text = fs::ReadFile(FirstRunMark());
  if (!text) return Stop("上次的设置被中断，不能读取（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark()));
  if (const std::string why = RemoveRunMade(ReadMark(*text)); !why.empty())
    return Stop("上次的设置被中断，其中已建立的文件未能清除：" + why);
  return shell::Outcome::Success();
}

shell::Outcome SeedOperatorTables(const shell::PasswordEntry& databasePassword, int editionCode) {
  const std::string password = shell::DecipherPassword(databasePassword);

  // The group tree: the pristine tree's empty tree table with one node.
  const std::string tree = InSystemFolder(shell::GroupTreeTableName);
  const std::string treeTemplate = fs::JoinPath(fs::InProgramFolder("ys\\spk"), shell::TreeTemplateTableName);
  if (!store::CopyTableFiles(treeTemplate, tree))
    return shell::Outcome::Failure(store::LastStoreError(), shell::ErrorIcon);
  {
    store::Table table;
    if (!table.Open(tree, password) || !table.Clear() || !table.AddRecord({"管理员", 0, 0, 1, 3, 1}) || !table.Close())
      return shell::Outcome::Failure(table.LastError(), shell::ErrorIcon);
  }

  // The operator table with the default group.
  const std::string hash = cipher::HashPassword(shell::DefaultOperatorPassword());
  if (hash.empty()) return shell::Outcome::Failure("不能生成默认密码", shell::ErrorIcon);
  const shell::StoredPermissionTexts permissions = shell::DefaultPermissionTexts(editionCode);
  // The one member's units: the sample unit that hsdw.edb holds.
  const std::string units = shell::JoinMemberUnits({{std::string(SampleUnitName), std::string(SampleUnitCode)}});
  if (shell::Outcome done = WriteTable(InSystemFolder(shell::OperatorTableName), shell::OperatorGroupFields(), password,
                                       {{"管理员", shell::DefaultOperatorName(), hash, permissions.names,
                                         permissions.flags, store::Value::Bytes({}), units}});
      !done)
    return done;

  // The unit table with the sample unit.
  return WriteTable(InSystemFolder(shell::UnitTableName), shell::AccountingUnitFields(), password,
                    {{1001.0, SampleUnitName, SampleUnitAddress, SampleUnitLegalRepresentative, SampleUnitPhone}});
}

shell::Outcome RunFirstTimeSetup(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  // A run cut short goes first, so this one starts from the folder as it was.
  if (shell::Outcome removed = RemoveUnfinishedFirstRun(); !removed) return removed;
  const std::string ys = fs::InProgramFolder("ys");
  if (!fs::FileExists(fs::JoinPath(fs::JoinPath(ys, "spk"), shell::TreeTemplateTableName)) ||
      !fs::FileExists(shell::VoucherTablePath(fs::JoinPath(ys, "hsk"))))
    return Stop("程序目录中缺少原始数据目录 ys");

  // Never overwrite existing data.
  for (std::string_view name : {shell::OperatorTableName, shell::UnitTableName, shell::GroupTreeTableName}) {
    if (fs::Exists(InSystemFolder(name)))
      return Stop("程序目录中已有操作员或核算单位数据（cdk\\" + std::string(name) + "），不能覆盖");
  }
  TreeListing pristine;
  ListTree(ys, "", pristine);
  for (const auto& file : pristine.files) {
    if (fs::Exists(fs::InProgramFolder(file))) return Stop("程序目录中已有数据（" + file + "），不能覆盖");
  }

  // What the run makes is listed in its mark, written before the first of
  // it: a failure removes it all again, and so does the next start after a
  // kill (RemoveUnfinishedFirstRun), so the setup then runs afresh. The
  // mark's removal, last, is the run's commit point.
  RunMade made;
  const std::string_view setupFolders[] = {"lsk", "bfk", shell::SystemFolderName};
  auto noteIfNew = [&](std::string_view folder) {
    if (!fs::FolderExists(fs::InProgramFolder(folder))) made.folders.emplace_back(folder);
  };
  for (std::string_view folder : setupFolders) noteIfNew(folder);
  for (const auto& folder : pristine.folders) noteIfNew(folder);
  for (std::string_view name : {shell::GroupTreeTableName, shell::OperatorTableName, shell::UnitTableName}) {
    made.files.push_back(fs::JoinPath(shell::SystemFolderName, name));
    made.files.push_back(fs::ReplaceExtension(made.files.back(), ".edt"));
  }
  for (const auto& file : pristine.files) made.files.push_back(file);
  const std::string generals = fs::JoinPath("hsk", shell::GeneralAccountTableName);
  for (const std::string& path :
       {generals, fs::ReplaceExtension(generals, ".edt"), fs::JoinPath("hsk", shell::DetailAccountTableName)})
    made.files.push_back(path);
  if (!fs::Exists(InSystemFolder("cdk.ini"))) made.files.push_back(fs::JoinPath(shell::SystemFolderName, "cdk.ini"));
  made.files.push_back(fs::JoinPath(shell::SystemFolderName, "cdk.edb"));
  if (!fs::WriteFile(FirstRunMark(), MarkText(made)))
    return Stop("不能写入（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark()));
  auto undo = [&](std::string why) {
    if (const std::string left = RemoveRunMade(made); !left.empty())
      return Stop(why + "；已建立的文件未能清除（" + left + "），下次启动时清除");
    return Stop(std::move(why));
  };
  for (std::string_view folder : setupFolders) {
    if (!fs::CreateFolder(fs::InProgramFolder(folder)))
      return undo("不能建立目录（" + fs::LastFolderError() + "） " + fs::ShownPath(fs::InProgramFolder(folder)));
  }
  if (shell::Outcome done = SeedOperatorTables(databasePassword, shell::EditionCode); !done) return undo(done.message);

  if (!fs::CopyFolderTree(ys, fs::ProgramFolder()))
    return undo("复制原始数据目录 ys 失败（" + fs::LastFileError() + "）");
  if (shell::Outcome done = ShiftSampleDates(databasePassword); !done) return undo(done.message);
  if (shell::Outcome done = accounts::CreateDefaultAccountTables(databasePassword); !done) return undo(done.message);
  // Nothing reads this marker; a file that does not take it is no reason to stop.
  shell::WriteEncryptedIniValue(InSystemFolder("cdk.ini"), "", "开始", "打开", "1");
  if (shell::Outcome done = GeneratePersonnelDemoData(databasePassword, random); !done) return undo(done.message);

  if (!fs::WriteFile(InSystemFolder("cdk.edb"), ""))
    return undo("不能写入（" + fs::LastFileError() + "） " + fs::ShownPath(InSystemFolder("cdk.edb")));
  store::CloseAllTables();
  if (!fs::DeleteFile(FirstRunMark()))
    return undo("不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark()));
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
