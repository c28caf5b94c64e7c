// The ledgers, the report figures and the current accounts as pure
// computations over postings: what each takes from a set of postings, and
// that partial results of consecutive parts, merged in order, give the
// result of one pass however the reader threads split the postings; sums in
// whole cents give the exact figure in any order and over any split.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ledgers/account_totals.h"
#include "ledgers/current_accounts.h"
#include "ledgers/ledger_book.h"
#include "ledgers/tests/ledger_fixture.h"
#include "ledgers/trial_balance.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::ledgers {
namespace {

using accounts::Posting;

Posting Line(double year, double month, std::string account, std::string postingAccount, std::string detail,
             double debit, double credit, std::string side = "真", std::string summary = "") {
  Posting p;
  p.year = year;
  p.month = month;
  p.day = month;
  p.number = static_cast<int>(month);
  p.account = std::move(account);
  p.postingAccount = std::move(postingAccount);
  p.detail = std::move(detail);
  p.debitCents = text::MoneyCents(debit).value_or(0);  // as the reader takes the stored amounts
  p.creditCents = text::MoneyCents(credit).value_or(0);
  p.direction = std::move(side);
  p.summary = std::move(summary);
  return p;
}

// Calls `check(cutA, cutB)` for every way of cutting `count` postings into
// three consecutive parts.
template <class Check>
void ForEveryThreeWayCut(std::size_t count, Check check) {
  for (std::size_t a = 0; a <= count; ++a)
    for (std::size_t b = a; b <= count; ++b) {
      SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
      check(a, b);
    }
}

std::size_t PartOf(std::size_t i, std::size_t a, std::size_t b) { return i < a ? 0 : i < b ? 1 : 2; }

// ---- The three-column and general ledgers ----------------------------------------

const std::vector<Posting> LedgerLines = {
    Line(2024, 3, "应收账款", "应收账款", "", 1, 0, "真", "三月甲"),
    Line(2024, 1, "应收账款", "应收账款", "", 0.1, 0, "真", "一月甲"),
    Line(2024, 2, "", "应收账款", "华东", 5, 0, "真", "二月华东"),
    Line(2024, 2, "应收账款", "应收账款", "", 0, 2, "真", "二月甲"),
    Line(2024, 1, "应收账款", "应收账款", "", 0.2, 0, "真", "一月乙"),
    Line(2024, 3, "应付账款", "应付账款", "", 9, 0, "假", "他科目"),
    Line(2024, 2, "应收账款", "应收账款", "", 0.5, 0, "真", "二月乙"),
    Line(2024, 4, "应收账款", "应收账款", "", 7, 0, "真", "期后"),
    Line(2024, 1, "", "应收账款", "华东", 0.3, 0, "真", "一月华东")};
// The rows of bb.edb (a general account) and of mxbb.edb (a detail account).
const std::vector<Posting> GeneralOpening = {Line(2023, 12, "应付账款", "", "", 8, 0),
                                             Line(2023, 12, "应收账款", "", "", 100, 30),
                                             Line(2023, 11, "应收账款", "", "", 1000, 0)};
const std::vector<Posting> DetailOpening = {Line(2023, 12, "应收账款", "", "北方", 7, 0),
                                            Line(2023, 12, "应收账款", "", "华东", 40, 0)};

const std::vector<Posting>& LedgerOpening(const std::string& detail) {
  return detail.empty() ? GeneralOpening : DetailOpening;
}

LedgerQuery LedgerQueryOf(std::string detail, LedgerSource source = LedgerSource::Vouchers) {
  return {{}, source, "2024", "2", "3", "应收账款", std::move(detail), "真"};
}

std::vector<std::string> Summaries(const LedgerBook& book) {
  std::vector<std::string> texts;
  for (const LedgerEntry& e : book.entries) texts.push_back(e.summary);
  return texts;
}

TEST(LedgerOfPostings, TakesTheAccountsEntriesMonthByMonthAndCarriesTheEarlierOnes) {
  struct Case {
    std::string detail;
    std::vector<std::string> summaries;
    std::int64_t carriedDebitCents, carriedCreditCents;
  };
  const Case cases[] = {
      // Months 2-3 in calendar order, record order within a month; carried:
      // the opening row and January (0.1 + 0.2).
      {"", {"二月甲", "二月乙", "三月甲"}, 10030, 3000},
      // The detail account: matched on 核算科目 and 明细科目; its opening row
      // on 总账科目 and 明细科目.
      {"华东", {"二月华东"}, 4030, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const LedgerBook book = BuildLedgerBook(LedgerLines, LedgerOpening(c.detail), LedgerQueryOf(c.detail));
    EXPECT_EQ(Summaries(book), c.summaries);
    EXPECT_EQ(book.carriedDebitCents, c.carriedDebitCents);
    EXPECT_EQ(book.carriedCreditCents, c.carriedCreditCents);
    EXPECT_EQ(book.carriedBalanceCents, c.carriedDebitCents - c.carriedCreditCents);
  }
  // The general ledger rebuilds the stored summary of zzk.edb.
  std::vector<Posting> summaries = {Line(2024, 2, "应收账款", "", "", 1, 0, "真", "1&4&3&9 &主管")};
  const LedgerBook general = BuildLedgerBook(summaries, {}, LedgerQueryOf("", LedgerSource::Summaries));
  EXPECT_EQ(Summaries(general), std::vector<std::string>{"从1-4号凭证，从3-9 日"});
}

TEST(LedgerOfPostings, PartsMergedInOrderGiveOnePass) {
  for (const std::string detail : {"", "华东"}) {
    const LedgerQuery query = LedgerQueryOf(detail);
    const LedgerSelection selection(query);
    const LedgerBook want = BuildLedgerBook(LedgerLines, LedgerOpening(detail), query);
    ForEveryThreeWayCut(LedgerLines.size(), [&](std::size_t a, std::size_t b) {
      LedgerBookTotals parts[3];
      for (std::size_t i = 0; i < LedgerLines.size(); ++i)
        if (accounts::InPeriod(LedgerLines[i], selection.SourcePeriod()))
          parts[PartOf(i, a, b)].Add(selection, LedgerLines[i]);
      for (const Posting& row : LedgerOpening(detail))
        if (accounts::InPeriod(row, selection.OpeningPeriod())) parts[2].AddOpening(selection, row);
      parts[0].Merge(parts[1]);
      parts[0].Merge(parts[2]);
      const LedgerBook got = std::move(parts[0]).Finish(query.side);
      EXPECT_EQ(Summaries(got), Summaries(want));
      EXPECT_EQ(got.carriedDebitCents, want.carriedDebitCents);
      EXPECT_EQ(got.carriedBalanceCents, want.carriedBalanceCents);
    });
  }
}

// ---- The report formulas' figures ---------------------------------------------

TEST(AccountFiguresOfPostings, PartsMergedInOrderGiveOnePassAndTheFirstOpeningRow) {
  const std::vector<Posting> source = {
      Line(2024, 3, "银行存款", "银行存款", "", 0.1, 0),  Line(2024, 2, "银行存款", "银行存款", "", 0.2, 0),
      Line(2024, 3, "", "应收账款", "华东", 0, 0.3),      Line(2024, 4, "银行存款", "银行存款", "", 7, 0),
      Line(2023, 3, "银行存款", "银行存款", "", 5, 0),    Line(2024, 3, "银行存款", "银行存款", "", 0, 0.2)};
  const std::vector<Posting> general = {Line(2023, 12, "银行存款", "", "", 1000, 0.01),
                                        Line(2023, 12, "银行存款", "", "", 3, 4)};
  const std::vector<Posting> detail = {Line(2023, 11, "应收账款", "", "华东", 9, 9),
                                       Line(2023, 12, "应收账款", "", "华东", 50, 1),
                                       Line(2023, 12, "应收账款", "", "华东", 60, 2)};
  AccountTotalsRequest request;
  request.year = 2024;
  request.month = 3;
  request.keys = {{"银行存款", ""}, {"应收账款", "华东"}, {"无此科目", ""}};
  const AccountTotals want = GatherAccountTotals(request, source, general, detail);
  ASSERT_EQ(want.figures.size(), 3u);
  const AccountFigures& bank = want.figures[0];
  EXPECT_EQ(bank.monthDebitCents, 10);
  EXPECT_EQ(bank.monthCreditCents, 20);
  EXPECT_EQ(bank.toDateDebitCents, 30);
  EXPECT_EQ(bank.carriedDebitCents, 100300);
  EXPECT_TRUE(bank.firstFound);
  EXPECT_EQ(bank.firstCreditCents, 1);
  EXPECT_EQ(want.figures[1].monthCreditCents, 30);
  EXPECT_EQ(want.figures[1].firstDebitCents, 5000);
  EXPECT_FALSE(want.figures[2].firstFound);

  // A summary source has no detail fields: a detail key matches nothing.
  request.source = TotalsSource::Summary;
  EXPECT_EQ(GatherAccountTotals(request, source, {}, {}).figures[1].monthCreditCents, 0);
  request.source = TotalsSource::Vouchers;

  // The opening rows split between parts: the first row found is the first
  // in record order, whichever part holds it.
  const AccountKeyIndex keys(request.keys);
  ForEveryThreeWayCut(source.size(), [&](std::size_t a, std::size_t b) {
    AccountFigureSums parts[3];
    for (std::size_t i = 0; i < source.size(); ++i)
      if (source[i].year == 2024 && source[i].month <= 3) parts[PartOf(i, a, b)].AddSource(keys, true, 3, source[i]);
    for (std::size_t i = 0; i < detail.size(); ++i)
      if (detail[i].month == 12) parts[PartOf(i, a % 4, b % 4)].AddOpening(keys, true, detail[i]);
    for (const Posting& row : general) parts[2].AddOpening(keys, false, row);
    parts[0].Merge(parts[1]);
    parts[0].Merge(parts[2]);
    const std::vector<AccountFigures> got = std::move(parts[0]).Finish(request.keys.size());
    ASSERT_EQ(got.size(), want.figures.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(got[k].monthDebitCents, want.figures[k].monthDebitCents);
      EXPECT_EQ(got[k].toDateCreditCents, want.figures[k].toDateCreditCents);
      EXPECT_EQ(got[k].carriedDebitCents, want.figures[k].carriedDebitCents);
      EXPECT_EQ(got[k].firstFound, want.figures[k].firstFound);
      EXPECT_EQ(got[k].firstDebitCents, want.figures[k].firstDebitCents);
    }
  });
}

// ---- The current accounts -------------------------------------------------------

TEST(CurrentAccountsOfPostings, DetailAccountsInOrderOfFirstLineThenOpeningRows) {
  const std::vector<Posting> lines = {
      Line(2024, 2, "", "应收账款", "北方", 0.1, 0, "真"),   Line(2024, 3, "应收账款", "应收账款", "", 9, 0, "真"),
      Line(2024, 3, "", "应收账款", "华东", 0.2, 0, "真"),   Line(2024, 4, "", "应收账款", "西部", 5, 0, "真"),
      Line(2024, 3, "", "应收账款", "北方", 0.2, 0.05, ""),  Line(2024, 1, "", "应付账款", "南方", 3, 0, "假")};
  const std::vector<Posting> opening = {Line(2023, 12, "应收账款", "", "西部", 10, 0, "真"),
                                        Line(2023, 12, "应收账款", "", "华东", 0.1, 0, "真")};
  const CurrentAccountReport report = ComputeCurrentAccountReport(lines, opening, "应收账款", 2024, 3);
  struct Want {
    std::string detail;
    double balance;
  };
  const Want want[] = {{"北方", 0.25}, {"华东", 0.3}, {"西部", 10}};
  ASSERT_EQ(report.rows.size(), std::size(want));
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    EXPECT_EQ(report.rows[i].detail, want[i].detail);
    EXPECT_TRUE(text::MoneyEqual(report.rows[i].balance, want[i].balance)) << report.rows[i].balance;
  }
  EXPECT_TRUE(report.hasTotal);
  EXPECT_TRUE(text::MoneyEqual(report.total, 10.55));
}

// ---- Sums in whole cents ----------------------------------------------------------

// The largest amount and then many cents: summed as doubles, each cent added
// to a figure near 10^12 is off by about 10^-5, so the sum drifts by cents
// and differs with the order and the split (one pass gives
// 1000000000019.99 + 0.0196, shown as 1000000000020.01). In whole cents it
// is exact whatever the order.
constexpr int CentLines = 2000;
constexpr std::int64_t BigCents = 99999999999999;  // text::MaxAmount
constexpr std::int64_t ExactCents = BigCents + CentLines;

std::vector<Posting> BigThenCents() {
  std::vector<Posting> lines = {Line(2024, 1, "应收账款", "应收账款", "", text::MaxAmount, 0)};
  for (int i = 0; i < CentLines; ++i) lines.push_back(Line(2024, 1, "应收账款", "应收账款", "", 0.01, 0));
  return lines;
}

TEST(CentSums, AnyOrderAndAnySplitGiveTheExactFigure) {
  const std::vector<Posting> lines = BigThenCents();
  const std::vector<Posting> reversed(lines.rbegin(), lines.rend());
  const double exact = text::CentsAmount(ExactCents);
  for (const std::vector<Posting>* order : std::initializer_list<const std::vector<Posting>*>{&lines, &reversed}) {
    // Three consecutive parts, merged in order, cut at a few places.
    for (const std::size_t a : {std::size_t{0}, std::size_t{1}, std::size_t{700}})
      for (const std::size_t b : {a, a + 1, std::size_t{1500}, order->size()}) {
        SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
        TrialBalanceTotals trial[3];
        LedgerBookTotals ledger[3];
        const LedgerSelection selection(LedgerQueryOf("", LedgerSource::Vouchers));
        AccountFigureSums figures[3];
        const AccountKeyIndex keys(std::vector<AccountKey>{{"应收账款", ""}});
        for (std::size_t i = 0; i < order->size(); ++i) {
          const Posting& p = (*order)[i];
          trial[PartOf(i, a, b)].Add(p);
          ledger[PartOf(i, a, b)].Add(selection, p);  // January: carried into months 2-3
          figures[PartOf(i, a, b)].AddSource(keys, true, 1, p);
        }
        for (int k = 1; k < 3; ++k) {
          trial[0].Merge(trial[k]);
          ledger[0].Merge(ledger[k]);
          figures[0].Merge(figures[k]);
        }
        const TrialBalance t = trial[0].Finish();
        ASSERT_EQ(t.debitSide.size(), 1u);
        EXPECT_EQ(t.debitSide[0].debit, exact) << text::MoneyText(t.debitSide[0].debit);
        EXPECT_EQ(t.debitTotal.balance, exact);
        EXPECT_EQ(std::move(ledger[0]).Finish("真").carriedDebitCents, ExactCents);
        EXPECT_EQ(std::move(figures[0]).Finish(1)[0].monthDebitCents, ExactCents);
      }
  }
}

// The same lines in pz.edb, enough of them for the reader threads to split
// the table between them: the figures read are the exact ones.
class CentSumsOfATable : public ::testing::Test, protected testing_support::LedgerFixture {};

TEST_F(CentSumsOfATable, TheReaderThreadsGiveTheExactFigure) {
  constexpr int Lines = 60'000;
  std::vector<testing_support::Line> lines;
  lines.reserve(Lines);
  for (int i = 0; i < Lines; ++i)
    lines.push_back({2024, 1, 1, i + 1, "银行存款", "银行存款", "", i % 20000 == 0 ? text::MaxAmount : 0.01, 0, "真"});
  WriteVouchers(lines);
  const std::int64_t exactCents = 3 * BigCents + (Lines - 3);
  const TrialBalance t = ComputeTrialBalance(voucherPath, unit, password, TrialBalanceKind::Month, 2024, 1);
  ASSERT_TRUE(t.leftOut.Empty());
  ASSERT_EQ(t.debitSide.size(), 1u);
  EXPECT_EQ(t.debitSide[0].debit, text::CentsAmount(exactCents)) << text::MoneyText(t.debitSide[0].debit);
  const AccountTotals totals = GatherAccountTotals({Books(), TotalsSource::Vouchers, 2024, 1, {{"银行存款", ""}}});
  EXPECT_EQ(totals.figures[0].monthDebitCents, exactCents);
}

}  // namespace
}  // namespace yj::ledgers
