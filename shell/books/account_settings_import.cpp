// The account-settings import. See account_settings_import.h.
#include "shell/books/account_settings_import.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/folder_error.h"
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

// Whether a table the import reads is there: nullopt when it is; success
// when it is not (it holds no names); a failure when the look itself failed
// (the table may hold names the import must judge).
std::optional<Outcome> UnlessTableThere(const std::string& path) {
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return Outcome::Failure(look.Why(), ErrorIcon);
  if (look.NotThere()) return Outcome::Success();
  return std::nullopt;
}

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
  if (std::optional<Outcome> absent = UnlessTableThere(path)) return std::move(*absent);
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
  if (!read) return Outcome::Failure("不能读取" + fs::ShownPath(path) + "：" + table.LastError(), ErrorIcon);
  if (read.damagedRecords > 0) return DamagedRecordsRefusal(path, read.damagedRecords, "不能导入");
  return Outcome::Success();
}

// At most ten names, then their count.
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < 10; ++i) list += (i ? "、" : "") + names[i];
  if (names.size() > 10) list += "等" + std::to_string(names.size()) + "个科目";
  return list;
}

// The refusal naming what this unit uses and the source lacks.
Outcome MissingAccountsRefusal(const std::vector<std::string>& missing) {
  return Outcome::Failure("被导入单位缺少本单位凭证、余额或多栏科目用到的科目，不能导入：" + NameList(missing),
                          WarningIcon);
}

// The (总账科目, 明细科目) of every live wage set of gzk\gzzt.edb: the
// wage vouchers of the unit logged in post there. A table not made yet
// holds none; one that does not read, or holds a damaged record, refuses.
Outcome CollectWageSetPlaces(const PasswordEntry& password, std::vector<NamePair>& places) {
  // gzk\gzzt.edb: the name accounts/wage_set_accounts.h gives it (the chart
  // and the payroll sit above the shell).
  const std::string path = fs::JoinPath(ProgramFolderPath("gzk"), "gzzt.edb");
  if (std::optional<Outcome> absent = UnlessTableThere(path)) return std::move(*absent);
  BookTable opened = OpenBookTable(path, password);
  if (!opened) return Outcome::Failure(opened.error(), ErrorIcon);
  const store::Table& table = *opened;
  const int account = table.FieldPosition("总账科目"), detail = table.FieldPosition("明细科目");
  if (account <= 0 || detail <= 0) return Outcome::Failure("不能读取" + fs::ShownPath(path) + "：字段不全", ErrorIcon);
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    places.emplace_back(r.Text(account), r.Text(detail));
    return true;
  });
  if (!read) return Outcome::Failure(UnreadTableText(table), ErrorIcon);
  if (read.damagedRecords > 0) return DamagedRecordsRefusal(path, read.damagedRecords, "不能导入");
  return Outcome::Success();
}

// What the wage sets post to and the chart after the import lacks: an
// account of none of the source's, a detail neither of the source's
// details nor of this unit's columns (which stay), or no detail on an
// account that then has some. The posting service would refuse the next
// wage voucher of such a set.
std::vector<std::string> WageSetPlacesMissing(const std::vector<NamePair>& places,
                                              const std::set<std::string>& sourceAccounts,
                                              const std::set<NamePair>& sourceDetails,
                                              const std::set<NamePair>& currentColumns) {
  std::set<std::string> withDetails;
  for (const std::set<NamePair>* pairs : {&sourceDetails, &currentColumns})
    for (const NamePair& pair : *pairs) withDetails.insert(pair.first);
  std::vector<std::string> missing;
  for (const auto& [account, detail] : places) {
    std::string name;
    if (account.empty()) continue;  // no set is stored so (帐套设计 stores its default account)
    if (!sourceAccounts.contains(account))
      name = account;
    else if (detail.empty() && withDetails.contains(account))
      name = account + "（没有明细科目）";
    else if (!detail.empty() && !sourceDetails.contains({account, detail}) &&
             !currentColumns.contains({account, detail}))
      name = account + "-" + detail;
    if (!name.empty() && std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  }
  return missing;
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
  std::set<NamePair> currentColumns;
  if (read)
    read = CollectNames(path(ColumnAccountTableName), password, {"总账科目"}, "明细科目", used, &currentColumns);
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
  std::vector<NamePair> wagePlaces;
  if (Outcome wages = CollectWageSetPlaces(password, wagePlaces); !wages) return wages;
  if (const std::vector<std::string> lacking =
          WageSetPlacesMissing(wagePlaces, sourceAccounts, sourceDetails, currentColumns);
      !lacking.empty())
    return Outcome::Failure("被导入单位缺少工资帐套（帐套设计）记帐用到的科目，不能导入：" + NameList(lacking) +
                                "。请先在帐套设计中改选这些帐套的科目",
                            WarningIcon);
  return Outcome::Success();
}

// The 属性 of a general account: 1 plain, 2 three-column (it has slkm
// records), 3 multi-column (its structure was saved in the unit, with its
// columns in dlkm and its <总账科目>fzpzmb.edb).
constexpr std::int64_t PlainKind = 1, ThreeColumnKind = 2, MultiColumnKind = 3;

// The 属性 of each account of a zzkm.edb by name into `kinds`; none when the
// table has no such field. A damaged record refuses the import: it may be
// an account whose kind decides another's.
Outcome ReadKinds(const std::string& path, const PasswordEntry& password, std::map<std::string, std::int64_t>& kinds) {
  if (std::optional<Outcome> absent = UnlessTableThere(path)) return std::move(*absent);
  BookTable opened = OpenBookTable(path, password);
  if (!opened) return Outcome::Failure(opened.error(), ErrorIcon);
  const store::Table& table = *opened;
  const int name = table.FieldPosition("总账科目"), kind = table.FieldPosition("属性");
  if (name <= 0 || kind <= 0) return Outcome::Success();
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    kinds.emplace(r.Text(name), r.Int(kind));
    return true;
  });
  if (!read) return Outcome::Failure(UnreadTableText(table), ErrorIcon);
  if (read.damagedRecords > 0) return DamagedRecordsRefusal(path, read.damagedRecords, "不能导入");
  return Outcome::Success();
}

// The kinds the source's accounts take in this unit. The import brings the
// source's detail accounts (slkm.edb) but keeps this unit's columns
// (dlkm.edb) and structure tables, so 属性 follows those: 2 for an account
// the source gives detail accounts, else 3 for one this unit keeps as
// multi-column, else 1. A multi-column account of the source that this unit
// has no structure for comes as plain and is named (`madePlain`); an
// account the source gives detail accounts while this unit keeps columns of
// it would hold both, and refuses the import.
Outcome PlanImportedKinds(const std::string& sourceFolder, const UnitBooks& books, ImportedKinds& plan) {
  const PasswordEntry& password = books.databasePassword;
  std::map<std::string, std::int64_t> sourceKinds, currentKinds;
  std::set<std::string> withDetails, withColumns;
  Outcome read = ReadKinds(fs::JoinPath(sourceFolder, GeneralAccountTableName), password, sourceKinds);
  if (read) read = ReadKinds(books.TablePath(GeneralAccountTableName), password, currentKinds);
  if (read) {
    read = CollectNames(fs::JoinPath(sourceFolder, DetailAccountTableName), password, {"总账科目"}, {}, withDetails,
                        nullptr);
  }
  if (read)
    read = CollectNames(books.TablePath(ColumnAccountTableName), password, {"总账科目"}, {}, withColumns, nullptr);
  if (!read) return read;
  std::vector<std::string> both;
  for (const auto& [account, sourceKind] : sourceKinds) {
    const auto here = currentKinds.find(account);
    const bool multiHere = here != currentKinds.end() && here->second == MultiColumnKind;
    std::int64_t kind = PlainKind;
    if (withDetails.contains(account)) {
      kind = ThreeColumnKind;
      if (withColumns.contains(account)) both.push_back(account);
    } else if (multiHere) {
      kind = MultiColumnKind;
    } else if (sourceKind == MultiColumnKind) {
      plan.madePlain.push_back(account);
    }
    if (kind != sourceKind) plan.kinds[account] = kind;
  }
  if (!both.empty())
    return Outcome::Failure("被导入单位的以下科目有三栏明细科目，本单位却设有多栏明细科目，不能导入：" + NameList(both),
                            WarningIcon);
  return Outcome::Success();
}

// Writes the planned kinds into the imported zzkm.edb (a new file of the
// change set: a failure removes it with the rest).
bool WriteImportedKinds(const std::string& path, const PasswordEntry& password, const ImportedKinds& plan) {
  if (plan.kinds.empty()) return true;
  BookTable opened = OpenBookTable(path, password);
  if (!opened) return false;
  store::Table& table = *opened;
  const int name = table.FieldPosition("总账科目"), kind = table.FieldPosition("属性");
  return table.ReplaceWhere([&](const store::RecordView& r) { return plan.kinds.contains(r.Text(name)); },
                            [&](const store::RecordView& r, store::RecordEdit& edit) {
                              edit.Set(kind, store::Value(plan.kinds.at(r.Text(name))));
                            }) &&
         table.Close();
}

}  // namespace

std::string ImportedKinds::Note() const {
  if (madePlain.empty()) return {};
  return "本单位没有以下多栏科目的多栏结构，已作为普通科目导入（可在科目设置中重设多栏）：" + NameList(madePlain);
}

Outcome CheckAccountSettingsSource(std::string_view sourceCodeText, const UnitBooks& books, ImportedKinds* kinds) {
  if (sourceCodeText.empty()) return Outcome::Failure("请选择一个被导入单位");
  if (books.folder.empty()) return Outcome::Failure("没有登录核算单位，不能导入", ErrorIcon);
  const std::string sourceFolder = UnitBooksFolder(sourceCodeText);
  if (FolderKey(sourceFolder) == FolderKey(books.folder)) {
    return Outcome::Failure("不能从当前核算单位导入会计设置，请选择另一个单位", WarningIcon);
  }
  for (std::string_view table : ImportedAccountTables) {
    const fs::Look source = fs::FileExists(fs::JoinPath(sourceFolder, table));
    if (source.Failed()) return Outcome::Failure(source.Why(), ErrorIcon);
    if (source.NotThere()) {
      return Outcome::Failure("被导入单位的目录中没有会计科目表：" +
                                  fs::JoinPath(fs::JoinPath("hsk", sourceCodeText), table),
                              WarningIcon);
    }
  }
  if (Outcome covered = CheckSourceCoversUsedAccounts(sourceFolder, books); !covered) return covered;
  ImportedKinds plan;
  Outcome planned = PlanImportedKinds(sourceFolder, books, plan);
  if (kinds) *kinds = std::move(plan);
  return planned;
}

Outcome ImportAccountSettings(std::string_view sourceCodeText, const UnitBooks& books) {
  // The kinds are planned on this unit's chart before it steps aside.
  ImportedKinds plan;
  if (Outcome refused = CheckAccountSettingsSource(sourceCodeText, books, &plan); !refused) return refused;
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
    if (const fs::Look open = store::IsTableOpen(target); !open.NotThere())
      return Outcome::Failure(open.Failed() ? "导入失败：" + open.Why() : std::string("导入失败"), ErrorIcon);
    for (std::string_view extension : {".edb", ".edt", ".enx"}) replaced.push_back(fs::ReplaceExtension(target, extension));
  }
  store::ChangeSet change;
  if (!change.Begin(books.folder)) return Outcome::Failure("导入失败：" + change.LastError(), ErrorIcon);
  for (const std::string& path : replaced) fs::DeleteFile(aside(path));  // left by an import kept but not tidied up
  // A file that could not be looked at is never copied over: the import
  // stops, rolled back.
  const auto lookFailed = [&](const fs::Look& look) {
    return Outcome::Failure(store::RollBackAfterFailure(change, "导入失败：" + look.Why()), ErrorIcon);
  };
  for (const std::string& path : replaced) {
    const fs::Look look = fs::FileExists(path);
    if (look.Failed()) return lookFailed(look);
    if (look.There() && (!change.EnlistRename(path, aside(path)) || !fs::RenameFile(path, aside(path))))
      return Outcome::Failure(
          store::RollBackAfterFailure(change, store::FailureWithReason(change, "导入失败", fs::LastFileError())),
          ErrorIcon);
  }
  for (std::string_view table : ImportedAccountTables) {
    const std::string target = books.TablePath(table);
    if (!change.EnlistNewFile(target) || !change.EnlistNewFile(fs::ReplaceExtension(target, ".enx")) ||
        !store::CopyTableFiles(fs::JoinPath(sourceFolder, table), target))
      return Outcome::Failure(store::RollBackAfterFailure(change, store::FailureWithReason(change, "导入失败", "")),
                              ErrorIcon);
  }
  if (!WriteImportedKinds(books.TablePath(GeneralAccountTableName), books.databasePassword, plan))
    return Outcome::Failure(store::RollBackAfterFailure(change, "导入失败：" + store::LastStoreError()), ErrorIcon);
  // The old files go once the change is kept (by the commit, or by the
  // next recovery of the unit when the program stops past that point).
  for (const std::string& path : replaced) {
    const fs::Look look = fs::FileExists(aside(path));
    if (look.Failed()) return lookFailed(look);
    if (look.There() && !change.DiscardAfterCommit(aside(path)))
      return Outcome::Failure(store::RollBackAfterFailure(change, "导入失败：" + change.LastError()), ErrorIcon);
  }
  if (!change.Commit()) return Outcome::Failure("导入失败：" + change.LastError(), ErrorIcon);
  const std::string kept = store::KeptText("导入成功", change);
  const std::string note = plan.Note();
  return note.empty() ? Outcome::Success(kept) : Outcome{true, kept + "。" + note, WarningIcon};
}

}  // namespace yj::shell
