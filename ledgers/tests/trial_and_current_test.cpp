// Trial balances and the current-account report.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ledgers/current_accounts.h"
#include "ledgers/tests/ledger_fixture.h"
#include "ledgers/trial_balance.h"
#include "platform/text/number_rules.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

// One expected trial-balance line. The amounts are checked with text::MoneyEqual rather than exact
// double equality.
struct WantLine {
  std::string account;
  double debit, credit, balance;
};

// The size is asserted first, so a short result stops before any indexing. Lines are then compared
// position by position, which means each expected vector also fixes the order in which accounts
// first appear.
void ExpectLines(const std::vector<TrialBalanceLine>& got, const std::vector<WantLine>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i].account);
    EXPECT_EQ(got[i].account, want[i].account);
    EXPECT_TRUE(text::MoneyEqual(got[i].debit, want[i].debit)) << got[i].debit;
    EXPECT_TRUE(text::MoneyEqual(got[i].credit, want[i].credit)) << got[i].credit;
    EXPECT_TRUE(text::MoneyEqual(got[i].balance, want[i].balance)) << got[i].balance;
  }
}

class TrialAndCurrentTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    // Each voucher is chosen to hit a rule: "真 " has a trailing blank, one 应收账款 line has an empty
    // general account (detail 华东), 杂项 has the direction "?", and April, June and February lines
    // surround May.
    WriteVouchers({{2024, 4, 1, 1, "库存现金", "库存现金", "", 0.1, 0, "真"},
                   {2024, 5, 1, 1, "库存现金", "库存现金", "", 0.2, 0, "真 "},
                   {2024, 5, 1, 1, "应付账款", "应付账款", "南方", 0, 0.3, "假"},
                   {2024, 5, 2, 2, "应收账款", "应收账款", "", 7, 0, "真"},
                   {2024, 5, 2, 2, "", "应收账款", "华东", 7, 0, "真"},
                   {2024, 5, 2, 2, "应收账款", "应收账款", "", 0, 2, "假"},
                   {2024, 5, 3, 3, "杂项", "杂项", "", 9, 0, "?"},
                   {2024, 6, 3, 3, "库存现金", "库存现金", "", 1, 0, "真"},
                   {2024, 2, 3, 3, "", "应收账款", "北方", 0, 4, "真"}});
    // These are general-balance openings for month 12 of 2023. Of the trial balances, only the
    // year-to-date one takes them.
    WriteBalances({{2023, 12, "库存现金", "", 50, 0, "真"}, {2023, 12, "实收资本", "", 0, 50, "假"}}, false);
    // These 应收账款 detail rows (written with true) never reach the trial balances below, where 应收账款
    // stays at 7. The current-account report does take them as opening rows.
    WriteBalances({{2023, 12, "应收账款", "华东", 10, 0, "真"},
                   {2023, 12, "应收账款", "北方", 4, 0, "真"},
                   {2023, 12, "应收账款", "西部", 1, 1, "真"}},
                  true);
  }
};

TEST_F(TrialAndCurrentTest, TheThreeTrialBalances) {
  auto t = ComputeTrialBalance(voucherPath, unit, password, TrialBalanceKind::Month, 2024, 5);
  // May only: 0.2 comes from the "真 " line and 7 from 应收账款. The empty-account line and 杂项 are left
  // out.
  ExpectLines(t.debitSide, {{"库存现金", 0.2, 0, 0.2}, {"应收账款", 7, 0, 7}});
  ExpectLines(t.creditSide, {{"应付账款", 0, 0.3, 0.3}, {"应收账款", 0, 2, 2}});
  // The two total lines go through ExpectLines as a two-line vector: 0.2 + 7 = 7.2 debit and 0.3 +
  // 2 = 2.3 credit.
  ExpectLines({t.debitTotal, t.creditTotal}, {{"累计：", 7.2, 0, 7.2}, {"累计：", 0, 2.3, 2.3}});

  t = ComputeTrialBalance(voucherPath, unit, password, TrialBalanceKind::YearActual, 2024, 5);
  // Whole year: 库存现金 is 0.1 (April) + 0.2 (May) + 1 (June) = 1.3.
  ExpectLines(t.debitSide, {{"库存现金", 1.3, 0, 1.3}, {"应收账款", 7, 0, 7}});

  t = ComputeTrialBalance(voucherPath, unit, password, TrialBalanceKind::YearToDate, 2024, 5);
  // Months 1 to 5 give 0.3, and the 2023-12 opening row of 50 brings it to 50.3. 实收资本 appears only
  // in the opening rows, so it comes after the period's accounts.
  ExpectLines(t.debitSide, {{"库存现金", 50.3, 0, 50.3}, {"应收账款", 7, 0, 7}});
  ExpectLines(t.creditSide, {{"应付账款", 0, 0.3, 0.3}, {"应收账款", 0, 2, 2}, {"实收资本", 0, 50, 50}});
  EXPECT_EQ(TrialBalanceTitle("2024", "5", TrialBalanceKind::YearToDate), "2024年5月本年累计试算平衡表");

  // Year 0 matches no voucher, so both sides are empty and the total balance is zero.
  t = ComputeTrialBalance(voucherPath, unit, password, TrialBalanceKind::Month, 0, 5);
  EXPECT_TRUE(t.debitSide.empty() && t.creditSide.empty());
  EXPECT_TRUE(text::MoneyEqual(t.debitTotal.balance, 0));
}

TEST_F(TrialAndCurrentTest, CurrentAccountsTakeMonthsOneToMAndTheOpeningRows) {
  const auto report = ComputeCurrentAccountReport(Books(), "应收账款", 2024, 5);
  ASSERT_EQ(report.rows.size(), 3u);
  EXPECT_EQ(report.rows[0].detail, "华东");  // lines of the period first
  // 华东: the opening 10 plus May's 7 debit line, whose general account is empty, gives 17.
  EXPECT_TRUE(text::MoneyEqual(report.rows[0].balance, 17));
  EXPECT_EQ(report.rows[1].detail, "北方");  // February's credit counts too
  // 北方: the opening debit of 4 less the February credit of 4 gives 0.
  EXPECT_TRUE(text::MoneyEqual(report.rows[1].balance, 0));
  EXPECT_EQ(report.rows[2].detail, "西部");
  EXPECT_TRUE(report.hasTotal);
  // The total adds the rows: 17 + 0 (北方) + 0 (西部, 1 − 1) = 17.
  EXPECT_TRUE(text::MoneyEqual(report.total, 17));
  EXPECT_EQ(CurrentAccountTitle("2024", "5", "应收账款"), "2024年5月应收账款明细报表");

  // No rows, a zero total: no 合计 row.
  const auto none = ComputeCurrentAccountReport(Books(), "无此科目", 2024, 5);
  // An account with no lines and no opening rows gives an empty report.
  EXPECT_TRUE(none.rows.empty());
  EXPECT_FALSE(none.hasTotal);
}

// The pure computation: postings and opening rows in memory, each kind
// taking its months and (year to date) the opening rows after the lines.
accounts::Posting Line(double year, double month, std::string account, double debit, double credit,
                       std::string side) {
  accounts::Posting p;
  p.year = year;
  p.month = month;
  p.account = std::move(account);
  // Amounts are stored as cents. A value that MoneyCents rejects becomes 0.
  p.debitCents = text::MoneyCents(debit).value_or(0);
  p.creditCents = text::MoneyCents(credit).value_or(0);
  p.direction = std::move(side);
  return p;
}

TEST(TrialBalanceOfPostings, EachKindTakesItsLinesAndRows) {
  // The 2023 line (5) belongs to another year and the 银行存款 line to June, so only YearActual takes
  // the latter. The empty account and the "?" direction never count.
  const std::vector<accounts::Posting> postings = {
      Line(2024, 4, "库存现金", 0.1, 0, "真"),  Line(2024, 5, "库存现金", 0.2, 0, "真 "),
      Line(2024, 5, "应付账款", 0, 0.3, "假"),  Line(2024, 5, "", 7, 0, "真"),
      Line(2024, 5, "杂项", 9, 0, "?"),         Line(2024, 6, "银行存款", 1, 0, "真"),
      Line(2023, 5, "库存现金", 5, 0, "真")};
  // The November row (8) lies outside the month-12 opening period, so no kind adds it.
  const std::vector<accounts::Posting> opening = {Line(2023, 12, "实收资本", 0, 50, "假"),
                                                  Line(2023, 11, "库存现金", 8, 0, "真"),
                                                  Line(2023, 12, "库存现金", 50, 0, "真")};
  struct Case {
    TrialBalanceKind kind;
    std::vector<WantLine> debitSide, creditSide;
  };
  // YearActual gives 0.1 + 0.2 = 0.3 and adds no opening rows. YearToDate adds the month-12 row of
  // 50 to that 0.3.
  const Case cases[] = {
      {TrialBalanceKind::Month, {{"库存现金", 0.2, 0, 0.2}}, {{"应付账款", 0, 0.3, 0.3}}},
      {TrialBalanceKind::YearActual,
       {{"库存现金", 0.3, 0, 0.3}, {"银行存款", 1, 0, 1}},
       {{"应付账款", 0, 0.3, 0.3}}},
      {TrialBalanceKind::YearToDate,
       {{"库存现金", 50.3, 0, 50.3}},
       {{"应付账款", 0, 0.3, 0.3}, {"实收资本", 0, 50, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const TrialBalance t = ComputeTrialBalance(postings, opening, c.kind, 2024, 5);
    ExpectLines(t.debitSide, c.debitSide);
    ExpectLines(t.creditSide, c.creditSide);
  }
}

// Totals split anywhere between partial results and merged in order give
// the lines of one pass, in the same order and to the cent (0.1 + 0.2 and
// its partial sums included), however the reader threads split them.
TEST(TrialBalanceOfPostings, PartialTotalsMergeToOnePass) {
  // The debit and credit amounts are chosen so that float sums like 0.1 + 0.2 would drift if they
  // were added as doubles.
  const std::vector<accounts::Posting> postings = {
      Line(2024, 5, "库存现金", 0.1, 0, "真"),   Line(2024, 5, "应付账款", 0, 0.3, "假"),
      Line(2024, 5, "银行存款", 0.7, 0, "真"),   Line(2024, 5, "库存现金", 0.2, 0, "真"),
      Line(2024, 5, "应收账款", 0.1, 0.2, "真"), Line(2024, 5, "应付账款", 0.1, 0.2, "假"),
      Line(2024, 5, "库存现金", 0, 0.3, "真")};
  TrialBalanceTotals whole;
  for (const auto& p : postings) whole.Add(p);
  const TrialBalance want = whole.Finish();
  // In cents, 库存现金's 0.1 + 0.2 debit against 0.3 credit balances to exactly 0, and 应收账款 gives 0.1
  // − 0.2 = −0.1. On the credit side, 应付账款 gives 0.5 − 0.1 = 0.4.
  ExpectLines(want.debitSide, {{"库存现金", 0.3, 0.3, 0}, {"银行存款", 0.7, 0, 0.7}, {"应收账款", 0.1, 0.2, -0.1}});
  // This tries every split of the 7 postings into three consecutive, possibly empty runs [0,a),
  // [a,b) and [b,7): 36 (a, b) pairs in all.
  for (std::size_t a = 0; a <= postings.size(); ++a) {
    for (std::size_t b = a; b <= postings.size(); ++b) {
      SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
      TrialBalanceTotals parts[3];
      for (std::size_t i = 0; i < postings.size(); ++i) parts[i < a ? 0 : i < b ? 1 : 2].Add(postings[i]);
      // The parts are merged in record order. That order is what lets the accounts'
      // first-appearance order match the single pass.
      parts[0].Merge(parts[1]);
      parts[0].Merge(parts[2]);
      const TrialBalance got = parts[0].Finish();
      for (const auto& [side, wantSide] : {std::pair{&got.debitSide, &want.debitSide}, {&got.creditSide, &want.creditSide}}) {
        ASSERT_EQ(side->size(), wantSide->size());
        for (std::size_t i = 0; i < side->size(); ++i) {
          EXPECT_EQ((*side)[i].account, (*wantSide)[i].account);
          EXPECT_TRUE(text::MoneyEqual((*side)[i].debit, (*wantSide)[i].debit));
          EXPECT_TRUE(text::MoneyEqual((*side)[i].credit, (*wantSide)[i].credit));
          EXPECT_TRUE(text::MoneyEqual((*side)[i].balance, (*wantSide)[i].balance));
        }
      }
      // The "累计：" totals must agree to the cent as well as the lines.
      EXPECT_TRUE(text::MoneyEqual(got.debitTotal.balance, want.debitTotal.balance));
      EXPECT_TRUE(text::MoneyEqual(got.creditTotal.balance, want.creditTotal.balance));
    }
  }
}

}  // namespace
}  // namespace yj::ledgers
