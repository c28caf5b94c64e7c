// The account-settings import. See account_settings_import.h.
#include "shell/books/account_settings_import.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table_files.h"
#include "shell/books/accounting_units.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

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

using NamePair = std::pair<std::string, std::string>;  // (总账科目, 明细科目)

// The names a table holds: the non-empty texts of `accountFields` into
// `accounts`, and with `detailField` the pairs (account, detail) with a
// non-empty detail into `pairs`. A table file that is missing adds nothing;
// one that exists but cannot be read is an error, never an empty table. A
// table holding a damaged record is refused with the table named: the
// record may name an account this unit uses that the source lacks, or one
// the source has.
Outcome CollectNames(const std::string& path, const PasswordEntry& password,
                     std::initializer_list<std::string_view> accountFields, std::string_view detailField,
                     std::set<std::string>& accounts, std::set<NamePair>* pairs) {
  if (!fs::FileExists(path)) return Outcome::Success();
  BookTable opened = OpenBookTable(path, password);
  if (!opened) return Outcome::Failure(opened.error(), ErrorIcon);
  store::Table& table = *opened;
  std::vector<int> positions;
  for (std::string_view field : accountFields) positions.push_back(table.FieldPosition(field));
  const int detail = detailField.empty() ? 0 : table.FieldPosition(detailField);
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    std::string owner;
    for (int position : positions) {
      if (position <= 0) continue;
      std::string name = r.Text(position);
      if (name.empty()) continue;
      if (owner.empty()) owner = name;
      accounts.insert(std::move(name));
    }
    if (pairs && detail > 0 && !owner.empty()) {
      std::string name = r.Text(detail);
      if (!name.empty()) pairs->emplace(owner, std::move(name));
    }
    return true;
  });
  if (!read) return Outcome::Failure("不能读取" + path + "：" + table.LastError(), ErrorIcon);
  if (read.damagedRecords > 0) return DamagedRecordsRefusal(path, read.damagedRecords, "不能导入");
  return Outcome::Success();
}

// The refusal naming what this unit uses and the source lacks; at most ten
// names are listed, then their count.
Outcome MissingAccountsRefusal(const std::vector<std::string>& missing) {
  std::string list;
  for (std::size_t i = 0; i < missing.size() && i < 10; ++i) list += (i ? "、" : "") + missing[i];
  if (missing.size() > 10) list += "等" + std::to_string(missing.size()) + "个科目";
  return Outcome::Failure("被导入单位缺少本单位凭证、余额或多栏科目用到的科目，不能导入：" + list, WarningIcon);
}

// The accounts of the source and what the current unit uses, compared.
Outcome CheckSourceCoversUsedAccounts(const std::string& sourceFolder, const UnitBooks& books) {
  const PasswordEntry& password = books.databasePassword;
  std::set<std::string> sourceAccounts, ignored;
  std::set<NamePair> sourceDetails;
  Outcome read = CollectNames(fs::JoinPath(sourceFolder, GeneralAccountTableName), password, {"总账科目"}, {},
                              sourceAccounts, nullptr);
  if (read) {
    read = CollectNames(fs::JoinPath(sourceFolder, DetailAccountTableName), password, {"总账科目"}, "明细科目", ignored,
                        &sourceDetails);
  }
  if (!read) return read;
  if (sourceAccounts.empty()) return Outcome::Failure("被导入单位没有会计科目，不能导入", WarningIcon);

  // The general accounts this unit's lines, balance rows and columns name,
  // and the detail accounts of its own slkm.edb its lines and rows name.
  std::set<std::string> used, currentGenerals;
  std::set<NamePair> usedDetails, currentDetails;
  const auto path = [&](std::string_view table) { return books.TablePath(table); };
  read = CollectNames(books.VoucherTablePath(), password, {"核算科目", "总账科目"}, "明细科目", used, &usedDetails);
  if (read) read = CollectNames(path(GeneralBalanceTableName), password, {"总账科目"}, {}, used, nullptr);
  if (read) read = CollectNames(path(DetailBalanceTableName), password, {"总账科目"}, "明细科目", used, &usedDetails);
  if (read) read = CollectNames(path(ColumnAccountTableName), password, {"总账科目"}, {}, used, nullptr);
  if (read) {
    read = CollectNames(path(DetailAccountTableName), password, {"总账科目"}, "明细科目", currentGenerals,
                        &currentDetails);
  }
  if (!read) return read;

  std::vector<std::string> missing;
  for (const std::string& account : used) {
    if (!sourceAccounts.contains(account)) missing.push_back(account);
  }
  for (const NamePair& pair : usedDetails) {
    if (currentDetails.contains(pair) && !sourceDetails.contains(pair) && sourceAccounts.contains(pair.first))
      missing.push_back(pair.first + "-" + pair.second);
  }
  if (!missing.empty()) return MissingAccountsRefusal(missing);
  return Outcome::Success();
}

}  // namespace

Outcome CheckAccountSettingsSource(std::string_view sourceCodeText, const UnitBooks& books) {
  if (sourceCodeText.empty()) return Outcome::Failure("请选择一个被导入单位");
  if (books.folder.empty()) return Outcome::Failure("没有登录核算单位，不能导入", ErrorIcon);
  const std::string sourceFolder = UnitBooksFolder(sourceCodeText);
  if (FolderKey(sourceFolder) == FolderKey(books.folder)) {
    return Outcome::Failure("不能从当前核算单位导入会计设置，请选择另一个单位", WarningIcon);
  }
  for (std::string_view table : ImportedAccountTables) {
    if (!fs::FileExists(fs::JoinPath(sourceFolder, table))) {
      return Outcome::Failure("被导入单位的目录中没有会计科目表：" +
                                  fs::JoinPath(fs::JoinPath("hsk", sourceCodeText), table),
                              WarningIcon);
    }
  }
  return CheckSourceCoversUsedAccounts(sourceFolder, books);
}

Outcome ImportAccountSettings(std::string_view sourceCodeText, const UnitBooks& books) {
  if (Outcome refused = CheckAccountSettingsSource(sourceCodeText, books); !refused) return refused;
  const std::string sourceFolder = UnitBooksFolder(sourceCodeText);

  // One change set of the current unit's folder, and no copy (none is
  // asked for): each current table with its companions steps aside under a
  // work name ("#" stands in no table name), the other unit's table is
  // copied into its place, and the old files go once the change is kept. A
  // failure, or a kill at any moment (rolled back when the unit is next
  // opened), leaves the unit's own chart.
  const auto aside = [](const std::string& path) { return fs::ReplaceExtension(path, "") + "#old" + fs::Extension(path); };
  std::vector<std::string> replaced;
  for (std::string_view table : ImportedAccountTables) {
    const std::string target = books.TablePath(table);
    if (store::IsTableOpen(target)) return Outcome::Failure("导入失败", ErrorIcon);
    for (std::string_view extension : {".edb", ".edt", ".enx"}) replaced.push_back(fs::ReplaceExtension(target, extension));
  }
  store::ChangeSet change;
  if (!change.Begin(books.folder)) return Outcome::Failure("导入失败：" + change.LastError(), ErrorIcon);
  for (const std::string& path : replaced) fs::DeleteFile(aside(path));  // left by an import kept but not tidied up
  for (const std::string& path : replaced) {
    if (fs::FileExists(path) && (!change.EnlistRename(path, aside(path)) || !fs::RenameFile(path, aside(path))))
      return Outcome::Failure(store::RollBackAfterFailure(change, "导入失败"), ErrorIcon);
  }
  for (std::string_view table : ImportedAccountTables) {
    const std::string target = books.TablePath(table);
    if (!change.EnlistNewFile(target) || !change.EnlistNewFile(fs::ReplaceExtension(target, ".enx")) ||
        !store::CopyTableFiles(fs::JoinPath(sourceFolder, table), target))
      return Outcome::Failure(store::RollBackAfterFailure(change, "导入失败"), ErrorIcon);
  }
  // The old files go once the change is kept (by the commit, or by the
  // next recovery of the unit when the program stops past that point).
  for (const std::string& path : replaced) {
    if (fs::FileExists(aside(path)) && !change.DiscardAfterCommit(aside(path)))
      return Outcome::Failure(store::RollBackAfterFailure(change, "导入失败：" + change.LastError()), ErrorIcon);
  }
  if (!change.Commit()) return Outcome::Failure("导入失败：" + change.LastError(), ErrorIcon);
  return Outcome::Success(store::KeptText("导入成功", change));
}

}  // namespace yj::shell
