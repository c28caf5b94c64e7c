// The first run's tables in cdk, judged at the start. See setup_tables.h.
#include "maintenance/setup_tables.h"

#include <string_view>

#include "maintenance/data_archives.h"
#include "maintenance/data_tree_check.h"
#include "maintenance/first_run.h"
#include "maintenance/table_layouts.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/verify_table.h"
#include "shell/books/book_tables.h"
#include "shell/session/operator_tables.h"

namespace yj::maintenance {

namespace {

struct SetupTable {
  std::string_view name;  // in cdk
  std::string_view what;  // as the messages call it
};
constexpr SetupTable SetupTables[] = {{shell::OperatorTableName, "操作员表"},
                                      {shell::GroupTreeTableName, "分组表"},
                                      {shell::UnitTableName, "核算单位表"}};

std::string Relative(const SetupTable& table) { return fs::JoinPath(shell::SystemFolderName, table.name); }

// Why the setup table at `path` does not serve the login ("" when it does),
// and whether another copy of it mends that: a read the disk refused says
// nothing of the table, and no copy is put over it for one.
struct TableFault {
  std::string why;
  bool replace = false;
};
TableFault SetupTableFault(const SetupTable& table, const std::string& path, const shell::PasswordEntry& password) {
  const std::string relative = Relative(table);
  const std::string named = std::string(table.what) + " " + relative;
  const std::string text = shell::DecipherPassword(password);
  const store::TableCheck check = store::VerifyTable(path, text);
  if (check.memoMissing) return {MissingMemoText(relative), true};
  if (!check.ok)
    return {named + (check.readRefused ? " 不能读取（" : " 已损坏（") + check.error + "）", !check.readRefused};
  if (std::string why = ForeignLayoutText(relative, path, text); !why.empty()) return {why, true};
  store::Table opened;
  store::OpenOptions options;
  options.password = text;
  options.readOnly = true;
  bool any = false;
  const bool scanned = opened.Open(path, options) && opened.ScanLive([&](const store::RecordView&) {
    any = true;
    return false;
  });
  const std::string why = opened.LastError();
  (void)opened.Close();  // opened read-only: nothing to write
  if (!scanned && !any) return {named + " 不能读取（" + (why.empty() ? std::string("系统没有说明原因") : why) + "）"};
  if (!any) return {named + " 中没有记录", true};
  return {};
}

}  // namespace

Result<std::vector<std::string>> MissingSetupTables() {
  std::vector<std::string> missing;
  for (const SetupTable& table : SetupTables) {
    const fs::Look look = fs::Exists(fs::InProgramFolder(Relative(table)));
    if (look.Failed()) return Result<std::vector<std::string>>::Failed(look.Why());
    if (look.NotThere()) missing.push_back(Relative(table));
  }
  return Result<std::vector<std::string>>::Ok(std::move(missing));
}

std::string NamedTables(const std::vector<std::string>& tables) {
  std::string named;
  for (const std::string& table : tables) named += (named.empty() ? "" : "、") + table;
  return named;
}

std::string SetupTablesWayBack(const std::vector<std::string>& tables, std::string_view then) {
  const std::string folder = ReadBackupSettings(shell::BuildPasswordMaterial().SettingsPassword()).folder;
  const std::string archive = folder.empty() ? std::string() : fs::JoinPath(folder, "main.yj");
  // Only a way back: an archive whose look failed is not named.
  const std::string backup = !archive.empty() && fs::FileExists(archive).There()
                                 ? fs::ShownPath(archive)
                                 : std::string("main.yj（在数据备份所选的目录中）或数据导出的 out.yj");
  return "请退出程序，用解压缩软件打开手动备份 " + backup + "（ZIP 格式），取出其中的 " + NamedTables(tables) +
         "（有同名的 .edt 文件时一并取出），复制到 " + fs::ShownPath(fs::InProgramFolder(shell::SystemFolderName)) +
         " 中，" + std::string(then) + "。开机、关机自动备份（zdbf 目录中的 main1.yj、main2.yj）不含 cdk 目录";
}

shell::Outcome CheckSetupTablesAtStart(const shell::PasswordEntry& databasePassword) {
  const Result<bool> whole = FolderSetUpWhole();
  // A folder not set up whole, or one whose marker cannot be looked at, is
  // the first run's to judge and say.
  if (!whole || !*whole) return shell::Outcome::Success();
  const auto wayBack = [](const std::string& table) {
    return "，不能登录，也不能在登录后修复或恢复。" + SetupTablesWayBack({table}, "再启动程序");
  };
  for (const SetupTable& table : SetupTables) {
    const std::string relative = Relative(table);
    const std::string path = fs::InProgramFolder(relative);
    const fs::Look look = fs::Exists(path);
    if (look.Failed()) return shell::Outcome::Failure(std::string(table.what) + look.Why(), shell::ErrorIcon);
    if (look.NotThere())
      return shell::Outcome::Failure("程序目录中缺少" + std::string(table.what) + " " + relative + wayBack(relative),
                                     shell::ErrorIcon);
    if (const TableFault fault = SetupTableFault(table, path, databasePassword); !fault.why.empty())
      return shell::Outcome::Failure(fault.why + (fault.replace ? wayBack(relative) : std::string("，不能登录")),
                                     shell::ErrorIcon);
  }
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
