// The multi-column ledger, cost allocation with its signed correction, and
// allocation schemes.
#include <gtest/gtest.h>

#include "ledgers/allocation_schemes.h"
#include "ledgers/cost_allocation.h"
#include "ledgers/multi_column_ledger.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "testing/posting_books.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

bool Same(const std::vector<double>& got, const std::vector<double>& want) {
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!text::MoneyEqual(got[i], want[i])) return false;
  return true;
}
bool Same(const std::vector<std::int64_t>& gotCents, const std::vector<double>& want) {
  std::vector<double> got;
  for (const std::int64_t cents : gotCents) got.push_back(text::CentsAmount(cents));
  return Same(got, want);
}

class MultiColumnTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    Create(fzpz, accounts::ApportionedLineFields({"工资", "房租"}));
    store::Table t;
    EXPECT_TRUE(t.Open(fzpz, Password())) << t.LastError();
    // 年, 月, 日, 号, 摘要, 借, 贷, 余额, 行次, 方向, 工资, 房租
    EXPECT_TRUE(t.AddRecord({2024.0, 1.0, 5.0, 1, "一月分摊", 10.0, 0.0, 0.0, 1, "真", 6.0, 4.0}));
    EXPECT_TRUE(t.AddRecord({2024.0, 2.0, 5.0, 2, "二月分摊", 0.3, 0.0, 0.0, 1, "真", 0.1, 0.2}));
    EXPECT_TRUE(t.AddRecord({2024.0, 3.0, 5.0, 3, "三月分摊", 1.0, 0.0, 0.0, 1, "真", 1.0, 0.0}));
    EXPECT_TRUE(t.Close());
    WriteVouchers({{2024, 2, 1, 5, "管理费用", "管理费用", "工资", 2, 0, "真", "二月工资"},
                   {2024, 2, 2, 6, "管理费用", "管理费用", "房租", 0, 0.5, "真", "二月退租"},
                   {2024, 2, 3, 7, "管理费用", "管理费用", "", 99, 0, "真", "无明细"},
                   {2024, 2, 4, 8, "管理费用", "管理费用", "差旅", 3, 0, "真", "无此栏"},
                   {2024, 1, 4, 9, "管理费用", "管理费用", "房租", 1, 0, "真", "一月房租"}});
  }
  MultiColumnQuery Query(std::string first, std::string last) {
    return {{unit, password, "", ""}, "2024", std::move(first), std::move(last), "管理费用", "真"};
  }
  std::string fzpz = unit + "\\管理费用fzpz.edb";
};

// The lines of a month in date order, then by voucher number, whichever
// table holds them: the running balance follows the rows as listed.
TEST_F(MultiColumnTest, LinesStandInDateAndNumberOrderWithinAMonth) {
  const auto query = Query("2", "3");
  const auto ledger = BuildMultiColumnLedger(query);
  ASSERT_EQ(ledger.columns, (std::vector<std::string>{"工资", "房租"}));
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(ledger.carriedDebitCents), 11));
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(ledger.carriedBalanceCents), 11));
  EXPECT_TRUE(Same(ledger.carriedColumnCents, {6, 5}));
  ASSERT_EQ(ledger.entries.size(), 5u);
  // 二月分摊 (the 5th, 2号) after the voucher lines of the 1st to the 4th.
  const char* order[] = {"二月工资", "二月退租", "无此栏", "二月分摊", "三月分摊"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ledger.entries[i].summary, order[i]);
  EXPECT_TRUE(Same(ledger.entries[0].columnCents, {2, 0}));
  EXPECT_TRUE(Same(ledger.entries[1].columnCents, {0, -0.5}));  // a credit on a debit-side account
  EXPECT_TRUE(Same(ledger.entries[2].columnCents, {0, 0}));
  ASSERT_EQ(ledger.unmatched.size(), 1u);
  EXPECT_NE(ledger.outcome.message.find("差旅"), std::string::npos);

  const auto rows = MultiColumnDisplayRows(query, ledger);
  ASSERT_EQ(rows.size(), 1u + 4 + 2 + 1 + 2);
  EXPECT_EQ(rows[0].summary, "上月结转");
  const auto& febTotal = rows[5];
  EXPECT_EQ(febTotal.kind, MultiColumnRowKind::MonthTotal);
  EXPECT_TRUE(Same(febTotal.columns, {2.1, -0.3}));
  EXPECT_TRUE(text::MoneyEqual(febTotal.balance, 11 + 0.3 + 2 - 0.5 + 3));
  EXPECT_TRUE(Same(rows.back().columns, {3.1, -0.3}));
  EXPECT_EQ(rows[1].word, "记");
}

TEST_F(MultiColumnTest, RefusalsAndNoRecords) {
  EXPECT_EQ(BuildMultiColumnLedger(Query("5", "4")).outcome.message, "没有记录");
  auto query = Query("1", "1");
  query.account = "..\\管理费用";
  EXPECT_FALSE(BuildMultiColumnLedger(query).outcome);
  std::vector<std::string> many;
  for (int i = 1; i <= 13; ++i) many.push_back("栏" + std::to_string(i));
  Create(unit + "\\多栏fzpz.edb", accounts::ApportionedLineFields(many));
  query.account = "多栏";
  const auto refused = BuildMultiColumnLedger(query);
  EXPECT_FALSE(refused.outcome);
  EXPECT_NE(refused.outcome.message.find("12"), std::string::npos);
}

// Every name that cannot be a file name is refused with its reason, not
// only those holding a separator.
TEST_F(MultiColumnTest, AnAccountThatIsNoFileNameIsRefusedByName) {
  auto query = Query("1", "2");
  for (const char* account : {"..\\管理费用", "管理/费用", "管理*费用", "管理?费用", "管理|费用", "管理<费用>"}) {
    query.account = account;
    const MultiColumnLedger ledger = BuildMultiColumnLedger(query);
    EXPECT_FALSE(ledger.outcome) << account;
    EXPECT_EQ(ledger.outcome.message, "科目名称不能用作文件名，不能打开本科目：" + query.account);
    const StructureRead structure = StructureColumns(unit, password, account);
    EXPECT_FALSE(structure.ok) << account;
    EXPECT_TRUE(structure.missing) << account;
    EXPECT_TRUE(structure.columns.empty());
  }
}

// The pure ledger: lines of other accounts, years and later months left
// out; earlier months carried from both kinds of line; within a month the
// apportioned lines first.
TEST(MultiColumnOfPostings, CarriesEarlierMonthsAndListsTheMonthsInOrder) {
  auto line = [](double month, std::string account, std::string detail, double debit, double credit,
                 std::string summary, double year = 2024) {
    return yj::testing::ToPosting({year, month, 0, 0, "", account, detail, debit, credit, "", summary});
  };
  const std::vector<ApportionedPosting> apportioned = {
      {line(3, "", "", 0.3, 0, "三月分摊"), {10, 20}},
      {line(1, "", "", 0.1, 0, "一月分摊"), {10}},  // fewer amounts than columns: the rest 0
      {line(2, "", "", 0.2, 0, "二月分摊"), {20, 0}},
      {line(2, "", "", 9, 0, "去年", 2023), {900, 0}}};
  const std::vector<accounts::Posting> postings = {
      line(2, "管理费用", "房租", 0, 0.5, "二月退租"), line(1, "管理费用", "工资", 0.2, 0, "一月工资"),
      line(2, "销售费用", "工资", 7, 0, "他科目"),     line(2, "管理费用", "", 7, 0, "无明细"),
      line(4, "管理费用", "工资", 7, 0, "四月"),       line(3, "管理费用", "工资", 1, 0, "三月工资")};
  MultiColumnQuery query;
  query.yearText = "2024";
  query.firstMonthText = "2";
  query.lastMonthText = "3";
  query.account = "管理费用";
  query.side = "真";
  const MultiColumnLedger ledger = ComputeMultiColumnLedger(query, {"工资", "房租"}, apportioned, postings);
  ASSERT_TRUE(ledger.outcome) << ledger.outcome.message;
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(ledger.carriedDebitCents), 0.1 + 0.2));
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(ledger.carriedBalanceCents), 0.3));
  EXPECT_TRUE(Same(ledger.carriedColumnCents, {0.3, 0}));
  std::vector<std::string> order;
  for (const MultiColumnEntry& e : ledger.entries) order.push_back(e.summary);
  EXPECT_EQ(order, (std::vector<std::string>{"二月分摊", "二月退租", "三月分摊", "三月工资"}));
  EXPECT_TRUE(Same(ledger.entries[1].columnCents, {0, -0.5}));
  EXPECT_TRUE(Same(ledger.entries[3].columnCents, {1, 0}));

  std::vector<std::string> many(MaxLedgerColumns + 1, "栏");
  const MultiColumnLedger refused = ComputeMultiColumnLedger(query, many, apportioned, postings);
  EXPECT_EQ(refused.outcome.message, "本科目多栏结构超过12栏，多栏明细账不能显示");
  EXPECT_TRUE(refused.columns.empty());
  EXPECT_TRUE(refused.entries.empty());
}

TEST(CostAllocationTest, AmountToSpreadIsSignedBySide) {
  struct Case {
    double debit, credit;
    std::string side;
    std::optional<double> want;
  };
  const Case cases[] = {{100, 0, "真", 100}, {100, 0, "假", -100}, {0, 100, "真", -100},
                        {0, 100, "假", 100}, {1, 1, "真", std::nullopt}};
  for (const Case& c : cases) {
    ApportionmentLine line;
    line.debit = c.debit;
    line.credit = c.credit;
    line.side = c.side;
    EXPECT_EQ(AmountToSpread(line), c.want);
  }
}

TEST(CostAllocationTest, SchemeSharesAndSignedCorrection) {
  auto shares = SchemeShares(100, {33.33, 33.33, 33.34});
  EXPECT_TRUE(Same(shares, {33.33, 33.33, 33.34}));
  EXPECT_FALSE(CorrectAllocationTotal(shares, 100));

  struct Case {
    std::vector<double> columns;
    double amount;
    std::vector<double> want;
  };
  const Case cases[] = {
      {{3.33, 3.33, 3.33}, 10, {3.34, 3.33, 3.33}},  // shortfall to the first
      {{60, 50}, 100, {50, 50}},                     // excess from the first larger
      {{5, 50}, 40, {5, 35}},                        // the first would turn negative
      {{0, 0, 0}, 10, {10, 0, 0}},                   // an unknown scheme
      {{-60, -50}, -100, {-50, -50}},                // a negative amount
      {{-5, -50}, -40, {-5, -35}},
      {{3, 4}, 0, {3, -3}},  // no column keeps its sign: the largest takes it
      {{0.1, 0.2}, 0.3, {0.1, 0.2}},
  };
  for (const Case& c : cases) {
    auto columns = c.columns;
    CorrectAllocationTotal(columns, c.amount);
    EXPECT_TRUE(Same(columns, c.want)) << columns[0] << " " << columns[1];
    EXPECT_TRUE(text::MoneyEqual(ColumnTotal(columns), c.amount));
  }
}

TEST(CostAllocationTest, ColumnsMatchTheAmountToTheCent) {
  struct Case {
    std::vector<double> columns;
    double amount;
    bool match;
  };
  const Case cases[] = {
      {{0.1, 0.2}, 0.3, true},             // float noise is no difference
      {{0.1, 0.2, -0.3}, 0, true},
      {{33.33, 33.33, 33.34}, 100, true},
      {{99.99}, 100, false},               // a cent short
      {{50, 50.01}, 100, false},           // a cent over
      {{-0.1, -0.2}, -0.3, true},
      {{100.004}, 100, true},              // the same cent
      {{100.005}, 100, false},             // rounds to 100.01
      {{}, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnsMatchAmount(c.columns, c.amount), c.match) << ColumnTotal(c.columns) << " vs " << c.amount;
    // The correction touches the columns exactly when they do not match.
    auto columns = c.columns;
    EXPECT_EQ(CorrectAllocationTotal(columns, c.amount), !c.match && !columns.empty());
  }
}

TEST_F(MultiColumnTest, AllocationRowKeepsEarlierAmountsAndSaves) {
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  fs::CreateFolder(m_program / "ftk");
  Create(scratch, accounts::ApportionedLineFields({"工资", "房租"}));
  ApportionmentLine line{"管理费用", 100, 0, 2024, 5, 6, 12, 2, "五月费用", "真"};
  AllocationRow row;
  ASSERT_TRUE(OpenAllocationRow(scratch, password, line, row));
  EXPECT_EQ(row.columns, (std::vector<std::string>{"工资", "房租"}));
  EXPECT_TRUE(Same(row.amounts, {0, 0}));
  ASSERT_TRUE(SaveAllocationRow(scratch, password, 2, {60, 40}));
  EXPECT_EQ(SaveAllocationRow(scratch, password, 7, {1, 2}).message, "分摊表中没有第7行，保存失败");
  line.summary = "改过的摘要";
  ASSERT_TRUE(OpenAllocationRow(scratch, password, line, row));
  EXPECT_TRUE(Same(row.amounts, {60, 40}));
  store::Table t;
  ASSERT_TRUE(t.Open(scratch, Password()));
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.Text("摘要"), "改过的摘要");
  EXPECT_EQ(t.Int("号"), 12);
}

// Columns of both signs may be corrected beyond the amount range: such a
// row is refused by its column and the scratch table stays as it was.
TEST_F(MultiColumnTest, AColumnBeyondTheAmountRangeIsRefusedByItsName) {
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  fs::CreateFolder(m_program / "ftk");
  Create(scratch, accounts::ApportionedLineFields({"工资", "房租"}));
  ApportionmentLine line{"管理费用", 900000000000, 0, 2024, 5, 6, 12, 2, "五月费用", "真"};
  AllocationRow row;
  ASSERT_TRUE(OpenAllocationRow(scratch, password, line, row));
  std::vector<double> columns = {900000000000, -900000000000};
  ASSERT_TRUE(CorrectAllocationTotal(columns, 900000000000));
  store::CloseAllTables();
  const std::string before = fs::ReadFile(scratch).value_or("");
  const shell::Outcome saved = SaveAllocationRow(scratch, password, 2, columns);
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.message, "工资：金额超出范围（绝对值最大 999,999,999,999.99），不能保存");
  store::CloseAllTables();
  EXPECT_EQ(fs::ReadFile(scratch).value_or(""), before);
  EXPECT_TRUE(SaveAllocationRow(scratch, password, 2, {999999999999.99, -99999999999.99}));
}

TEST_F(MultiColumnTest, SchemesSaveReplaceAndRefuse) {
  const std::string fpfa = unit + "\\fpfa.edb";
  EXPECT_EQ(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 50.5}, {"房租", 49.5}}).icon,
            shell::ErrorIcon);  // no fpfa.edb: said
  Create(fpfa, AllocationSchemeFields());
  EXPECT_EQ(SaveAllocationScheme(unit, password, "管理费用", "", {{"工资", 100}}).message,
            "请填写一个便于识别的方案名称");
  EXPECT_EQ(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 30}, {"房租", 70.9}}).message,
            "分配比例相加要等于100");
  EXPECT_EQ(SaveAllocationScheme(unit, password, "管理费用", "乙", {{"工资", 100}}).message, "完成");
  // Percentages are no money: they add up to 100 as numbers do, not to the
  // cent, so a thousandth short is refused.
  const struct {
    std::vector<SchemeShare> shares;
    bool saved;
  } sums[] = {
      {{{"工资", 0.1}, {"房租", 0.2}, {"水电", 99.7}}, true},
      {{{"工资", 33.333}, {"房租", 33.333}, {"水电", 33.334}}, true},
      {{{"工资", 33.333}, {"房租", 33.333}, {"水电", 33.333}}, false},
      {{{"工资", 50.004}, {"房租", 50}}, false},
  };
  for (const auto& c : sums)
    EXPECT_EQ(SaveAllocationScheme(unit, password, "制造费用", "丙", c.shares).message,
              c.saved ? "完成" : "分配比例相加要等于100")
        << c.shares[0].percent;
  // A name longer than the field is refused, not stored cut (and then added
  // again on every save).
  const std::string longName = "制造费用按工时与产量综合分配方案一";  // 34 bytes
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(SaveAllocationScheme(unit, password, "管理费用", longName, {{"工资", 100}}).message,
              "方案名称不能超过30个字节（一个汉字占两个字节）");
  EXPECT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 50.5}, {"房租", 49.5}}));
  EXPECT_TRUE(SaveAllocationScheme(unit, password, "销售费用", "甲", {{"运费", 100}}));
  EXPECT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"房租", 20}, {"工资", 80}}));
  const auto names = SchemeNamesInTableOrder(unit, password, "管理费用", m_leftOut);
  ASSERT_TRUE(names.ok()) << names.error();
  EXPECT_EQ(*names, (std::vector<std::string>{"乙", "甲"}));  // nothing cut
  const auto loaded = LoadAllocationScheme(unit, password, "管理费用", "甲", m_leftOut);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  ASSERT_EQ(loaded->size(), 2u);
  EXPECT_EQ(loaded->at(0).column, "房租");
  const auto percents = SchemePercentages(unit, password, "管理费用", "甲", {"工资", "房租", "水电"});
  ASSERT_TRUE(percents.ok()) << percents.error();
  EXPECT_TRUE(Same(*percents, {80, 20, 0}));

  store::Table held;  // a failed replacement keeps the old rows
  ASSERT_TRUE(held.Open(fpfa, Password()));
  const std::string shown = fs::ShownPath(fpfa);  // the reason named, then the routine's word
  EXPECT_EQ(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 100}}).message,
            "不能改写" + shown + "：目标表文件已打开，不能覆盖：" + shown + "，保存失败");
  EXPECT_TRUE(held.Close());
  EXPECT_EQ(LoadAllocationScheme(unit, password, "管理费用", "甲", m_leftOut)->size(), 2u);
}

}  // namespace
}  // namespace yj::ledgers
