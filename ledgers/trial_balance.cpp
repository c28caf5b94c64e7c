// The trial balances: postings and opening rows reduced per side.
#include "ledgers/trial_balance.h"

#include <limits>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "ledgers/posting_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::ledgers {

accounts::PostingPeriod TrialBalanceLinePeriod(TrialBalanceKind kind, double year, double month) {
  accounts::PostingPeriod period{year};
  if (kind != TrialBalanceKind::YearActual) period.lastMonth = month;
  if (kind == TrialBalanceKind::Month) period.firstMonth = month;
  return period;
}

accounts::PostingPeriod TrialBalanceOpeningPeriod(double year) { return {year - 1, 12, 12}; }

void TrialBalanceTotals::Side::Add(const std::string& account, double debit, double credit) {
  auto [it, added] = index.try_emplace(account, lines.size());
  if (added) lines.push_back({account, 0, 0, 0});
  lines[it->second].debit += debit;
  lines[it->second].credit += credit;
}

void TrialBalanceTotals::Add(const accounts::Posting& posting) {
  if (posting.account.empty()) return;
  const std::string side = accounts::NormalizedSide(posting.direction);
  if (side == accounts::DebitSide)
    m_debit.Add(posting.account, posting.debit, posting.credit);
  else if (side == accounts::CreditSide)
    m_credit.Add(posting.account, posting.debit, posting.credit);
}

void TrialBalanceTotals::Merge(const TrialBalanceTotals& later) {
  for (const TrialBalanceLine& line : later.m_debit.lines) m_debit.Add(line.account, line.debit, line.credit);
  for (const TrialBalanceLine& line : later.m_credit.lines) m_credit.Add(line.account, line.debit, line.credit);
}

namespace {

std::vector<TrialBalanceLine> Listed(const std::vector<TrialBalanceLine>& sums, std::string_view side,
                                     TrialBalanceLine& total) {
  auto settle = [&](TrialBalanceLine& line) {
    line.debit = text::RoundMoney(line.debit);
    line.credit = text::RoundMoney(line.credit);
    line.balance = text::RoundMoney(accounts::BalanceOnSide(side, line.debit, line.credit));
  };
  total = {"累计：", 0, 0, 0};
  std::vector<TrialBalanceLine> lines = sums;
  for (auto& line : lines) {
    settle(line);
    total.debit += line.debit;
    total.credit += line.credit;
  }
  settle(total);
  return lines;
}

}  // namespace

TrialBalance TrialBalanceTotals::Finish() const {
  TrialBalance result;
  result.debitSide = Listed(m_debit.lines, accounts::DebitSide, result.debitTotal);
  result.creditSide = Listed(m_credit.lines, accounts::CreditSide, result.creditTotal);
  return result;
}

TrialBalance ComputeTrialBalance(std::span<const accounts::Posting> postings,
                                 std::span<const accounts::Posting> openingRows, TrialBalanceKind kind, double year,
                                 double month) {
  TrialBalanceTotals totals;
  const accounts::PostingPeriod linePeriod = TrialBalanceLinePeriod(kind, year, month);
  for (const accounts::Posting& posting : postings)
    if (accounts::InPeriod(posting, linePeriod)) totals.Add(posting);
  if (kind == TrialBalanceKind::YearToDate) {
    const accounts::PostingPeriod openingPeriod = TrialBalanceOpeningPeriod(year);
    for (const accounts::Posting& row : openingRows)
      if (accounts::InPeriod(row, openingPeriod)) totals.Add(row);
  }
  return totals.Finish();
}

TrialBalance ComputeTrialBalance(std::string_view voucherPath, std::string_view unitFolder,
                                 const shell::PasswordEntry& password, TrialBalanceKind kind, double year,
                                 double month) {
  TrialBalanceTotals totals;
  accounts::LeftOut leftOut;
  auto read = [&](const std::string& path, const accounts::PostingPeriod& period) {
    const store::Table table = OpenPostingTable(path, password, leftOut);
    ReduceBookTable(
        table, path, period, totals, [](TrialBalanceTotals& part, const accounts::Posting& p) { part.Add(p); },
        [](TrialBalanceTotals& all, const TrialBalanceTotals& part) { all.Merge(part); }, leftOut);
  };
  read(std::string(voucherPath), TrialBalanceLinePeriod(kind, year, month));
  if (kind == TrialBalanceKind::YearToDate)
    read(fs::JoinPath(unitFolder, accounts::GeneralBalanceTableName), TrialBalanceOpeningPeriod(year));
  TrialBalance result = totals.Finish();
  result.leftOut = std::move(leftOut);
  return result;
}

std::string TrialBalanceTitle(std::string_view yearText, std::string_view monthText, TrialBalanceKind kind) {
  std::string title(yearText);
  title += "年";
  title += monthText;
  switch (kind) {
    case TrialBalanceKind::YearActual: title += "月本年实际发生平衡表"; break;
    case TrialBalanceKind::Month: title += "月当月实际发生余额表(不含上年结转)"; break;
    case TrialBalanceKind::YearToDate: title += "月本年累计试算平衡表"; break;
  }
  return title;
}

}  // namespace yj::ledgers
