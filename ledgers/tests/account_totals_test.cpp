// The ledger figures of the report formulas against a term-by-term reading
// of the same tables with the store's own Sum and FindFirst.
#include <cstdint>

#include <gtest/gtest.h>

#include "ledgers/account_totals.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

// Builds books for March 2024 and checks GatherAccountTotals against Reference, which reads each
// figure with its own Sum or FindFirst over the same tables, so the two must agree to the cent for
// every key.
class AccountTotalsTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    // Only the 2024 months 1 to 3 count toward the year to date; 4 is past the month and the 2023
    // line is another year. The fifth line (the 99) is expected left out as deleted, so 银行存款
    // reaches 0.1 + 0.2 = 30 cents.
    WriteVouchers({{2024, 2, 3, 1, "银行存款", "银行存款", "", 0.1, 0, "真"},
                   {2024, 3, 5, 1, "银行存款", "银行存款", "", 0.2, 0, "真"},
                   {2024, 3, 5, 1, "应收账款", "应收账款", "", 0, 0.3, "真"},
                   {2024, 3, 5, 1, "", "应收账款", "华东", 0, 0.3, "真"},  // sub-line
                   {2024, 3, 6, 2, "银行存款", "银行存款", "", 99, 0, "真"},  // deleted
                   {2024, 4, 6, 3, "银行存款", "银行存款", "", 7, 0, "真"},   // after M
                   {2023, 3, 6, 3, "银行存款", "银行存款", "", 5, 0, "真"},   // other year
                   {2024, 1, 9, 4, "应收账款", "应收账款", "北方", 12.5, 0, "真"}},
                  {5});
    // General balances: the two 2023-12 rows of 银行存款 carry 1000 + 3 = 100300 cents, and the
    // November row is not counted; the first found row gives 100000.
    WriteBalances({{2023, 12, "银行存款", "", 1000, 0.01, "真"},
                   {2023, 11, "银行存款", "", 1, 1, "真"},
                   {2023, 12, "银行存款", "", 3, 4, "真"},
                   {2023, 12, "应收账款", "", 8, 0, "真"}},
                  false);
    // Detail balances for 应收账款/华东, with the first row expected skipped as deleted, so both the
    // carried and the first debit are 60, or 6000 cents.
    WriteBalances({{2023, 12, "应收账款", "华东", 50, 1, "真"}, {2023, 12, "应收账款", "华东", 60, 2, "真"}}, true, {1});
  }

  // An amount the store gives, in whole cents.
  static std::int64_t Cents(double amount) { return text::MoneyCents(amount).value_or(-1); }

  // The term-by-term reading: one Sum or FindFirst per figure.
  AccountFigures Reference(const AccountKey& key, const std::string& sourcePath) {
    AccountFigures f;
    store::Table source;
    EXPECT_TRUE(source.Open(sourcePath, Password())) << source.LastError();
    // A key without a detail matches on 总账科目, which leaves out sub-lines whose 总账科目 is empty. A
    // detail key matches 核算科目 together with 明细科目, which is how the 华东 sub-line is counted.
    auto match = [&](const store::RecordView& r) {
      return key.detail.empty() ? r.Text("总账科目") == key.general
                                : r.Text("核算科目") == key.general && r.Text("明细科目") == key.detail;
    };
    auto month = [&](const store::RecordView& r) {
      return match(r) && text::SameNumber(r.Number("年"), 2024) && text::SameNumber(r.Number("月"), 3);
    };
    auto toDate = [&](const store::RecordView& r) {
      // Months up to 3 within the tolerance count, so January and February fall inside the year to
      // date.
      return match(r) && text::SameNumber(r.Number("年"), 2024) && r.Number("月") - 3 <= 1e-7;
    };
    f.monthDebitCents = Cents(source.Sum("借方金额", month).sum);
    f.monthCreditCents = Cents(source.Sum("贷方金额", month).sum);
    f.toDateDebitCents = Cents(source.Sum("借方金额", toDate).sum);
    f.toDateCreditCents = Cents(source.Sum("贷方金额", toDate).sum);
    store::Table balances;
    // Balances come from bb.edb for a general key and from mxbb.edb for a detail key.
    EXPECT_TRUE(balances.Open(unit + (key.detail.empty() ? "\\bb.edb" : "\\mxbb.edb"), Password()))
        << balances.LastError();
    // Balances are matched on 总账科目 even for detail keys, unlike the source lines.
    auto carried = [&](const store::RecordView& r) {
      return r.Text("总账科目") == key.general && (key.detail.empty() || r.Text("明细科目") == key.detail) &&
             text::SameNumber(r.Number("年"), 2023) && text::SameNumber(r.Number("月"), 12);
    };
    f.carriedDebitCents = Cents(balances.Sum("借方金额", carried).sum);
    f.carriedCreditCents = Cents(balances.Sum("贷方金额", carried).sum);
    // firstFound stays false and the first amounts keep their defaults when nothing matches, as
    // for 无此科目.
    if (const auto first = balances.FindFirst(carried).record) {
      balances.GoTo(first);
      f.firstFound = true;
      f.firstDebitCents = Cents(balances.Number("借方金额"));
      f.firstCreditCents = Cents(balances.Number("贷方金额"));
    }
    return f;
  }
};

void ExpectSame(const AccountFigures& got, const AccountFigures& want) {
  EXPECT_EQ(got.monthDebitCents, want.monthDebitCents);
  EXPECT_EQ(got.monthCreditCents, want.monthCreditCents);
  EXPECT_EQ(got.toDateDebitCents, want.toDateDebitCents);
  EXPECT_EQ(got.toDateCreditCents, want.toDateCreditCents);
  EXPECT_EQ(got.carriedDebitCents, want.carriedDebitCents);
  EXPECT_EQ(got.carriedCreditCents, want.carriedCreditCents);
  EXPECT_EQ(got.firstFound, want.firstFound);
  EXPECT_EQ(got.firstDebitCents, want.firstDebitCents);
  EXPECT_EQ(got.firstCreditCents, want.firstCreditCents);
}

TEST_F(AccountTotalsTest, AgreesWithTheTermByTermReading) {
  const std::vector<AccountKey> keys = {
      {"银行存款", ""}, {"应收账款", ""}, {"应收账款", "华东"}, {"应收账款", "北方"}, {"无此科目", ""}};
  // One call gathers every key; the figures come back in key order, so index i pairs with keys[i].
  const AccountTotals totals = GatherAccountTotals({Books(), TotalsSource::Vouchers, 2024, 3, keys});
  ASSERT_EQ(totals.figures.size(), keys.size());
  EXPECT_TRUE(totals.leftOut.Empty());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i].general + "/" + keys[i].detail);
    ExpectSame(totals.figures[i], Reference(keys[i], voucherPath));
  }
  // The figures themselves, for the cases the fixture was built for.
  EXPECT_EQ(totals.figures[0].toDateDebitCents, 30);  // 0.1 + 0.2, deleted 99 left out
  EXPECT_EQ(totals.figures[0].carriedDebitCents, 100300);
  EXPECT_EQ(totals.figures[0].firstDebitCents, 100000);
  EXPECT_EQ(totals.figures[2].monthCreditCents, 30);  // the sub-line, matched on 核算科目
  EXPECT_EQ(totals.figures[2].firstDebitCents, 6000);   // the deleted first row skipped
}

TEST_F(AccountTotalsTest, SummarySourceMatchesNoDetailKeyAndNoKeysReadNothing) {
  // The blank second row must match no key; the sub-line key still gets 0 month figures from the
  // summary source while its carried figure comes from mxbb.edb.
  Create(zzkPath, SummaryEntryFields());
  {
    store::Table t;
    EXPECT_TRUE(t.Open(zzkPath, Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({2024.0, 3.0, 5.0, 1, "1&2&3&4 ", "银行存款", 10.0, 2.0, "真"}));
    EXPECT_TRUE(t.AddRecord({0.0, 0.0, 0.0, 0, "", "", 0.0, 0.0, ""}));
    EXPECT_TRUE(t.Close());
  }
  const AccountTotals totals =
      GatherAccountTotals({Books(), TotalsSource::Summary, 2024, 3, {{"银行存款", ""}, {"应收账款", "华东"}}});
  EXPECT_EQ(totals.figures[0].monthDebitCents, 1000);
  EXPECT_EQ(totals.figures[0].monthCreditCents, 200);
  EXPECT_EQ(totals.figures[1].monthCreditCents, 0);
  EXPECT_EQ(totals.figures[1].carriedDebitCents, 6000);

  // An empty key list reads nothing and yields no figures.
  EXPECT_TRUE(GatherAccountTotals({Books(), TotalsSource::Summary, 2024, 3, {}}).figures.empty());
}

TEST_F(AccountTotalsTest, NamesATableThatExistsButDoesNotOpen) {
  // The voucher table is overwritten with text that is not a table; it must be named as unread,
  // while the carried figures still come from bb.edb.
  ASSERT_TRUE(fs::WriteFile(voucherPath, "not a table"));
  const AccountTotals totals = GatherAccountTotals({Books(), TotalsSource::Vouchers, 2024, 3, {{"银行存款", ""}}});
  ASSERT_EQ(totals.leftOut.unreadTables.size(), 1u);
  EXPECT_EQ(totals.leftOut.unreadTables[0], voucherPath);
  EXPECT_EQ(totals.figures[0].carriedDebitCents, 100300);
}

}  // namespace
}  // namespace yj::ledgers
