// First-run setup.
#include "maintenance/first_run.h"

#include <functional>
#include <string>
#include <vector>

#include "accounts/default_chart.h"
#include "maintenance/demo_personnel.h"
#include "platform/cipher/password_hash.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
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

bool IsEmptyFolder(const std::string& folder) {
  return fs::FolderExists(folder) && fs::ListFiles(folder).empty() && fs::ListFolders(folder).empty();
}

shell::Outcome Stop(std::string why) {
  return shell::Outcome::Failure("首次运行设置没有完成：" + why, shell::ErrorIcon);
}

}  // namespace

bool NeedsFirstRunSetup() {
  return !fs::Exists(InSystemFolder("cdk.edb")) && !fs::Exists(shell::VoucherTablePath(BooksFolder()));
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

  // From here on, a failure removes what the run made: its files, and the
  // folders it created once they are empty again (deepest first).
  std::vector<std::string> made;
  const std::string_view setupFolders[] = {"lsk", "bfk", shell::SystemFolderName};
  std::vector<std::string> newFolders;
  auto noteIfNew = [&](std::string_view folder) {
    if (!fs::FolderExists(fs::InProgramFolder(folder))) newFolders.push_back(fs::InProgramFolder(folder));
  };
  for (std::string_view folder : setupFolders) noteIfNew(folder);
  for (const auto& folder : pristine.folders) noteIfNew(folder);
  auto undo = [&](std::string why) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::DeleteFile(*it);
    for (auto it = newFolders.rbegin(); it != newFolders.rend(); ++it) {
      if (IsEmptyFolder(*it)) fs::DeleteFolder(*it);
    }
    return Stop(std::move(why));
  };
  for (std::string_view folder : setupFolders) {
    if (!fs::CreateFolder(fs::InProgramFolder(folder)))
      return undo("不能建立目录（" + fs::LastFolderError() + "） " + fs::ShownPath(fs::InProgramFolder(folder)));
  }
  for (std::string_view name : {shell::GroupTreeTableName, shell::OperatorTableName, shell::UnitTableName}) {
    made.push_back(InSystemFolder(name));
    made.push_back(fs::ReplaceExtension(InSystemFolder(name), ".edt"));
  }
  if (shell::Outcome done = SeedOperatorTables(databasePassword, shell::EditionCode); !done) return undo(done.message);

  for (const auto& file : pristine.files) made.push_back(fs::InProgramFolder(file));
  if (!fs::CopyFolderTree(ys, fs::ProgramFolder()))
    return undo("复制原始数据目录 ys 失败（" + fs::LastFileError() + "）");
  if (shell::Outcome done = ShiftSampleDates(databasePassword); !done) return undo(done.message);
  const std::string generals = fs::JoinPath(BooksFolder(), shell::GeneralAccountTableName);
  for (const std::string& path : {generals, fs::ReplaceExtension(generals, ".edt"),
                                  fs::JoinPath(BooksFolder(), shell::DetailAccountTableName)})
    made.push_back(path);
  if (shell::Outcome done = accounts::CreateDefaultAccountTables(databasePassword); !done) return undo(done.message);
  // Nothing reads this marker; a file that does not take it is no reason to stop.
  if (!fs::Exists(InSystemFolder("cdk.ini"))) made.push_back(InSystemFolder("cdk.ini"));
  shell::WriteEncryptedIniValue(InSystemFolder("cdk.ini"), "", "开始", "打开", "1");
  if (shell::Outcome done = GeneratePersonnelDemoData(databasePassword, random); !done) return undo(done.message);

  if (!fs::WriteFile(InSystemFolder("cdk.edb"), ""))
    return undo("不能写入（" + fs::LastFileError() + "） " + fs::ShownPath(InSystemFolder("cdk.edb")));
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
