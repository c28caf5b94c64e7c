// Cost allocation: the scratch row, scheme shares and the signed correction.
#include "ledgers/cost_allocation.h"

#include <cstdint>
#include <cstdlib>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "platform/store/table.h"
#include "platform/text/money_shares.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::ledgers {

namespace {

constexpr int FixedFields = 10;

store::RecordTest RowTest(int rowNumber) {
  return [rowNumber](const store::RecordView& r) { return text::SameNumber(r.Number("行次"), rowNumber); };
}

}  // namespace

std::optional<double> AmountToSpread(const ApportionmentLine& line) {
  return accounts::SignedColumnAmount(line.side, line.debit, line.credit);
}

shell::Outcome OpenAllocationRow(std::string_view scratchPath, const shell::PasswordEntry& password,
                                 const ApportionmentLine& line, AllocationRow& row) {
  shell::BookTable opened = shell::OpenBookTable(scratchPath, password);
  if (!opened.ok()) return shell::Outcome::Failure("不能打开分摊表：" + opened.error(), shell::ErrorIcon);
  store::Table& table = opened.table();
  if (table.FieldCount() < FixedFields) return shell::Outcome::Failure("分摊表的结构不对", shell::ErrorIcon);
  // A row that could not be looked for is not added a second time, nor one
  // not found among rows read over damaged ones: it may be one of them.
  const store::Found found = table.FindFirst(RowTest(line.rowNumber));
  if (!found) return shell::Outcome::Failure("不能读取分摊表：" + found.error, shell::ErrorIcon);
  if (!found.Certain()) return shell::DamagedRecordsRefusal(scratchPath, found.damagedRecords, "不能分摊");
  const std::vector<store::Value> fixed = {line.year,  line.month,  line.day,       line.voucherNumber, line.summary,
                                           line.debit, line.credit, store::Value(), line.rowNumber,    line.side};
  bool ok;
  if (found.record != 0) {
    ok = table.GoTo(found.record);
    for (const char* name : {"年", "月", "日", "号", "摘要", "借方金额", "贷方金额", "行次", "方向"}) {
      const int position = table.FieldPosition(name);
      // The line's fields stand first, in the apportioned-line order.
      if (ok && position > 0 && position <= FixedFields)
        ok = table.Write(position, fixed[static_cast<std::size_t>(position - 1)]);
    }
  } else {
    std::vector<store::Value> values = fixed;
    values[7] = 0.0;
    for (int i = FixedFields + 1; i <= table.FieldCount(); ++i) values.emplace_back(0.0);
    ok = table.AddRecord(values);
  }
  row.columns.clear();
  row.amounts.clear();
  for (int i = FixedFields + 1; i <= table.FieldCount(); ++i) {
    row.columns.push_back(table.FieldName(i));
    row.amounts.push_back(table.Number(i));
  }
  // A refused value leaves the row as it was: the values before it go too.
  if (!ok) table.DiscardChanges();
  ok = table.Close() && ok;
  if (!ok) return shell::Outcome::Failure("写分摊表失败：" + store::LastStoreError(), shell::ErrorIcon);
  return shell::Outcome::Success();
}

shell::Outcome SaveAllocationRow(std::string_view scratchPath, const shell::PasswordEntry& password, int rowNumber,
                                 const std::vector<double>& amounts) {
  shell::BookTable opened = shell::OpenBookTable(scratchPath, password);
  if (!opened.ok()) return shell::Outcome::Failure("不能打开分摊表：" + opened.error(), shell::ErrorIcon);
  store::Table& table = opened.table();
  // A corrected column may lie beyond the amount range (columns of both
  // signs): the voucher's save could not post it, so it is refused here by
  // its column before anything is written.
  for (std::size_t k = 0; k < amounts.size() && FixedFields + 1 + static_cast<int>(k) <= table.FieldCount(); ++k) {
    const std::string column = table.FieldName(FixedFields + 1 + static_cast<int>(k));
    if (const std::string beyond = text::StoredAmountRefusal(column, {amounts[k]}); !beyond.empty())
      return shell::Outcome::Failure(beyond + "，不能保存", shell::ErrorIcon);
  }
  const store::Found found = table.FindFirst(RowTest(rowNumber));
  if (!found) return shell::Outcome::Failure("不能读取分摊表：" + found.error, shell::ErrorIcon);
  if (!found.Certain()) return shell::DamagedRecordsRefusal(scratchPath, found.damagedRecords, "不能保存");
  bool ok = found.record != 0 && table.GoTo(found.record);
  for (std::size_t k = 0; ok && k < amounts.size(); ++k) {
    const int position = FixedFields + 1 + static_cast<int>(k);
    if (position > table.FieldCount()) break;
    ok = table.Write(position, amounts[k]);
  }
  if (!ok) table.DiscardChanges();  // no column of a refused row is stored
  ok = table.Close() && ok;
  if (!ok)
    return shell::Outcome::Failure(found.record == 0 ? "分摊表中没有第" + std::to_string(rowNumber) + "行，保存失败"
                                                     : "保存失败：" + store::LastStoreError(),
                                   shell::ErrorIcon);
  return shell::Outcome::Success();
}

std::vector<double> SchemeShares(double amount, const std::vector<double>& percentages) {
  return text::MoneyShares(amount, percentages);
}

namespace {

// The columns and the amount in whole cents; none when one is beyond the
// amount range (the window refuses such a figure before it asks).
struct CentsColumns {
  std::vector<std::int64_t> columns;
  std::int64_t amount = 0;
};

std::optional<CentsColumns> InCents(const std::vector<double>& amounts, double amount) {
  CentsColumns cents;
  const std::optional<std::int64_t> total = text::MoneyCents(amount);
  if (!total) return std::nullopt;
  cents.amount = *total;
  for (double a : amounts) {
    const std::optional<std::int64_t> column = text::MoneyCents(a);
    if (!column) return std::nullopt;
    cents.columns.push_back(*column);
  }
  return cents;
}

std::int64_t Sum(const std::vector<std::int64_t>& cents) {
  std::int64_t total = 0;
  for (std::int64_t c : cents) total += c;
  return total;
}

}  // namespace

double ColumnTotal(const std::vector<double>& amounts) {
  const std::optional<CentsColumns> cents = InCents(amounts, 0);
  if (cents) return text::CentsAmount(Sum(cents->columns));
  double total = 0;  // a figure beyond the range: its plain sum, never equal to an amount in range
  for (double a : amounts) total += a;
  return total;
}

bool ColumnsMatchAmount(const std::vector<double>& amounts, double amount) {
  const std::optional<CentsColumns> cents = InCents(amounts, amount);
  return cents && Sum(cents->columns) == cents->amount;
}

bool CorrectAllocationTotal(std::vector<double>& amounts, double amount) {
  std::optional<CentsColumns> cents = InCents(amounts, amount);
  if (!cents || amounts.empty()) return false;
  std::vector<std::int64_t>& columns = cents->columns;
  const std::int64_t difference = cents->amount - Sum(columns);
  if (difference == 0) return false;
  // The sign the columns should keep: the amount's, or for a zero amount
  // each column's own.
  const int sign = cents->amount > 0 ? 1 : (cents->amount < 0 ? -1 : 0);
  auto keepsSign = [&](std::int64_t before, std::int64_t after) {
    if (sign > 0) return after > 0;
    if (sign < 0) return after < 0;
    return (before >= 0 && after >= 0) || (before <= 0 && after <= 0);
  };
  std::size_t target = columns.size();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (keepsSign(columns[k], columns[k] + difference)) {
      target = k;
      break;
    }
  }
  if (target == columns.size()) {
    target = 0;
    for (std::size_t k = 1; k < columns.size(); ++k)
      if (std::llabs(columns[k]) > std::llabs(columns[target])) target = k;
  }
  columns[target] += difference;
  // Every column comes back as its cents, so the columns add up to the amount exactly.
  for (std::size_t k = 0; k < columns.size(); ++k) amounts[k] = text::CentsAmount(columns[k]);
  return true;
}

}  // namespace yj::ledgers
