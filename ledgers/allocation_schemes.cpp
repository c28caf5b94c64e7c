// Allocation schemes in fpfa.edb.
#include "ledgers/allocation_schemes.h"

#include <algorithm>
#include <unordered_map>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/multi_column_ledger.h"
#include "ledgers/posting_tables.h"
#include "ledgers/table_rewrite.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/field_widths.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::ledgers {

namespace {

std::string SchemePath(std::string_view unitFolder) {
  return fs::JoinPath(unitFolder, AllocationSchemeTableName);
}

// Visits the account's rows of fpfa.edb; a missing table has none.
template <typename Visit>
Status ScanAccountRows(std::string_view unitFolder, const shell::PasswordEntry& password, std::string_view account,
                       accounts::LeftOut& leftOut, Visit&& visit) {
  // The visitor returns true so the scan runs to the last record. 总账科目 is compared byte for byte
  // with the account.
  return ScanBookTable(
      SchemePath(unitFolder), password,
      [&](const store::RecordView& r) {
        if (r.Text("总账科目") == account) visit(r);
        return true;
      },
      leftOut);
}

}  // namespace

Result<std::vector<std::string>> SchemeNamesInTableOrder(std::string_view unitFolder,
                                                         const shell::PasswordEntry& password, std::string_view account,
                                                         accounts::LeftOut& leftOut) {
  std::vector<std::string> names;
  // Names are listed in the order first seen, once each, by a linear search of those found so far.
  const Status read = ScanAccountRows(unitFolder, password, account, leftOut, [&](const store::RecordView& r) {
    std::string name = r.Text("方案名称");
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  });
  // A read that fails returns its reason. Damaged records passed over are only counted in leftOut.
  if (!read) return Result<std::vector<std::string>>::Failed(read);
  return Result<std::vector<std::string>>::Ok(std::move(names));
}

Result<std::vector<std::string>> SchemeNamesSorted(std::string_view unitFolder, const shell::PasswordEntry& password,
                                                   std::string_view account, accounts::LeftOut& leftOut) {
  Result<std::vector<std::string>> read = SchemeNamesInTableOrder(unitFolder, password, account, leftOut);
  // Sorting applies only to a successful read, by raw bytes. A failed read is returned unchanged.
  if (read)
    std::stable_sort(read->begin(), read->end(),
                     [](const std::string& a, const std::string& b) { return text::CompareBytes(a, b) < 0; });
  return read;
}

Result<std::vector<SchemeShare>> LoadAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                                      std::string_view account, std::string_view name,
                                                      accounts::LeftOut& leftOut) {
  std::vector<SchemeShare> shares;
  // Every row of the account under this name becomes a share in table order, and rows with the
  // same column are all kept.
  const Status read = ScanAccountRows(unitFolder, password, account, leftOut, [&](const store::RecordView& r) {
    if (r.Text("方案名称") == name) shares.push_back({r.Text("明细科目"), r.Number("分配比例")});
  });
  if (!read) return Result<std::vector<SchemeShare>>::Failed(read);
  return Result<std::vector<SchemeShare>>::Ok(std::move(shares));
}

Result<std::vector<double>> SchemePercentages(std::string_view unitFolder, const shell::PasswordEntry& password,
                                              std::string_view account, std::string_view name,
                                              const std::vector<std::string>& columns) {
  accounts::LeftOut leftOut;
  const Result<std::vector<SchemeShare>> scheme = LoadAllocationScheme(unitFolder, password, account, name, leftOut);
  if (!scheme) return Result<std::vector<double>>::Failed(scheme.error());
  // A damaged row may be one of the scheme's: its column would get 0.
  if (!leftOut.Empty()) return Result<std::vector<double>>::Failed(accounts::DamagedRecordsText(leftOut, "不能分配"));
  std::unordered_map<std::string, double> first;
  // try_emplace keeps the first share of a column. For example, rows (A, 30) then (A, 20) give A
  // 30.
  for (const auto& share : *scheme) first.try_emplace(share.column, share.percent);
  std::vector<double> percentages;
  for (const auto& column : columns) {
    auto it = first.find(column);
    // The percentages run parallel to `columns`, and a column the scheme does not name gets 0.
    percentages.push_back(it == first.end() ? 0.0 : it->second);
  }
  return Result<std::vector<double>>::Ok(std::move(percentages));
}

shell::Outcome SaveAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                    std::string_view account, std::string_view name,
                                    const std::vector<SchemeShare>& shares) {
  if (name.empty()) return shell::Outcome::Failure("请填写一个便于识别的方案名称");
  // A name the field would cut could never be found again to be replaced:
  // every save would add another scheme.
  if (shell::Outcome fits =
          shell::CheckFieldWidth("方案名称", name, shell::TextFieldWidth(AllocationSchemeFields(), "方案名称"));
      !fits)
    return fits;
  // Shares must sum to 100 within tolerance. For example, 33.33 + 33.33 + 33.34 passes, while
  // 33.33 × 3 = 99.99 is refused.
  double sum = 0;
  for (const auto& share : shares) sum += share.percent;
  if (!text::SameNumber(sum, 100)) return shell::Outcome::Failure("分配比例相加要等于100");
  const std::string path = SchemePath(unitFolder);
  // fpfa.edb is never created here: a failed look and a missing table are each refused with their
  // reason.
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return shell::Outcome::Failure(look.Why() + "，不能保存", shell::ErrorIcon);
  if (look.NotThere()) return shell::Outcome::Failure("分配方案表fpfa.edb不存在，不能保存", shell::ErrorIcon);
  // One row per share. ReplaceRows swaps the scheme's old rows for these in one call, so saving
  // under an existing name overwrites the scheme instead of adding another.
  std::vector<std::vector<store::Value>> added;
  for (const auto& share : shares) added.push_back({std::string(account), std::string(name), share.column, share.percent});
  const RowsReplaced replaced = ReplaceRows(
      path, password,
      [&](const store::RecordView& r) { return r.Text("总账科目") == account && r.Text("方案名称") == name; }, added);
  // Damaged records are checked before the general failure, since a damaged record could be one of
  // this scheme's rows.
  if (replaced.damagedRecords > 0) return shell::DamagedRecordsRefusal(path, replaced.damagedRecords, "不能保存方案");
  if (!replaced) return shell::Outcome::Failure(replaced.error + "，保存失败", shell::ErrorIcon);
  return shell::Outcome::Success("完成");
}

StructureRead StructureColumns(std::string_view unitFolder, const shell::PasswordEntry& password,
                               std::string_view account) {
  StructureRead read;
  const std::optional<std::string> path =
      accounts::AccountTablePath(unitFolder, account, accounts::ApportionedTemplateSuffix);
  // When no table path can be derived for the account, the result is reported as missing with no
  // error.
  if (!path) {
    read.missing = true;
    return read;
  }
  const shell::BookTable opened = shell::OpenBookTable(*path, password);
  if (!opened.ok()) {
    // A missing table and an unreadable one are told apart through `missing`, and the open error
    // is passed on.
    read.missing = opened.missing();
    read.error = opened.error();
    return read;
  }
  // Field positions from 11 to the last, counting from 1, are taken as the columns, in field
  // order.
  for (int i = 11; i <= opened->FieldCount(); ++i) read.columns.push_back(opened->FieldName(i));
  read.ok = true;
  return read;
}

}  // namespace yj::ledgers
