// The current-account report over the account-balance core.
#include "ledgers/current_accounts.h"

#include "accounts/account_tables.h"
#include "ledgers/posting_tables.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::ledgers {

namespace {

// Only `lastMonth` is set on a period built from the year alone, so the lines counted run from the
// year's first month through `month`: month 5 takes the lines of months 1 to 5.
accounts::PostingPeriod LinePeriod(double year, double month) {
  accounts::PostingPeriod period{year};
  period.lastMonth = month;
  return period;
}

// The opening balance is the previous year's month-12 row of mxbb.edb alone: year Y reads rows of
// year Y-1 whose month lies from 12 to 12.
accounts::PostingPeriod OpeningPeriod(double year) { return {year - 1, 12, 12}; }

// Both overloads end here, so the two reports are built the same way once their postings have been
// added; the reducer gives the balance in whole cents and this turns it into an amount.
CurrentAccountReport Finish(const accounts::AccountBalanceReducer& reducer, double year, double month,
                            const accounts::SideLookup& lookup) {
  CurrentAccountReport report;
  auto result = reducer.Finish(year, month, lookup);
  report.rows = std::move(result.rows);
  report.withoutSide = std::move(result.withoutSide);
  report.total = text::CentsAmount(result.balanceCents);
  // Tested in cents, so balances that cancel to exactly 0 cents give no 合计 row even where a
  // floating-point sum would leave a trace.
  report.hasTotal = result.balanceCents != 0;
  return report;
}

// The lines of pz.edb match on 核算科目, the opening rows of mxbb.edb on
// 总账科目; both need a detail account.
void AddCurrentAccountLine(accounts::AccountBalanceReducer& reducer, std::string_view account,
                           const accounts::Posting& p) {
  // A head line without 明细科目 is left out, so a three-column head and its sub-lines are not counted
  // twice.
  if (p.postingAccount == account && !p.detail.empty()) reducer.Add(account, p.detail, p.debitCents, p.creditCents, p.direction);
}

void AddCurrentAccountOpening(accounts::AccountBalanceReducer& reducer, std::string_view account,
                              const accounts::Posting& row) {
  // Opening rows match on the general account (总账科目) where the voucher lines matched on 核算科目.
  if (row.account == account && !row.detail.empty())
    reducer.Add(account, row.detail, row.debitCents, row.creditCents, row.direction);
}

}  // namespace

// The postings are added before the opening rows, so rows first seen in a line come before those
// seen only in mxbb.edb.
CurrentAccountReport ComputeCurrentAccountReport(std::span<const accounts::Posting> postings,
                                                 std::span<const accounts::Posting> openingRows,
                                                 std::string_view account, double year, double month,
                                                 const accounts::SideLookup& lookup) {
  accounts::AccountBalanceReducer reducer;
  const accounts::PostingPeriod linePeriod = LinePeriod(year, month), openingPeriod = OpeningPeriod(year);
  for (const accounts::Posting& p : postings)
    if (accounts::InPeriod(p, linePeriod)) AddCurrentAccountLine(reducer, account, p);
  for (const accounts::Posting& row : openingRows)
    if (accounts::InPeriod(row, openingPeriod)) AddCurrentAccountOpening(reducer, account, row);
  return Finish(reducer, year, month, lookup);
}

CurrentAccountReport ComputeCurrentAccountReport(const shell::UnitBooks& books, std::string_view account,
                                                 double year, double month) {
  accounts::LeftOut leftOut;
  accounts::AccountBalanceReducer reducer;
  auto read = [&](const std::string& path, const char* accountFieldName, const accounts::PostingPeriod& period,
                  void (*add)(accounts::AccountBalanceReducer&, std::string_view, const accounts::Posting&)) {
    const store::Table table = OpenPostingTable(path, books.databasePassword, leftOut);
    // A table that opens but lacks the account field or 明细科目 is named as unread and not reduced;
    // one that is not open still goes on to ReduceBookTable.
    if (table.IsOpen() && (table.FieldPosition(accountFieldName) == 0 || table.FieldPosition("明细科目") == 0)) {
      leftOut.unreadTables.push_back(path);
      return;
    }
    // Each part reducer is filled through `add` with this account, then merged into `reducer`.
    ReduceBookTable(
        table, path, period, reducer,
        [&](accounts::AccountBalanceReducer& part, const accounts::Posting& p) { add(part, account, p); },
        [](accounts::AccountBalanceReducer& all, const accounts::AccountBalanceReducer& part) { all.Merge(part); },
        leftOut);
  };
  // pz.edb is read before mxbb.edb, which keeps lines ahead of opening rows in the
  // first-appearance order.
  read(books.VoucherTablePath(), "核算科目", LinePeriod(year, month), AddCurrentAccountLine);
  read(books.TablePath(accounts::DetailBalanceTableName), "总账科目", OpeningPeriod(year), AddCurrentAccountOpening);
  // The chart's damaged records are said with the figures' (their pairs
  // may show without a side); a chart that does not open gives no sides.
  const accounts::ChartSides sides = accounts::LoadChartSides(books);
  leftOut.Append(sides.leftOut);
  CurrentAccountReport report = Finish(reducer, year, month, sides.lookup);
  report.leftOut = std::move(leftOut);
  return report;
}

// The texts are used as typed: year text "Y", month text "3" and account 应收账款 give "Y年3月应收账款明细报表".
std::string CurrentAccountTitle(std::string_view yearText, std::string_view monthText, std::string_view account) {
  std::string title(yearText);
  title.append("年").append(monthText).append("月").append(account).append("明细报表");
  return title;
}

std::string ContinuousStatisticsTitle(std::string_view yearText, std::string_view monthText) {
  std::string title(yearText);
  title.append("年").append(monthText).append("月往来综合明细表");
  return title;
}

}  // namespace yj::ledgers
