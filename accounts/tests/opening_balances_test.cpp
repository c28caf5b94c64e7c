// Opening balances: keyed stores into bb/mxbb and merge lines, the sheets
// the window shows, the reset, and the refusals that write nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
#include "accounts/opening_balances.h"
#include "accounts/tests/chart_fixture.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "shell/books/table_access.h"

namespace yj::accounts {
namespace {

constexpr auto Carried = BalanceSource::CarriedForward;
constexpr auto HandKept = BalanceSource::HandKept;

// The constructor clears pz, bb and mxbb, so each test starts from the ChartTest chart with no
// opening figures and no vouchers.
class OpeningBalancesTest : public testing::ChartTest {
 protected:
  OpeningBalancesTest() {
    for (std::string_view name : {"pz.edb", "bb.edb", "mxbb.edb"}) {
      shell::BookTable opened = shell::OpenBookTable(m_context.books, name);
      EXPECT_TRUE(opened) << opened.error();
      EXPECT_TRUE(opened->Clear());
    }
  }
  const Period m_period{2008, 12};
};

// The key is period plus account, so the second 现金 store rewrites the first (0.1, 0.2). 余额 is
// debit minus credit on the 真 side (0.1 − 0.2 = −0.1) and credit minus debit on the 假 side (400 −
// 1000 = −600). 2008-11 is a separate key, and 日 is stored as 0.
TEST_F(OpeningBalancesTest, FirstLevelStoresRewriteTheirKeyAndTheSheetShowsThem) {
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "现金", 1000, 400, "真"));
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "现金", 0.1, 0.2, "真"));  // same key again
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "原材料", 0.2, 0, "真"));
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "短期借款", 1000, 400, "假"));
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, {2008, 11}, "现金", 5, 0, "真"));
  EXPECT_EQ(Rows("bb.edb", {"年", "月", "总账科目", "借方金额", "贷方金额", "余额", "方向", "日"}),
            (std::vector<std::string>{"2008,12,现金,0.1,0.2,-0.1,真,0", "2008,12,原材料,0.2,0,0.2,真,0",
                                      "2008,12,短期借款,1000,400,-600,假,0", "2008,11,现金,5,0,5,真,0"}));

  // Only 2008-12 is loaded. Asset debit total = 0.1 + 0.2 = 0.3. Asset balance total = −0.1 + 0.2
  // = 0.1; the 2008-11 figure of 5 is not in it. Only 现金 and 原材料 are marked stored.
  const FirstLevelSheet sheet = LoadFirstLevelSheet(m_context, Carried, m_period);
  ASSERT_FALSE(sheet.assets.empty());
  EXPECT_EQ(sheet.assets[0].account, "现金");
  EXPECT_TRUE(sheet.assets[0].stored);
  EXPECT_TRUE(text::MoneyEqual(sheet.assetTotals[0], 0.3));  // 0.1 + 0.2 to the cent
  EXPECT_TRUE(text::MoneyEqual(sheet.assetTotals[2], 0.1));
  EXPECT_TRUE(text::MoneyEqual(sheet.liabilityTotals[2], -600));
  int stored = 0;
  for (const auto& e : sheet.assets) stored += e.stored;
  EXPECT_EQ(stored, 2);
}

// Both sources' second stores rewrite their lines in place. The detail line stays first at 90/30
// with balance 60, and the first-level line is 8/1 with balance 7 and an empty 明细科目. Both carry 号
// 0, 颜色 假, 自动生成 假 and the 并入手工帐数据 摘要.
TEST_F(OpeningBalancesTest, MergeLinesCarryTheirMarksAndKeepFirstLevelAndDetailApart) {
  ASSERT_TRUE(StoreDetailFigures(m_context, HandKept, {2009, 5}, "应收账款", "华东商贸公司", 100, 30, "真"));
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, HandKept, {2009, 5}, "应收账款", 7, 0, "真"));
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, HandKept, {2009, 5}, "应收账款", 8, 1, "真"));
  ASSERT_TRUE(StoreDetailFigures(m_context, HandKept, {2009, 5}, "应收账款", "华东商贸公司", 90, 30, "真"));
  const std::vector<std::string> fields = {"年", "月", "号", "颜色", "摘要", "总账科目", "核算科目",
                                           "明细科目", "借方金额", "贷方金额", "方向", "余额", "自动生成"};
  EXPECT_EQ(Rows("pz.edb", fields),
            (std::vector<std::string>{"2009,5,0,假,\\并入手工帐数据,应收账款,应收账款,华东商贸公司,90,30,真,60,假",
                                      "2009,5,0,假,\\并入手工帐数据,应收账款,应收账款,,8,1,真,7,假"}));

  // Hand-kept books list only accounts without detail accounts.
  const FirstLevelSheet sheet = LoadFirstLevelSheet(m_context, HandKept, {2009, 5});
  for (const auto& e : sheet.assets) EXPECT_NE(e.account, "应收账款");

  // The reset takes the first-level merge lines of the period and nothing else.
  ASSERT_TRUE(ResetFirstLevelFigures(m_context, HandKept, {2009, 5}));
  // The detail merge line of the same period and account survives the reset.
  EXPECT_EQ(Rows("pz.edb", {"明细科目"}), (std::vector<std::string>{"华东商贸公司"}));
}

// Reset removes the bb rows of 2008-12 only, so the 2007-12 现金 stays, and it leaves the mxbb
// detail row untouched.
TEST_F(OpeningBalancesTest, ResetOfCarriedFiguresTakesEveryAccountOfThePeriodOnly) {
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "现金", 1, 0, "真"));
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "实收资本", 0, 1, "假"));
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, {2007, 12}, "现金", 2, 0, "真"));
  ASSERT_TRUE(StoreDetailFigures(m_context, Carried, m_period, "应收账款", "华东商贸公司", 1, 0, "真"));
  ASSERT_TRUE(ResetFirstLevelFigures(m_context, Carried, m_period));
  EXPECT_EQ(Rows("bb.edb", {"年", "总账科目"}), (std::vector<std::string>{"2007,现金"}));
  EXPECT_EQ(Rows("mxbb.edb", {"明细科目"}).size(), 1u);
}

// A first load for each source writes a zero row for every detail account (created). A store of
// 50/20 on the 真 side then shows balance 30 on reload with the same detail order and no new rows.
// The final count ties the hand-kept merge lines in pz to the carried rows in mxbb: both were
// created from the same detail list.
TEST_F(OpeningBalancesTest, DetailSheetMakesZeroRowsOnceThenListsWhatIsStored) {
  LeftOut leftOut;
  const DetailGenerals listed = ListDetailGenerals(m_context, leftOut);
  ASSERT_TRUE(listed) << listed.error();
  const std::vector<DetailGeneral>& generals = *listed;
  ASSERT_FALSE(generals.empty());
  std::string side;
  for (const auto& g : generals)
    if (g.account == "应收账款") side = g.side;
  EXPECT_EQ(side, "真");

  for (BalanceSource source : {Carried, HandKept}) {
    const DetailSheet first = LoadDetailSheet(m_context, source, {2009, 3}, "应收账款", "真");
    ASSERT_TRUE(first.outcome);
    EXPECT_TRUE(first.created);
    ASSERT_GE(first.lines.size(), 2u);
    ASSERT_TRUE(StoreDetailFigures(m_context, source, {2009, 3}, "应收账款", first.lines[0].detail, 50, 20, "真"));
    const DetailSheet second = LoadDetailSheet(m_context, source, {2009, 3}, "应收账款", "真");
    EXPECT_FALSE(second.created);
    ASSERT_EQ(second.lines.size(), first.lines.size());
    EXPECT_EQ(second.lines[0].detail, first.lines[0].detail);
    EXPECT_TRUE(text::MoneyEqual(second.lines[0].balance, 30));
    EXPECT_TRUE(text::MoneyEqual(second.lines[1].balance, 0));
  }
  EXPECT_EQ(CountWhere("pz.edb", "摘要", "\\并入手工帐数据"), CountWhere("mxbb.edb", "总账科目", "应收账款"));
}

// bb.edb is removed before the snapshot. The cases run in order as the array is initialised, and
// each is refused with its own message. Stores needing bb ask for the database to be created,
// whatever the side. The snapshot shows that nothing, bb included, was written.
TEST_F(OpeningBalancesTest, BadInputAndMissingTablesChangeNothing) {
  fs::DeleteFile(m_context.books.TablePath("bb.edb"));
  const auto before = Snapshot();
  struct Case {
    shell::Outcome outcome;
    const char* message;
  } cases[] = {
      {StoreFirstLevelFigures(m_context, BalanceSource::None, m_period, "现金", 1, 0, "真"), "请选择会计时间"},
      {StoreFirstLevelFigures(m_context, Carried, m_period, "", 1, 0, "真"), "请选择科目名称"},
      {StoreFirstLevelFigures(m_context, Carried, m_period, "现金", 1, 0, "真"), "请点击综合打开按钮以创建数据库"},
      {StoreFirstLevelFigures(m_context, Carried, m_period, "短期借款", 1, 0, "假"), "请点击综合打开按钮以创建数据库"},
      {StoreDetailFigures(m_context, Carried, m_period, "", "华东商贸公司", 1, 0, "真"), "请选择总账科目名称"},
      {StoreDetailFigures(m_context, Carried, m_period, "应收账款", "", 1, 0, "真"), "请选择明细科目名称"},
      {StoreDetailFigures(m_context, Carried, m_period, "应收账款", "华东商贸公司", 1, 0, ""), "请选择科目方向"},
      {ResetFirstLevelFigures(m_context, BalanceSource::None, m_period), "请选择综合打开余额的会计时间"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.outcome.ok) << c.message;
    EXPECT_EQ(c.outcome.message, c.message);
  }
  EXPECT_EQ(Snapshot(), before);
}

// The sheet's accounts were read when it opened; a store checks them against
// the chart as it stands: an account or detail account renamed since (in
// 科目设置) is refused, naming it, and nothing is written.
TEST_F(OpeningBalancesTest, AStoreRefusesAnAccountTheChartNoLongerHas) {
  // Renames 现金 to 库存现金 and the detail 工商银行 to 工商银行一. Stores under the old names are refused for
  // both sources and name the missing account, while stores under the new names succeed.
  const shell::Outcome general =
      ModifyGeneralAccount(m_context, "现金", {"库存现金", "kcxj", "1001", "真", AccountKind::Plain});
  ASSERT_TRUE(general.ok) << general.message;
  const shell::Outcome detail = RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "工商银行一");
  ASSERT_TRUE(detail.ok) << detail.message;
  const auto before = Snapshot();
  struct Case {
    shell::Outcome outcome;
    const char* message;
  } cases[] = {
      {StoreFirstLevelFigures(m_context, Carried, m_period, "现金", 1, 0, "真"),
       "科目表中没有总账科目“现金”，不能保存"},
      {StoreFirstLevelFigures(m_context, HandKept, {2009, 5}, "现金", 1, 0, "真"),
       "科目表中没有总账科目“现金”，不能保存"},
      {StoreDetailFigures(m_context, Carried, m_period, "银行存款", "工商银行", 1, 0, "真"),
       "科目表中总账科目“银行存款”下没有明细科目“工商银行”，不能保存"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.outcome.ok) << c.message;
    EXPECT_EQ(c.outcome.message, c.message);
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "库存现金", 1, 0, "真"));
  EXPECT_TRUE(StoreDetailFigures(m_context, Carried, m_period, "银行存款", "工商银行一", 1, 0, "真"));
}

// Two typed amounts within the range may leave a balance beyond it: such
// figures are refused by their account and nothing is written, where the
// largest amount itself is stored.
TEST_F(OpeningBalancesTest, FiguresWhoseBalanceLiesBeyondTheRangeAreRefusedByTheirAccount) {
  // Each amount is within range, but the balance is not: 600000000000 + 600000000000.01 on the 真
  // side, and 600000000000 + 600000000000 on the 假 side. The message names the account, or
  // account/detail. The largest amount alone passes and is stored as its own balance.
  const auto before = Snapshot();
  struct Case {
    shell::Outcome outcome;
    const char* message;
  } cases[] = {
      {StoreFirstLevelFigures(m_context, Carried, m_period, "现金", 600000000000, -600000000000.01, "真"),
       "现金：金额超出范围（绝对值最大 999,999,999,999.99），不能保存"},
      {StoreDetailFigures(m_context, HandKept, {2009, 5}, "应收账款", "华东商贸公司", -600000000000, 600000000000,
                          "假"),
       "应收账款/华东商贸公司：金额超出范围（绝对值最大 999,999,999,999.99），不能保存"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.outcome.ok) << c.message;
    EXPECT_EQ(c.outcome.message, c.message);
  }
  EXPECT_EQ(Snapshot(), before);
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, Carried, m_period, "现金", 999999999999.99, 0, "真"));
  EXPECT_EQ(Rows("bb.edb", {"总账科目", "借方金额", "余额"}),
            (std::vector<std::string>{"现金,999999999999.99,999999999999.99"}));
}

// Carried figures propose December of the year before (2024-06 → 2023-12). Hand-kept books propose
// the month before, and January wraps to the previous December.
TEST(ProposedPeriodTest, CarriedFiguresAskForLastDecemberHandKeptBooksForLastMonth) {
  EXPECT_EQ(ProposedPeriod(BalanceSource::CarriedForward, 2024, 6).year, 2023);
  EXPECT_EQ(ProposedPeriod(BalanceSource::CarriedForward, 2024, 6).month, 12);
  EXPECT_EQ(ProposedPeriod(BalanceSource::HandKept, 2024, 6).month, 5);
  EXPECT_EQ(ProposedPeriod(BalanceSource::HandKept, 2024, 1).year, 2023);
  EXPECT_EQ(ProposedPeriod(BalanceSource::HandKept, 2024, 1).month, 12);
}

}  // namespace
}  // namespace yj::accounts
