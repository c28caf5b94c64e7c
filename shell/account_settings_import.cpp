// The account-settings import. See account_settings_import.h.
#include "shell/account_settings_import.h"

#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "shell/accounting_units.h"
#include "shell/table_backup.h"

namespace yj::shell {

namespace {

// A folder path in one form for comparison: '\' separators, no trailing
// separator, ASCII letters folded (program folders are case-blind).
std::string FolderKey(std::string_view folder) {
  std::string key = fs::ToProgramSeparators(folder);
  while (key.size() > 1 && key.back() == '\\') key.pop_back();
  for (std::size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c >= 0x80) {
      ++i;  // a GBK lead byte: its trail byte is not a letter to fold
    } else if (c >= 'A' && c <= 'Z') {
      key[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return key;
}

}  // namespace

Outcome CheckAccountSettingsSource(std::string_view sourceCodeText, std::string_view currentUnitFolder) {
  if (sourceCodeText.empty()) return Outcome::Failure("请选择一个被导入单位");
  if (currentUnitFolder.empty()) return Outcome::Failure("没有登录核算单位，不能导入", ErrorIcon);
  const std::string sourceFolder = UnitBooksFolder(sourceCodeText);
  if (FolderKey(sourceFolder) == FolderKey(currentUnitFolder)) {
    return Outcome::Failure("不能从当前核算单位导入会计设置，请选择另一个单位", WarningIcon);
  }
  for (std::string_view table : ImportedAccountTables) {
    if (!fs::FileExists(fs::JoinPath(sourceFolder, table))) {
      return Outcome::Failure("被导入单位的目录中没有会计科目表：hsk\\" + std::string(sourceCodeText) + "\\" +
                                  std::string(table),
                              WarningIcon);
    }
  }
  return Outcome::Success();
}

Outcome ImportAccountSettings(std::string_view sourceCodeText, std::string_view currentUnitFolder) {
  if (Outcome refused = CheckAccountSettingsSource(sourceCodeText, currentUnitFolder); !refused) return refused;
  const std::string sourceFolder = UnitBooksFolder(sourceCodeText);

  // Safety copies of the current tables first; without them nothing is
  // replaced. A table the current unit does not have yet needs no copy; on
  // a failure its new copy is deleted instead.
  TableBackup backup;
  std::vector<std::string> added;
  for (std::string_view table : ImportedAccountTables) {
    const std::string target = fs::JoinPath(currentUnitFolder, table);
    if (!fs::FileExists(target)) {
      added.push_back(target);
    } else if (!backup.Take(target, "导入前" + std::string(table))) {
      return Outcome::Failure("导入失败", ErrorIcon);
    }
  }
  for (std::string_view table : ImportedAccountTables) {
    if (!store::CopyTableFiles(fs::JoinPath(sourceFolder, table), fs::JoinPath(currentUnitFolder, table))) {
      backup.RestoreAll();
      for (const std::string& path : added) store::DeleteTableFiles(path);
      return Outcome::Failure("导入失败", ErrorIcon);
    }
  }
  return Outcome::Success("导入成功");
}

}  // namespace yj::shell
