// The multi-column ledger: one pass over the apportioned lines and one over
// the voucher lines.
#include "ledgers/multi_column_ledger.h"

#include <algorithm>
#include <unordered_map>

#include "accounts/account_balances.h"
#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_book.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/table_access.h"

namespace yj::ledgers {

namespace {

constexpr int ApportionedFixedFields = 10;

}  // namespace

bool SignedColumnAmount(std::string_view side, double debit, double credit, double& amount) {
  const bool debitSide = accounts::IsDebitSide(side);
  if (!text::IsZeroAmount(debit) && text::IsZeroAmount(credit)) {
    amount = debitSide ? debit : -debit;
    return true;
  }
  if (text::IsZeroAmount(debit)) {
    amount = debitSide ? -credit : credit;
    return true;
  }
  return false;
}

MultiColumnLedger BuildMultiColumnLedger(const MultiColumnQuery& query) {
  MultiColumnLedger ledger;
  const std::optional<std::string> checkedPath =
      accounts::AccountTablePath(query.unitFolder, query.account, accounts::ApportionedTableSuffix);
  if (!checkedPath) {
    ledger.outcome = shell::Outcome::Failure("科目名称不能用作文件名，不能打开本科目：" + query.account);
    return ledger;
  }
  const std::string& apportionedPath = *checkedPath;
  if (!fs::FileExists(apportionedPath)) {
    ledger.outcome = shell::Outcome::Failure("");
    return ledger;
  }
  const double year = text::TextToNumber(query.yearText);
  const double first = text::TextToNumber(query.firstMonthText);
  const double last = text::TextToNumber(query.lastMonthText);
  std::vector<MultiColumnEntry> period;  // apportioned lines first, then voucher lines
  std::vector<double> carriedColumns;
  double carriedDebit = 0, carriedCredit = 0;
  {
    store::Table table = shell::OpenDatabaseWithPassword(apportionedPath, query.databasePassword);
    if (!table.IsOpen()) {
      ledger.outcome = shell::Outcome::Failure("不能打开多栏明细表：" + table.LastError(), shell::ErrorIcon);
      return ledger;
    }
    for (int i = ApportionedFixedFields + 1; i <= table.FieldCount(); ++i) ledger.columns.push_back(table.FieldName(i));
    if (ledger.columns.size() > MaxLedgerColumns) {
      ledger.outcome = shell::Outcome::Failure("本科目多栏结构超过12栏，多栏明细账不能显示");
      ledger.columns.clear();
      return ledger;
    }
    carriedColumns.assign(ledger.columns.size(), 0.0);
    const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
    const int dayField = table.FieldPosition("日"), numberField = table.FieldPosition("号");
    const int summaryField = table.FieldPosition("摘要");
    const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
    const int columnCount = static_cast<int>(ledger.columns.size());
    const bool read = table.ScanLive([&](const store::RecordView& r) {
      if (!text::SameNumber(r.Number(yearField), year)) return true;
      const double month = r.Number(monthField);
      if (month - first < -text::AmountTolerance) {
        carriedDebit += r.Number(debitField);
        carriedCredit += r.Number(creditField);
        for (int k = 0; k < columnCount; ++k)
          carriedColumns[static_cast<std::size_t>(k)] += r.Number(ApportionedFixedFields + 1 + k);
        return true;
      }
      if (month - last > text::AmountTolerance) return true;
      MultiColumnEntry entry{month, r.Number(dayField), r.Number(numberField), r.Text(summaryField),
                             r.Number(debitField), r.Number(creditField), {}};
      entry.columns.resize(ledger.columns.size());
      for (int k = 0; k < columnCount; ++k)
        entry.columns[static_cast<std::size_t>(k)] = r.Number(ApportionedFixedFields + 1 + k);
      period.push_back(std::move(entry));
      return true;
    });
    if (!read) ledger.unreadTables.push_back(apportionedPath);
  }
  std::unordered_map<std::string, std::size_t> columnIndex;
  for (std::size_t k = 0; k < ledger.columns.size(); ++k) columnIndex.try_emplace(ledger.columns[k], k);
  {
    store::Table table = shell::OpenDatabaseWithPassword(query.voucherPath, query.databasePassword);
    if (!table.IsOpen() && fs::FileExists(query.voucherPath)) ledger.unreadTables.push_back(query.voucherPath);
    const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
    const int dayField = table.FieldPosition("日"), numberField = table.FieldPosition("号");
    const int summaryField = table.FieldPosition("摘要"), accountField = table.FieldPosition("核算科目");
    const int detailField = table.FieldPosition("明细科目");
    const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
    table.ScanLive([&](const store::RecordView& r) {
      if (r.Text(accountField) != query.account || !text::SameNumber(r.Number(yearField), year)) return true;
      const std::string detail = r.Text(detailField);
      if (detail.empty()) return true;
      const double month = r.Number(monthField);
      const bool before = month - first < -text::AmountTolerance;
      if (!before && month - last > text::AmountTolerance) return true;
      const double debit = r.Number(debitField), credit = r.Number(creditField);
      double amount = 0;
      const bool signedAmount = SignedColumnAmount(query.side, debit, credit, amount);
      auto column = columnIndex.find(detail);
      if (column == columnIndex.end())
        ledger.unmatched.push_back(text::NumberToText(month) + "月" + text::NumberToText(r.Number(numberField)) +
                                   "号 " + detail);
      if (before) {
        carriedDebit += debit;
        carriedCredit += credit;
        if (signedAmount && column != columnIndex.end()) carriedColumns[column->second] += amount;
        return true;
      }
      MultiColumnEntry entry{month, r.Number(dayField), r.Number(numberField), r.Text(summaryField), debit,
                             credit, std::vector<double>(ledger.columns.size(), 0.0)};
      if (signedAmount && column != columnIndex.end()) entry.columns[column->second] = amount;
      period.push_back(std::move(entry));
      return true;
    });
  }
  std::stable_sort(period.begin(), period.end(),
                   [](const MultiColumnEntry& a, const MultiColumnEntry& b) { return a.month - b.month < -text::AmountTolerance; });
  ledger.entries = std::move(period);
  ledger.carriedDebit = carriedDebit;
  ledger.carriedCredit = carriedCredit;
  ledger.carriedBalance = accounts::BalanceOnSide(query.side, carriedDebit, carriedCredit);
  ledger.carriedColumns = std::move(carriedColumns);
  if (ledger.entries.empty()) {
    ledger.outcome = shell::Outcome::Failure("没有记录");
    return ledger;
  }
  if (!ledger.unmatched.empty()) {
    std::string message = "以下凭证行的明细科目不是本科目的栏目，未计入栏目金额：";
    for (const auto& line : ledger.unmatched) message += "\n" + line;
    ledger.outcome = shell::Outcome::Success(message);
  }
  return ledger;
}

std::vector<std::string> MultiColumnHeaderItems(const MultiColumnQuery& query, const MultiColumnLedger& ledger,
                                                std::string_view organization) {
  return {query.account,
          std::string(organization),
          query.yearText,
          CarriedLabel(query.firstMonthText),
          "累    计",
          text::NumberToText(ledger.carriedDebit),
          text::NumberToText(ledger.carriedCredit),
          text::NumberToText(ledger.carriedBalance),
          " ",
          " "};
}

std::vector<MultiColumnDisplayRow> MultiColumnDisplayRows(const MultiColumnQuery& query,
                                                          const MultiColumnLedger& ledger) {
  std::vector<MultiColumnDisplayRow> rows;
  const std::size_t columnCount = ledger.columns.size();
  MultiColumnDisplayRow carried;
  carried.kind = MultiColumnRowKind::Carried;
  carried.summary = CarriedLabel(query.firstMonthText);
  carried.debit = ledger.carriedDebit;
  carried.credit = ledger.carriedCredit;
  carried.balance = ledger.carriedBalance;
  carried.columns = ledger.carriedColumns;
  rows.push_back(carried);
  double change = 0;
  MultiColumnDisplayRow month, cumulative;
  month.columns.assign(columnCount, 0.0);
  cumulative.columns.assign(columnCount, 0.0);
  for (std::size_t i = 0; i < ledger.entries.size(); ++i) {
    const MultiColumnEntry& e = ledger.entries[i];
    change += accounts::BalanceOnSide(query.side, e.debit, e.credit);
    MultiColumnDisplayRow row;
    row.month = text::NumberToText(e.month);
    row.day = text::NumberToText(e.day);
    row.word = "记";
    row.number = text::NumberToText(e.number);
    row.summary = e.summary;
    row.debit = e.debit;
    row.credit = e.credit;
    row.balance = change + ledger.carriedBalance;
    row.columns = e.columns;
    rows.push_back(row);
    month.debit += e.debit;
    month.credit += e.credit;
    for (std::size_t k = 0; k < columnCount; ++k) month.columns[k] += e.columns[k];
    if (i + 1 == ledger.entries.size() || !text::SameNumber(ledger.entries[i + 1].month, e.month)) {
      cumulative.debit += month.debit;
      cumulative.credit += month.credit;
      for (std::size_t k = 0; k < columnCount; ++k) cumulative.columns[k] += month.columns[k];
      month.kind = MultiColumnRowKind::MonthTotal;
      month.month = row.month;
      month.summary = "本月合计";
      month.balance = row.balance;
      rows.push_back(month);
      cumulative.kind = MultiColumnRowKind::Cumulative;
      cumulative.month = row.month;
      cumulative.summary = "累    计";
      cumulative.balance = row.balance;
      rows.push_back(cumulative);
      month = MultiColumnDisplayRow();
      month.columns.assign(columnCount, 0.0);
    }
  }
  return rows;
}

}  // namespace yj::ledgers
