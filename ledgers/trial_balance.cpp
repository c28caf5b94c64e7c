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

// PostingPeriod{year} leaves both month bounds at their defaults. YearActual keeps both defaults,
// Month sets first = last = M, and YearToDate sets only last = M. For example, YearToDate in May
// 2024 gives year 2024 with last month 5, and the tests show April counted.
accounts::PostingPeriod TrialBalanceLinePeriod(TrialBalanceKind kind, double year, double month) {
  accounts::PostingPeriod period{year};
  if (kind != TrialBalanceKind::YearActual) period.lastMonth = month;
  if (kind == TrialBalanceKind::Month) period.firstMonth = month;
  return period;
}

// The opening rows come only from month 12 of the previous year. For example, 2024 gives {2023,
// 12, 12}, so a 2023-11 row is never taken.
accounts::PostingPeriod TrialBalanceOpeningPeriod(double year) { return {year - 1, 12, 12}; }

// try_emplace records the next vector slot only for an account not seen before. The vector
// therefore keeps first-appearance order while the map gives the lookup. Entries are never
// removed, so stored indexes stay valid.
void TrialBalanceTotals::Side::Add(const std::string& account, std::int64_t debitCents, std::int64_t creditCents) {
  auto [it, added] = index.try_emplace(account, sums.size());
  if (added) sums.push_back({account, 0, 0});
  sums[it->second].debitCents += debitCents;
  sums[it->second].creditCents += creditCents;
}

// The normalized direction alone picks the side: "真 " counts as 真, and "?" is dropped. Both the
// debit and the credit cents go to that side's account.
void TrialBalanceTotals::Add(const accounts::Posting& posting) {
  if (posting.account.empty()) return;
  const std::string side = accounts::NormalizedSide(posting.direction);
  if (side == accounts::DebitSide)
    m_debit.Add(posting.account, posting.debitCents, posting.creditCents);
  else if (side == accounts::CreditSide)
    m_credit.Add(posting.account, posting.debitCents, posting.creditCents);
}

// The later part's sums are added in its own order. An account already present adds at its earlier
// slot, and a new one is appended. Because the sums are integer cents, merging consecutive parts
// in record order equals one Add pass.
void TrialBalanceTotals::Merge(const TrialBalanceTotals& later) {
  for (const Sum& sum : later.m_debit.sums) m_debit.Add(sum.account, sum.debitCents, sum.creditCents);
  for (const Sum& sum : later.m_credit.sums) m_credit.Add(sum.account, sum.debitCents, sum.creditCents);
}

namespace {

// The listed line of an account's sums in cents, with its balance on `side`.
TrialBalanceLine Settled(std::string account, std::string_view side, std::int64_t debitCents,
                         std::int64_t creditCents) {
  // Cents become amounts only here. BalanceOnSide gives debit − credit or credit − debit depending
  // on the side. For example, 10 debit and 20 credit cents on the debit side settle to −10 cents,
  // shown as −0.1.
  return {std::move(account), text::CentsAmount(debitCents), text::CentsAmount(creditCents),
          text::CentsAmount(accounts::BalanceOnSide(side, debitCents, creditCents))};
}

template <class Sums>
std::vector<TrialBalanceLine> Listed(const Sums& sums, std::string_view side, TrialBalanceLine& total) {
  // The total is summed in raw cents and settled once. Its balance therefore equals the exact sum
  // of the lines' balances: 20 + 700 cents gives 7.2.
  std::int64_t debitCents = 0, creditCents = 0;
  std::vector<TrialBalanceLine> lines;
  lines.reserve(sums.size());
  for (const auto& sum : sums) {
    lines.push_back(Settled(sum.account, side, sum.debitCents, sum.creditCents));
    debitCents += sum.debitCents;
    creditCents += sum.creditCents;
  }
  total = Settled("累计：", side, debitCents, creditCents);
  return lines;
}

}  // namespace

TrialBalance TrialBalanceTotals::Finish() const {
  TrialBalance result;
  // Finish is const and builds fresh vectors, so it can be called more than once. The debit side
  // is listed before the credit side.
  result.debitSide = Listed(m_debit.sums, accounts::DebitSide, result.debitTotal);
  result.creditSide = Listed(m_credit.sums, accounts::CreditSide, result.creditTotal);
  return result;
}

TrialBalance ComputeTrialBalance(std::span<const accounts::Posting> postings,
                                 std::span<const accounts::Posting> openingRows, TrialBalanceKind kind, double year,
                                 double month) {
  TrialBalanceTotals totals;
  const accounts::PostingPeriod linePeriod = TrialBalanceLinePeriod(kind, year, month);
  // All period lines are added before any opening row. That is why an account seen only in the
  // opening rows, such as 实收资本, is listed last.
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
  // One totals object collects both reads. The two lambdas passed below say how a reader part adds
  // a posting and how the parts are merged into it.
  TrialBalanceTotals totals;
  accounts::LeftOut leftOut;
  auto read = [&](const std::string& path, const accounts::PostingPeriod& period) {
    // An unreadable table or damaged records are noted in the shared leftOut instead of stopping
    // the computation.
    const store::Table table = OpenPostingTable(path, password, leftOut);
    ReduceBookTable(
        table, path, period, totals, [](TrialBalanceTotals& part, const accounts::Posting& p) { part.Add(p); },
        [](TrialBalanceTotals& all, const TrialBalanceTotals& part) { all.Merge(part); }, leftOut);
  };
  // The vouchers are read before bb.edb, so opening rows follow the period's lines in
  // first-appearance order, as in the in-memory version.
  read(std::string(voucherPath), TrialBalanceLinePeriod(kind, year, month));
  if (kind == TrialBalanceKind::YearToDate)
    read(fs::JoinPath(unitFolder, accounts::GeneralBalanceTableName), TrialBalanceOpeningPeriod(year));
  TrialBalance result = totals.Finish();
  // leftOut is moved in after Finish, so it travels with the figures it was left out of.
  result.leftOut = std::move(leftOut);
  return result;
}

// Each suffix starts with 月. For example, "2024", "5" and YearToDate give 2024年5月本年累计试算平衡表.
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
