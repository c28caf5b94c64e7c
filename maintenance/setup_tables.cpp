// The first run's tables in cdk, judged at the start. See setup_tables.h.
#include "maintenance/setup_tables.h"

#include <string_view>

#include "maintenance/data_archives.h"
#include "maintenance/data_tree_check.h"
#include "maintenance/first_run.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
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

// Why the table at `path` holds no live record ("" when it holds one, or
// when it does not open: its reading was judged before).
std::string EmptyTableText(const SetupTable& table, const std::string& path, const shell::PasswordEntry& password) {
  store::Table opened;
  store::OpenOptions options;
  options.password = shell::DecipherPassword(password);
  options.readOnly = true;
  if (!opened.Open(path, options)) return "";
  bool any = false;
  const bool scanned = opened.ScanLive([&](const store::RecordView&) {
    any = true;
    return false;
  });
  const std::string why = opened.LastError();
  (void)opened.Close();  // opened read-only: nothing to write
  if (!scanned && !any)
    return std::string(table.what) + " " + Relative(table) + " 不能读取（" +
           (why.empty() ? std::string("系统没有说明原因") : why) + "）";
  return any ? "" : std::string(table.what) + " " + Relative(table) + " 中没有记录";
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
  const auto refuse = [](const std::string& why, const std::string& table) {
    return shell::Outcome::Failure(
        why + "，不能登录，也不能在登录后修复或恢复。" + SetupTablesWayBack({table}, "再启动程序"), shell::ErrorIcon);
  };
  const std::string password = shell::DecipherPassword(databasePassword);
  for (const SetupTable& table : SetupTables) {
    const std::string relative = Relative(table);
    const std::string path = fs::InProgramFolder(relative);
    const fs::Look look = fs::Exists(path);
    if (look.Failed()) return shell::Outcome::Failure(std::string(table.what) + look.Why(), shell::ErrorIcon);
    if (look.NotThere()) return refuse("程序目录中缺少" + std::string(table.what) + " " + relative, relative);
    if (std::string why = UnreadableTableText(relative, path, password); !why.empty()) return refuse(why, relative);
    if (std::string why = EmptyTableText(table, path, databasePassword); !why.empty()) return refuse(why, relative);
  }
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
