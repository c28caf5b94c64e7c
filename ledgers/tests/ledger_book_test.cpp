// The three-column and general ledgers: entries, carried figures and the
// printed rows (carried row, running balance, month total, cumulative row).
#include <gtest/gtest.h>

#include "ledgers/ledger_book.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/text/number_rules.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

// One expected printed row. Amounts are in units, not cents, and are compared with
// text::MoneyEqual, so a sum such as 0.1 + 0.2 can match 0.3.
struct WantRow {
  LedgerRowKind kind;
  std::string month, summary;
  double debit, credit, balance;
};

// The row count is checked with ASSERT, so a mismatch stops before any indexing. Each field is
// then compared, with SCOPED_TRACE naming the row's index and each money mismatch printing the
// value got.
void ExpectRows(const std::vector<LedgerDisplayRow>& got, const std::vector<WantRow>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].month, want[i].month);
    EXPECT_EQ(got[i].summary, want[i].summary);
    EXPECT_TRUE(text::MoneyEqual(got[i].debit, want[i].debit)) << got[i].debit;
    EXPECT_TRUE(text::MoneyEqual(got[i].credit, want[i].credit)) << got[i].credit;
    EXPECT_TRUE(text::MoneyEqual(got[i].balance, want[i].balance)) << got[i].balance;
  }
}

class LedgerBookTest : public ::testing::Test, protected LedgerFixture {
 protected:
  // The shared books hold 应收账款 lines for January to April, each general line paired with a detail
  // line except April's. The opening rows are December 2023's: 100 debit and 30 credit in bb.edb,
  // and 40 debit for 华东 in mxbb.edb.
  void SetUp() override {
    WriteVouchers({{2024, 1, 3, 1, "应收账款", "应收账款", "", 10, 0, "真", "一月"},
                   {2024, 1, 3, 1, "", "应收账款", "华东", 10, 0, "真", "一月华东"},
                   {2024, 2, 4, 1, "应收账款", "应收账款", "", 0.1, 0, "真", "二月甲"},
                   {2024, 2, 4, 1, "", "应收账款", "华东", 0.1, 0, "真", "二月甲华东"},
                   {2024, 2, 9, 2, "应收账款", "应收账款", "", 0.2, 0, "真", "二月乙"},
                   {2024, 2, 9, 2, "", "应收账款", "北方", 0.2, 0, "真", "二月乙北方"},
                   {2024, 3, 1, 1, "应收账款", "应收账款", "", 0, 5, "真", "三月"},
                   {2024, 3, 1, 1, "", "应收账款", "华东", 0, 5, "真", "三月华东"},
                   {2024, 4, 1, 1, "应收账款", "应收账款", "", 1, 0, "真", "四月"}});
    WriteBalances({{2023, 12, "应收账款", "", 100, 30, "真"}}, false);
    WriteBalances({{2023, 12, "应收账款", "华东", 40, 0, "真"}}, true);
  }
  // The query reads vouchers of 2024 for 应收账款 on the debit side 真. first and last are month
  // numbers as text, and an empty detail asks for the general account.
  LedgerQuery Query(std::string first, std::string last, std::string detail = "") {
    return {Books(), LedgerSource::Vouchers, "2024", std::move(first), std::move(last),
            "应收账款", std::move(detail), "真"};
  }
};

TEST_F(LedgerBookTest, GeneralAccountOverTwoMonths) {
  const auto query = Query("2", "3");
  const LedgerBook book = BuildLedgerBook(query);
  // Carried: the opening row (100, 30) and January's 10.
  EXPECT_EQ(book.carriedDebitCents, 11000);
  EXPECT_EQ(book.carriedCreditCents, 3000);
  EXPECT_EQ(book.carriedBalanceCents, 8000);
  // Trace: February's lines take the balance from 80 to 80.1 and 80.3, and March's credit of 5
  // brings it to 75.3. The 累计 row sums only the queried months, so March's reads 0.3 debit without
  // January's 10. April's line is outside the range and absent.
  ExpectRows(LedgerDisplayRows(query, book), {{LedgerRowKind::Carried, "", "上月结转", 110, 30, 80},
                                              {LedgerRowKind::Entry, "2", "二月甲", 0.1, 0, 80.1},
                                              {LedgerRowKind::Entry, "2", "二月乙", 0.2, 0, 80.3},
                                              {LedgerRowKind::MonthTotal, "2", "本月合计", 0.3, 0, 80.3},
                                              {LedgerRowKind::Cumulative, "2", "累    计", 0.3, 0, 80.3},
                                              {LedgerRowKind::Entry, "3", "三月", 0, 5, 75.3},
                                              {LedgerRowKind::MonthTotal, "3", "本月合计", 0, 5, 75.3},
                                              {LedgerRowKind::Cumulative, "3", "累    计", 0.3, 5, 75.3}});
  // The ten header items start with the account name. Item 3 is the carried label, item 7 the
  // carried balance printed as 80, and the last item is blank when no detail account is asked for.
  const auto items = LedgerHeaderItems(query, book, "砚霁公司");
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], "应收账款");
  EXPECT_EQ(items[3], "上月结转");
  EXPECT_EQ(items[7], "80");
  EXPECT_EQ(items[9], " ");
}

TEST_F(LedgerBookTest, DetailAccountCatchesSubLinesAndItsOpeningRow) {
  // From month 1, the carried figure is the 华东 opening row alone, 40. Only 华东 lines count, so 北方's
  // February line and April's general line are left out. The balance ends at 40 + 10 + 0.1 - 5 =
  // 45.1.
  const auto query = Query("1", "12", "华东");
  const LedgerBook book = BuildLedgerBook(query);
  EXPECT_EQ(book.carriedBalanceCents, 4000);
  ASSERT_EQ(book.entries.size(), 3u);
  EXPECT_EQ(book.entries[1].summary, "二月甲华东");
  const auto rows = LedgerDisplayRows(query, book);
  // A range starting at month 1 labels the carried row 上年结转 rather than 上月结转.
  EXPECT_EQ(rows[0].summary, "上年结转");
  EXPECT_TRUE(text::MoneyEqual(rows.back().balance, 45.1));
  EXPECT_EQ(LedgerHeaderItems(query, book, "")[9], "明细科目：华东");
}

TEST_F(LedgerBookTest, CreditSideAndAnEmptyPeriod) {
  // First month 5 after last month 4 gives no entries, yet the carried figures still cover months
  // 1 to 4. On the credit side 假 the balance is credit minus debit: (30 + 5) - (100 + 10 + 0.3 +
  // 1) = -76.3, that is -7630 cents.
  auto query = Query("5", "4");
  query.side = "假";
  const LedgerBook book = BuildLedgerBook(query);
  EXPECT_TRUE(book.entries.empty());
  EXPECT_EQ(book.carriedBalanceCents, -7630);
  const auto rows = LedgerDisplayRows(query, book);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, LedgerRowKind::Carried);
}

TEST_F(LedgerBookTest, GeneralLedgerReadsSavedSummaries) {
  // zzk.edb is written by hand. Each record's text field holds &-separated voucher and day ranges,
  // and the last record is blank.
  Create(zzkPath, SummaryEntryFields());
  {
    store::Table t;
    EXPECT_TRUE(t.Open(zzkPath, Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({2024.0, 1.0, 31.0, 1, "1&9&3&28 &&&&", "应收账款", 10.0, 0.0, "真"}));
    EXPECT_TRUE(t.AddRecord({2024.0, 2.0, 28.0, 1, "1&5&4&9 &&&&", "应收账款", 0.3, 0.0, "真"}));
    EXPECT_TRUE(t.AddRecord({2024.0, 2.0, 28.0, 2, "6&8", "应收账款", 0.0, 0.1, "真"}));
    EXPECT_TRUE(t.AddRecord({0.0, 0.0, 0.0, 0, "", "", 0.0, 0.0, ""}));
    EXPECT_TRUE(t.Close());
  }
  // Only February's two summaries become entries, and the carried debit is the opening 100 plus
  // January's summary of 10. The first four &-fields fill the voucher and day ranges, left empty
  // where absent as in "6&8". The balance ends at 80 + 0.3 - 0.1 = 80.2.
  auto query = Query("2", "2");
  query.source = LedgerSource::Summaries;
  const LedgerBook book = BuildLedgerBook(query);
  ASSERT_EQ(book.entries.size(), 2u);
  EXPECT_EQ(book.entries[0].summary, "从1-5号凭证，从4-9 日");
  EXPECT_EQ(book.entries[1].summary, "从6-8号凭证，从-日");
  EXPECT_EQ(book.carriedDebitCents, 11000);
  const auto rows = LedgerDisplayRows(query, book);
  // Summary rows carry 汇 as their word. The header's first item is empty, and item 9 names the
  // account instead.
  EXPECT_EQ(rows[1].word, "汇");
  EXPECT_TRUE(text::MoneyEqual(rows.back().balance, 80.2));
  EXPECT_EQ(LedgerHeaderItems(query, book, "")[9], "科目名称：应收账款");
  EXPECT_EQ(LedgerHeaderItems(query, book, "")[0], "");
}

// A unit without saved summaries has no zzk.edb: its general ledger is the
// carried row alone, and no table is named as unreadable.
TEST_F(LedgerBookTest, GeneralLedgerOfAUnitWithoutSummaries) {
  auto query = Query("2", "3");
  query.source = LedgerSource::Summaries;
  // With no zzk.edb, the carried balance is the opening row alone, 100 - 30 = 70, because
  // January's vouchers are not counted when the source is summaries.
  ASSERT_FALSE(fs::FileExists(zzkPath).There());
  const LedgerBook book = BuildLedgerBook(query);
  EXPECT_TRUE(book.entries.empty());
  EXPECT_TRUE(book.leftOut.Empty());
  EXPECT_EQ(book.carriedBalanceCents, 7000);
}

// Lines entered out of calendar order (December's before June's, then more
// of December) are listed month by month, entry order kept within a month,
// so each month's total and cumulative row stand once and in order.
TEST_F(LedgerBookTest, EntriesComeMonthByMonthWhateverOrderTheyWereEnteredIn) {
  // This write takes the place of SetUp's lines: the rows hold only these three, and the carried
  // row is the opening 70. December's two lines follow June's in their entered order, so the
  // balance runs 70.1, 170.1, 169.9.
  WriteVouchers({{2024, 12, 5, 1, "应收账款", "应收账款", "", 100, 0, "真", "十二月甲"},
                 {2024, 6, 8, 1, "应收账款", "应收账款", "", 0.1, 0, "真", "六月"},
                 {2024, 12, 9, 2, "应收账款", "应收账款", "", 0, 0.2, "真", "十二月乙"}});
  const auto query = Query("1", "12");
  const LedgerBook book = BuildLedgerBook(query);
  ExpectRows(LedgerDisplayRows(query, book), {{LedgerRowKind::Carried, "", "上年结转", 100, 30, 70},
                                              {LedgerRowKind::Entry, "6", "六月", 0.1, 0, 70.1},
                                              {LedgerRowKind::MonthTotal, "6", "本月合计", 0.1, 0, 70.1},
                                              {LedgerRowKind::Cumulative, "6", "累    计", 0.1, 0, 70.1},
                                              {LedgerRowKind::Entry, "12", "十二月甲", 100, 0, 170.1},
                                              {LedgerRowKind::Entry, "12", "十二月乙", 0, 0.2, 169.9},
                                              {LedgerRowKind::MonthTotal, "12", "本月合计", 100, 0.2, 169.9},
                                              {LedgerRowKind::Cumulative, "12", "累    计", 100.1, 0.2, 169.9}});
}

// The side a balance stands on: a positive balance is on the account's own
// side, a negative one on the other, and a balance within the tolerance of 0
// (0.1 + 0.2 - 0.3 included) is 平.
TEST(BalanceDirection, NamesTheSideTheBalanceStandsOn) {
  struct Case {
    const char* side;
    double balance;
    const char* direction;
  };
  // An empty side reads as the credit side, since -0.01 gives 借. "真 " with a trailing space still
  // reads as the debit side. 0.01 lies outside the tolerance for 平.
  const Case cases[] = {{"真", 200, "借"},  {"真", -200, "贷"}, {"真", 0, "平"},  {"真", 0.1 + 0.2 - 0.3, "平"},
                        {"假", 200, "贷"},  {"假", -200, "借"}, {"假", 0, "平"},  {"", -0.01, "借"},
                        {"真 ", 0.01, "借"}};
  for (const Case& c : cases)
    EXPECT_EQ(BalanceDirection(c.side, c.balance), c.direction) << c.side << " " << c.balance;
}

TEST_F(LedgerBookTest, DisplayRowsCarryTheSideOfEachBalance) {
  auto query = Query("2", "3");
  // The book is built by hand, amounts in cents: a carried balance of -200 on the debit side 真,
  // then a February debit of 200 and a March debit of 50. February's entry, total and 累计 rows all
  // stand at 0 and read 平, and March's three rows at 50 read 借.
  LedgerBook book;
  book.carriedCreditCents = 20000;
  book.carriedBalanceCents = -20000;
  book.entries = {{2, 4, 1, "收回", 20000, 0}, {3, 1, 1, "借出", 5000, 0}};
  const auto rows = LedgerDisplayRows(query, book);
  std::vector<std::string> directions;
  for (const auto& row : rows) directions.push_back(row.direction);
  EXPECT_EQ(directions, (std::vector<std::string>{"贷", "平", "平", "平", "借", "借", "借"}));
}

}  // namespace
}  // namespace yj::ledgers
