// The wage grid's text form and arithmetic, the month save with its voucher,
// wage sets, fills, commission and statistics.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "ledgers/multi_column_ledger.h"
#include "payroll/commission.h"
#include "payroll/tests/payroll_fixture.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/wage_statistics.h"
#include "platform/grid/grid_model.h"
#include "platform/ini/ini.h"
#include "platform/store/read_faults.h"
#include "platform/text/date_time.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "samplebooks/sample_books.h"
#include "shell/books/sibling_tables.h"
#include "shell/books/year_code.h"
#include "shell/session/outcome.h"
#include "testing/damaged_records.h"

namespace yj::payroll {
namespace {

TEST(WageGridText, RoundTripsTheStoredForms) {
  struct Case {
    const char* name;
    const char* header;
    const char* data;
    int k;
    const char* header2;  // expected after a round trip
    const char* data2;
    int rows, columns;
  };
  const Case cases[] = {
      {"no employees", "&基本!扣款", "", 1, "&基本!扣款", "!! ", 3, 4},
      {"empty last cell", "甲&基本!扣款", "100!30!&100!30!70", 1, "甲&基本!扣款",
       "100.00!30.00!70.00&100.00!30.00!70.00", 4, 4},
      {"surplus rows dropped", "甲&基本", "5!5&5!5&9!9&7!7", 1, "甲&基本", "5.00!5.00&5.00!5.00", 4, 3},
      {"missing cells and a non-number", "甲!乙&基本!奖金", "1!abc&2", 2, "甲!乙&基本!奖金",
       "1.00!abc!1.00&2.00!!2.00&3.00!0.00!3.00", 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid::GridModel g;
    FillWageGrid(g, c.header, c.data, c.k);
    EXPECT_EQ(g.Rows(), c.rows);
    EXPECT_EQ(g.Columns(), c.columns);
    EXPECT_EQ(WageGridHeader(g), c.header2);
    EXPECT_EQ(WageGridData(g), c.data2);
    EXPECT_EQ(g.CellText(g.Rows() - 1, 0), "累计");
    EXPECT_EQ(g.CellText(0, g.Columns() - 1), "合计");
  }
}

TEST(WageGridText, RefillingAUsedGridShowsWhatAFreshGridShows) {
  // A grid that showed a larger month, edited and formatted, then each month
  // of the table above: the rows it keeps for storage carry nothing over.
  const std::vector<std::vector<const char*>> months = {
      {"甲!乙!丙&基本!奖金!扣款", "1!2!3!6&4!5!6!3&7!8!9!6&12!15!18!15", "2"},
      {"甲&基本!扣款", "100!30!&100!30!70", "1"},
      {"甲!乙&基本!奖金", "1!abc&2", "2"},
      {"&基本!扣款", "", "1"},
      {"甲!乙!丙!丁&基本", "1&2&3&4&10", "1"},
  };
  grid::GridModel used;
  FillWageGrid(used, "甲!乙!丙!丁!戊&a!b!c!d!e!f", "1!2!3!4!5!6!7&1!2&3", 3);
  used.SetCellBytes(3, 2, "picture bytes");
  used.SetCellCheck(4, 1, true);
  used.SetBackColour({2, 0, 5, 6}, grid::Rgb(1, 2, 3));
  used.SetFontName({3, 3, 4, 4}, "黑体");
  used.SetGridLines(1);
  used.SetPrintTitle("工资表", "宋体", 12, true, 2);
  for (const auto& month : months) {
    SCOPED_TRACE(month[0]);
    const int k = month[2][0] - '0';
    FillWageGrid(used, month[0], month[1], k);
    grid::GridModel fresh;
    fresh.SetGridLines(1);
    fresh.SetPrintTitle("工资表", "宋体", 12, true, 2);
    FillWageGrid(fresh, month[0], month[1], k);
    EXPECT_TRUE(used.Content() == fresh.Content());
    EXPECT_EQ(WageGridData(used), WageGridData(fresh));
  }
}

TEST(WageGridArithmetic, NetPayTotalsAndRowChangesKeepCents) {
  grid::GridModel g;
  FillWageGrid(g, "甲!乙&基本!奖金!扣款", "0.1!0.2!0&1!1!0.3", 2);
  EXPECT_EQ(g.CellText(2, 4), "0.30");
  EXPECT_TRUE(text::MoneyEqual(g.CellValue(2, 4), 0.3));
  g.SetCellText(3, 3, "0.7");
  EXPECT_TRUE(text::MoneyEqual(ComputeWageRowNet(g, 3, 2), 1.3));
  WageTotals t = ComputeWageTotals(g, 2);
  EXPECT_EQ(t.employees, 2);
  EXPECT_TRUE(text::MoneyEqual(t.earned, 2.3));
  EXPECT_TRUE(text::MoneyEqual(t.deducted, 0.7));
  EXPECT_TRUE(text::MoneyEqual(t.net, 1.6));

  AddWageEmployee(g, "丙", 2);
  EXPECT_EQ(g.Rows(), 6);
  EXPECT_EQ(g.CellText(4, 0), "丙");
  EXPECT_TRUE(WageGridHasEmployee(g, "丙"));
  EXPECT_EQ(FillWageColumn(g, 1, FillMode::Add, "100", 2), "");
  EXPECT_TRUE(text::MoneyEqual(ComputeWageTotals(g, 2).earned, 302.3));
  EXPECT_TRUE(DeleteWageRow(g, 2, 2));
  EXPECT_FALSE(DeleteWageRow(g, g.Rows() - 1, 2));
  EXPECT_EQ(WageGridEmployees(g), (std::vector<std::string>{"乙", "丙"}));
  t = ComputeWageTotals(g, 2);
  EXPECT_TRUE(text::MoneyEqual(t.earned, 202.0));
  EXPECT_TRUE(text::MoneyEqual(t.net, 201.3));
  ClearWageValues(g, 2);
  EXPECT_TRUE(text::MoneyEqual(ComputeWageTotals(g, 2).net, 0));
}

// The item cells take an amount by the amount rule or nothing; the name and
// total columns are not the rule's to judge.
TEST(WageGridArithmetic, ItemCellsTakeAnAmountOrNothing) {
  grid::GridModel g;
  FillWageGrid(g, "甲!乙&基本!扣款", "10!1&!1", 1);
  struct Case {
    int column;
    const char* typed;
    const char* refused;
  };
  const Case cases[] = {{1, "12.30", ""},
                        {2, "", ""},
                        {1, "-0.5", ""},
                        {1, "abc", "基本：只能是数字，最多两位小数"},
                        {2, "1e3", "扣款：只能是数字，最多两位小数"},
                        {1, "0.005", "基本：最多两位小数"},
                        {1, "1000000000000", "基本：超出金额范围（绝对值最大 999,999,999,999.99）"},
                        {0, "abc", ""}};
  for (const Case& c : cases) EXPECT_EQ(WageCellRefusal(g, c.column, c.typed), c.refused) << c.typed;
}

TEST(WageGridArithmetic, FillModes) {
  struct Case {
    FillMode mode;
    const char* amount;
    const char* error;
    const char* first;  // column 1 of row 2 afterwards (was 10)
  };
  const Case cases[] = {{FillMode::Set, "0.1", "", "0.10"},
                        {FillMode::Set, "", "", ""},
                        {FillMode::Add, "0.2", "", "10.20"},
                        {FillMode::Subtract, "10.3", "", "-0.30"},
                        {FillMode::Set, "abc", "请输入正确的金额", "10.00"},
                        {FillMode::Set, "1e3", "请输入正确的金额", "10.00"},
                        {FillMode::Add, "0.005", "请输入正确的金额", "10.00"},
                        {FillMode::Set, "1000000000000", "请输入正确的金额", "10.00"}};
  for (const Case& c : cases) {
    grid::GridModel g;
    FillWageGrid(g, "甲!乙&基本!扣款", "10!1&!1", 1);
    EXPECT_EQ(FillWageColumn(g, 1, c.mode, c.amount, 1), c.error);
    EXPECT_EQ(g.CellText(2, 1), c.first);
    EXPECT_EQ(g.CellText(4, 1) == "", false);  // the 累计 row is the sum, never the fill
  }
  grid::GridModel g;
  FillWageGrid(g, "甲&基本!扣款", "", 1);
  for (int column : {0, 3, -1})
    EXPECT_EQ(FillWageColumn(g, column, FillMode::Set, "1", 1), "请将光标置于工资表对应列中");
}

// A window keeps an item by its title and which of that title it is, and
// finds its column again in whatever the grid holds when it acts.
TEST(WageGridItems, AnItemIsFoundByItsNameWhereverItStands) {
  grid::GridModel opened;
  FillWageGrid(opened, "甲&奖金!基本!奖金!扣款", "", 3);
  struct Case {
    const char* header;  // the grid when the window acts
    int column;          // the column of the opened grid's item
    int found;           // where it is found, -1 none
  };
  const Case cases[] = {
      {"甲&奖金!基本!奖金!扣款", 3, 3},  // the second 奖金 stays the second
      {"甲&基本!奖金!扣款!奖金", 3, 4},  // moved
      {"甲&基本!奖金!扣款", 3, -1},      // no second 奖金
      {"甲&社保!基本", 1, -1},           // another set without 奖金
      {"甲&基本!扣款", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const WageItemName item = WageItemOf(opened, c.column);
    grid::GridModel now;
    FillWageGrid(now, c.header, "", 1);
    EXPECT_EQ(WageItemColumn(now, item), c.found);
  }
}

class WageSaveTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
    BuildEmptyWageGrid(m_grid, Set());
    m_grid.SetCellText(2, 1, "0.1");
    m_grid.SetCellText(2, 2, "0.2");
    m_grid.SetCellText(3, 1, "1000");
    m_grid.SetCellText(3, 3, "10.5");
    RecomputeWageGrid(m_grid, 2);
  }
  SaveResult Save(std::string year = "2026", int month = 12) {
    return SaveMonthWages(m_context, MonthWagesFromGrid(m_grid, 2, std::move(year), month, "管理人员", 12));
  }
  grid::GridModel m_grid;
};

TEST_F(WageSaveTest, StoresTheMonthAndReplacesItsOneVoucher) {
  SaveResult r = Save();
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_TRUE(r.messages[0].ok);
  EXPECT_EQ(r.messages[0].message, "保持成功");
  EXPECT_EQ(r.messages[0].icon, shell::Icon::None);
  m_grid.SetCellText(2, 1, "100");
  RecomputeWageGrid(m_grid, 2);
  r = Save();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.voucherNumber, 1);  // the replaced lines leave the numbering

  const auto lines = VoucherLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].summary, "发放本月工资(管理人员)");
  EXPECT_EQ(lines[0].account, "管理费用");
  EXPECT_EQ(lines[0].detail, "工资");
  EXPECT_EQ(lines[1].account, "现金");
  EXPECT_EQ(lines[1].postingAccount, "现金");
  EXPECT_TRUE(text::MoneyEqual(lines[0].debit, 1089.7));
  EXPECT_TRUE(text::MoneyEqual(lines[1].credit, 1089.7));
  EXPECT_TRUE(text::MoneyEqual(lines[0].spareTwo, 1089.7));
  EXPECT_EQ(lines[0].payrollAccount, "管理人员");
  EXPECT_TRUE(lines[1].autoMade);
  EXPECT_EQ(lines[0].maker, "系统管理员");
  EXPECT_EQ(lines[0].direction, "真");
  EXPECT_EQ(lines[0].color, "假");

  store::Table t;
  ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.Text("表头"), "张伟!李娜&基本工资!奖金!个人所得税");
  EXPECT_EQ(t.Text("数据"), "100.00!0.20!!100.20&1000.00!!10.50!989.50&1100.00!0.20!10.50!1089.70");
  EXPECT_EQ(t.Text("分割号"), "2");
  EXPECT_EQ(t.Text("应发"), "1100.2");
  EXPECT_EQ(t.Text("应扣"), "10.5");
}

// A month whose 合计 and 累计 cells no longer follow its items (a cell
// changed and no net worked out) is stored and posted by its items: each
// 合计 is earnings − deductions, the 累计 row their sums.
TEST_F(WageSaveTest, StoresAndPostsTheFiguresOfTheItemsNotTheCellsComputedBefore) {
  m_grid.SetCellText(2, 1, "4000");  // 张伟: 4000 + 0.2; his 合计 and 累计 stay as before
  m_grid.SetCellText(3, 3, "20");    // 李娜: 1000 − 20
  ASSERT_TRUE(Save().ok);
  store::Table t;
  ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
  EXPECT_EQ(t.Text("数据"), "4000.00!0.20!!4000.20&1000.00!!20.00!980.00&5000.00!0.20!20.00!4980.20");
  EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(t.Text("应发")), 5000.2));
  EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(t.Text("应扣")), 20));
  ASSERT_TRUE(t.Close());
  const auto lines = VoucherLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(text::MoneyEqual(lines[0].debit, 4980.2));
  EXPECT_TRUE(text::MoneyEqual(lines[1].credit, 4980.2));
}

TEST_F(WageSaveTest, RefusedAndFailedSavesLeaveBothTablesAsTheyWere) {
  ASSERT_TRUE(Save().ok);
  const std::string wagesBefore = fs::ReadFile(m_context.WageTablePath()).value_or("");
  const std::string vouchersBefore = fs::ReadFile(VoucherPath()).value_or("");
  m_grid.SetCellText(2, 1, "5");
  RecomputeWageGrid(m_grid, 2);

  struct Case {
    const char* name;
    std::function<void()> breakIt, mendIt;
    std::string year;
    std::vector<std::string> messages;  // each a beginning: a failure then names its cause
  };
  const std::string lsk = m_program / "lsk";
  const Case cases[] = {
      {"year 0", [] {}, [] {}, "0", {"请填写时间"}},
      {"year text", [] {}, [] {}, "二〇二六", {"请填写时间"}},
      {"damaged pz.edb",
       [&] { fs::WriteFile(VoucherPath(), "damaged"); },
       [&] {
         EXPECT_EQ(fs::ReadFile(VoucherPath()).value_or(""), "damaged");
         fs::WriteFile(VoucherPath(), vouchersBefore);
       },
       "2026",
       {"保存失败：不能写入工资凭证："}},
      {"damaged gzjl.edb",
       [&] { fs::WriteFile(m_context.WageTablePath(), "damaged"); },
       [&] {
         EXPECT_EQ(fs::ReadFile(m_context.WageTablePath()).value_or(""), "damaged");
         fs::WriteFile(m_context.WageTablePath(), wagesBefore);
       },
       "2026",
       {"保存失败：不能打开工资表："}},
      {"unwritable lsk",
       [&] {
         fs::DeleteFolder(lsk);
         fs::WriteFile(lsk, "x");
       },
       [&] {
         fs::DeleteFile(lsk);
         fs::CreateFolder(lsk);
       },
       "2026",
       {"数据备份失败：", "保存失败"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt();
    const SaveResult r = Save(c.year);
    c.mendIt();
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      const shell::Outcome& said = r.messages[i];
      EXPECT_EQ(said.message.rfind(c.messages[i], 0), 0u) << said.message;
      // Every box of a failed save is a failure with the error icon.
      EXPECT_FALSE(said.ok) << said.message;
      EXPECT_EQ(said.icon, shell::Icon::Error) << said.message;
      // A message that announces a cause carries one.
      if (c.messages[i].ends_with("：")) {
        EXPECT_GT(said.message.size(), c.messages[i].size()) << said.message;
      }
    }
    EXPECT_EQ(fs::ReadFile(m_context.WageTablePath()).value_or(""), wagesBefore);
    EXPECT_EQ(fs::ReadFile(VoucherPath()).value_or(""), vouchersBefore);
  }
}

// A month's totals beyond the amount range refuse the save before any
// write: no wage table, no voucher, no copy in lsk. A total just within the
// range is stored.
TEST_F(WageSaveTest, TotalsBeyondTheAmountRangeRefuseTheSaveWithNothingWritten) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> cells;  // (column, value) of rows 2 and 3; 1-2 earn, 3 deducts
    std::string refused;                             // "" when the save goes through
  };
  const std::string beyond = "：金额超出范围（绝对值最大 999,999,999,999.99），不能保存工资";
  const Case cases[] = {
      {"应发", {{1, "999999999999.99"}, {1, "0.01"}}, "应发金额" + beyond},
      {"应扣", {{3, "999999999999.99"}, {3, "0.01"}}, "应扣金额" + beyond},
      {"实发", {{1, "999999999999.99"}, {3, "-0.01"}}, "实发金额" + beyond},
      // One employee's net pay beyond the range, the month's totals within.
      {"一人实发", {{1, "999999999999.99"}, {1, "-999999999999.99"}, {3, "-0.01"}}, "@的合计" + beyond},
      {"within", {{1, "999999999999.98"}, {1, "0.01"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearWageValues(m_grid, 2);
    m_grid.SetCellText(2, c.cells[0].first, c.cells[0].second);
    m_grid.SetCellText(3, c.cells[1].first, c.cells[1].second);
    // A third figure lands on the first employee's row.
    if (c.cells.size() > 2) m_grid.SetCellText(2, c.cells[2].first, c.cells[2].second);
    RecomputeWageGrid(m_grid, 2);
    store::CloseAllTables();
    const std::string wagesBefore = fs::ReadFile(m_context.WageTablePath()).value_or("");
    const std::string vouchersBefore = fs::ReadFile(VoucherPath()).value_or("");
    const SaveResult r = Save();
    store::CloseAllTables();
    if (c.refused.empty()) {
      EXPECT_TRUE(r.ok);
      continue;
    }
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    std::string refused = c.refused;
    if (refused.starts_with("@")) refused = m_grid.CellText(2, 0) + refused.substr(1);
    EXPECT_EQ(r.messages[0].message, refused);
    EXPECT_EQ(r.messages[0].icon, shell::Icon::Error);
    EXPECT_TRUE(fs::ReadFile(m_context.WageTablePath()).value_or("") == wagesBefore) << "gzjl.edb written";
    EXPECT_TRUE(fs::ReadFile(VoucherPath()).value_or("") == vouchersBefore) << "pz.edb written";
    EXPECT_TRUE(fs::ListFiles(m_program / "lsk").Names().empty()) << "a copy was taken";
  }
}

// A set designed with two items of one title, on one side or across both:
// its month is refused before any write, naming the set and the title.
TEST_F(WageSaveTest, TwoItemsOfOneTitleRefuseTheSaveWithNothingWritten) {
  struct Case {
    std::vector<std::string> earnings, deductions;
    std::string twice;
  };
  const Case cases[] = {{{"奖金", "奖金"}, {"个人所得税"}, "奖金"}, {{"基本工资", "补贴"}, {"补贴"}, "补贴"}};
  for (const Case& c : cases) {
    WageAccountSet set = Set("重名");
    set.earnings = c.earnings;
    set.deductions = c.deductions;
    ASSERT_TRUE(SaveWageSet(m_context, set).ok);
    BuildEmptyWageGrid(m_grid, set);
    m_grid.SetCellText(2, 1, "100");
    RecomputeWageGrid(m_grid, set.EarningCount());
    store::CloseAllTables();
    const std::string wagesBefore = fs::ReadFile(m_context.WageTablePath()).value_or("");
    const SaveResult r =
        SaveMonthWages(m_context, MonthWagesFromGrid(m_grid, set.EarningCount(), "2026", 12, set.name, 12));
    store::CloseAllTables();
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].message,
              "帐套“重名”的工资表有两个项目“" + c.twice + "”，不能保存工资。请在帐套设计中给其中一个改名");
    EXPECT_TRUE(fs::ReadFile(m_context.WageTablePath()).value_or("") == wagesBefore) << "gzjl.edb written";
  }
}

// A month looked for before a save, and shown, may be a damaged record the
// lookup passed over: the save adds no second record of it and writes no
// voucher, and the month is not shown as one without wages. A month found
// is read as before.
TEST_F(WageSaveTest, AMonthThatMayBeADamagedRecordIsNeitherSavedAgainNorShownEmpty) {
  ASSERT_TRUE(Save("2026", 11).ok);
  ASSERT_TRUE(Save("2026", 12).ok);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_context.WageTablePath(), 1, true);
  const std::string wagesBefore = fs::ReadFile(m_context.WageTablePath()).value_or("");
  const std::string vouchersBefore = fs::ReadFile(VoucherPath()).value_or("");

  const SaveResult saved = Save("2026", 11);
  EXPECT_FALSE(saved.ok);
  ASSERT_EQ(saved.messages.size(), 1u);
  EXPECT_EQ(saved.messages[0].message, "gzjl.edb 有 1 行已损坏，不能保存（请用数据修复）");
  EXPECT_EQ(saved.messages[0].icon, shell::Icon::Error);
  store::CloseAllTables();
  EXPECT_TRUE(fs::ReadFile(m_context.WageTablePath()).value_or("") == wagesBefore) << "gzjl.edb written";
  EXPECT_TRUE(fs::ReadFile(VoucherPath()).value_or("") == vouchersBefore) << "pz.edb written";

  const auto shown = ReadMonthWages(m_context, "管理人员", 2026, 11);
  ASSERT_FALSE(shown.ok());
  EXPECT_EQ(shown.error(), "gzjl.edb 有 1 行已损坏，不能读取本月工资表（请用数据修复）");
  const auto found = ReadMonthWages(m_context, "管理人员", 2026, 12);
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_TRUE(found->has_value());
}

// A set looked for before a save or a deletion may be a damaged record of
// gzzt.edb: the save adds no second record of its name, and a deletion that
// must know the set or its namesakes deletes nothing, naming the table.
TEST_F(PayrollFixture, AWageSetThatMayBeADamagedRecordIsNeitherAddedNorDeleted) {
  ASSERT_TRUE(SaveWageSet(m_context, Set("甲")).ok);
  ASSERT_TRUE(SaveWageSet(m_context, Set("乙")).ok);
  AddWageTable({"甲", "2026", "1", "", "&", "0", "0", "0"});
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_context.WageSetPath(), 2, true);
  struct Case {
    const char* what;
    std::function<shell::Outcome()> run;
    const char* says;
  };
  const Case cases[] = {
      {"a save under the damaged set's name", [&] { return SaveWageSet(m_context, Set("乙")); },
       "gzzt.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"the damaged set deleted", [&] { return DeleteWageSet(m_context, 2, "乙", false); },
       "gzzt.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"a set deleted with its tables", [&] { return DeleteWageSet(m_context, 1, "甲", true); },
       "gzzt.edb 有 1 行已损坏，不能删除（请用数据修复）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::CloseAllTables();
    const std::string setsBefore = fs::ReadFile(m_context.WageSetPath()).value_or("");
    const std::string wagesBefore = fs::ReadFile(m_context.WageTablePath()).value_or("");
    const shell::Outcome r = c.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.says);
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(m_context.WageSetPath()).value_or("") == setsBefore) << "gzzt.edb written";
    EXPECT_TRUE(fs::ReadFile(m_context.WageTablePath()).value_or("") == wagesBefore) << "gzjl.edb written";
    ASSERT_TRUE(fs::WriteFile(m_context.WageSetPath(), setsBefore));
    ASSERT_TRUE(fs::WriteFile(m_context.WageTablePath(), wagesBefore));
  }
  // A set found is saved as before.
  EXPECT_TRUE(SaveWageSet(m_context, Set("甲")).ok);
}

// The sample books keep 管理费用 as a multi-column account with a column 工资,
// and the sample wage set posts to 管理费用 / 工资. Its saved month must show
// in that account's multi-column ledger under 工资, as a line typed in the
// voucher window with 工资 chosen as its 明细科目 does, counted once.
TEST_F(PayrollFixture, TheWageVoucherShowsUnderItsColumnInTheMultiColumnLedger) {
  ASSERT_TRUE(maintenance::WriteSampleBooks(m_context.books.folder, Password()).ok);
  ASSERT_TRUE(maintenance::WriteSamplePayroll(m_context.payrollFolder, Password()).ok);
  const WageSetList sets = ReadWageSets(m_context);
  ASSERT_TRUE(sets.ok()) << sets.error();
  ASSERT_NE(sets->Find("管理人员"), nullptr);
  const WageAccountSet set = *sets->Find("管理人员");
  ASSERT_EQ(set.account, "管理费用");
  ledgers::MultiColumnQuery query;
  query.books = m_context.books;
  query.yearText = text::IntToText(maintenance::SampleYear);
  query.firstMonthText = query.lastMonthText = text::IntToText(maintenance::SampleMonth);
  query.account = "管理费用";
  query.side = "真";
  const ledgers::MultiColumnLedger before = ledgers::BuildMultiColumnLedger(query);
  ASSERT_TRUE(before.outcome.ok) << before.outcome.message;

  grid::GridModel g;
  BuildEmptyWageGrid(g, set);
  g.SetCellText(2, 1, "3000.1");
  g.SetCellText(2, 2, "0.2");
  RecomputeWageGrid(g, set.EarningCount());
  const SaveResult saved = SaveMonthWages(
      m_context, MonthWagesFromGrid(g, set.EarningCount(), query.yearText, maintenance::SampleMonth, set.name, 28));
  ASSERT_TRUE(saved.ok) << saved.messages.front().message;

  const ledgers::MultiColumnLedger after = ledgers::BuildMultiColumnLedger(query);
  ASSERT_TRUE(after.outcome.ok) << after.outcome.message;
  EXPECT_TRUE(after.unmatched.empty());
  ASSERT_EQ(after.entries.size(), before.entries.size() + 1);
  const auto column = std::find(after.columns.begin(), after.columns.end(), "工资") - after.columns.begin();
  ASSERT_LT(column, static_cast<long>(after.columns.size()));
  const ledgers::MultiColumnEntry& wages = after.entries.back();
  EXPECT_EQ(wages.summary, "发放本月工资(管理人员)");
  EXPECT_EQ(wages.debitCents, 300030);
  for (std::size_t k = 0; k < wages.columnCents.size(); ++k)
    EXPECT_EQ(wages.columnCents[k], static_cast<long>(k) == column ? 300030 : 0) << after.columns[k];
}

// A save writes the record it is given, never a namesake: with two records
// of one name each saves into its own; a save by name alone, a new set of
// a stored name and a record that no longer holds the set are refused,
// nothing written.
TEST_F(PayrollFixture, ASetIsSavedIntoItsOwnRecordNeverANamesake) {
  ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
  ASSERT_TRUE(SaveWageSet(m_context, Set("车间")).ok);
  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_TRUE(t.AddRecord({"管理人员", "王芳", "计件工资", "", "3", "管理费用", "工资"}));
    ASSERT_TRUE(t.Close());
  }
  WageAccountSet third = Set();
  third.earnings = {"补贴"};
  struct Case {
    const char* what;
    std::function<shell::Outcome()> save;
    std::string said;
    std::vector<std::string> earnings;  // of the three records after it
  };
  const Case cases[] = {
      {"by name, two records hold it",
       [&] { return SaveWageSet(m_context, third); },
       "帐套表中有多个帐套“管理人员”，没有保存。请在帐套设计中选择要保存的帐套。",
       {"基本工资!奖金", "基本工资!奖金", "计件工资"}},
      {"a new set of a stored name",
       [&] { return SaveWageSetAt(m_context, third, NewWageSet); },
       "帐套表中已有帐套“管理人员”，没有保存。请用另一个名称新建帐套。",
       {"基本工资!奖金", "基本工资!奖金", "计件工资"}},
      {"a record holding another set",
       [&] { return SaveWageSetAt(m_context, third, 2); },
       "帐套“管理人员”已不在帐套表中，没有保存。请关闭帐套设计后重新打开。",
       {"基本工资!奖金", "基本工资!奖金", "计件工资"}},
      {"a record past the last",
       [&] { return SaveWageSetAt(m_context, third, 9); },
       "帐套“管理人员”已不在帐套表中，没有保存。请关闭帐套设计后重新打开。",
       {"基本工资!奖金", "基本工资!奖金", "计件工资"}},
      {"the second namesake's record",
       [&] { return SaveWageSetAt(m_context, third, 3); },
       "保存完成",
       {"基本工资!奖金", "基本工资!奖金", "补贴"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.save().message, c.said) << c.what;
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_EQ(t.RecordCount(), 3) << c.what;
    for (std::int64_t n = 1; n <= 3; ++n) {
      ASSERT_TRUE(t.GoTo(n));
      EXPECT_EQ(t.Text(set_field::Earnings), c.earnings[std::size_t(n - 1)]) << c.what << " record " << n;
    }
    ASSERT_TRUE(t.Close());
  }
}

TEST_F(PayrollFixture, WageSetsAreCheckedSavedAndDeleted) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    const char* error;
  };
  const Case cases[] = {{"", {}, "帐套名称不能为空"},
                        {"a!b", {}, "帐套名称不能含有“!”或“&”"},
                        {"管理人员", {}, "帐套“管理人员”已经存在"},
                        {"新", {"a&b"}, "“a&b”含有“!”或“&”，不能保存"},
                        // Names compare as stored: outer blanks go.
                        {" 管理人员", {}, "帐套“管理人员”已经存在"},
                        {"管理人员 ", {}, "帐套“管理人员”已经存在"},
                        // 32 bytes: the stored name would be cut and match no later save.
                        {"一二三四五六七八九十一二三四五六", {}, "帐套名称不能超过30个字节（一个汉字占两个字节）"},
                        {"新", {"工资"}, ""}};
  for (const Case& c : cases) {
    WageAccountSet s = Set(c.name);
    s.earnings = c.items;
    EXPECT_EQ(CheckWageSet(s, {"管理人员"}), c.error) << c.name;
  }
  // The save refuses it too, so no record is added under a cut name.
  EXPECT_EQ(SaveWageSet(m_context, Set("一二三四五六七八九十一二三四五六")).message,
            "帐套名称不能超过30个字节（一个汉字占两个字节）");
  EXPECT_TRUE(ReadWageSets(m_context)->sets.empty());
  WageAccountSet s = Set();
  ASSERT_TRUE(SaveWageSet(m_context, s).ok);
  s.account = "销售费用";
  s.employees.push_back("王芳");
  ASSERT_TRUE(SaveWageSet(m_context, Set("车间")).ok);
  ASSERT_TRUE(SaveWageSet(m_context, Set("车间 ")).ok);  // the same set, stored as "车间"
  ASSERT_TRUE(SaveWageSet(m_context, s).ok);
  WageSetList sets = ReadWageSets(m_context);
  ASSERT_TRUE(sets.ok()) << sets.error();
  ASSERT_EQ(sets->sets.size(), 2u);
  EXPECT_EQ(sets->sets[0].set.account, "销售费用");
  EXPECT_EQ(sets->sets[0].set.detail, "");  // as the box showed it: 销售费用 has no details
  EXPECT_EQ(sets->sets[0].set.numbers, (std::vector<std::string>{"1", "2", " "}));
  EXPECT_EQ(sets->sets[1].set.account, "管理费用");
  EXPECT_EQ(sets->Find("车间"), &sets->sets[1].set);
  EXPECT_EQ(sets->Find("仓库"), nullptr);

  AddWageTable({"管理人员", "2026", "1", "", "&", "0", "0", "0"});
  AddWageTable({"车间", "2026", "1", "", "&", "0", "0", "0"});
  ASSERT_TRUE(DeleteWageSet(m_context, sets->sets[0].record, "管理人员", true).ok);
  sets = ReadWageSets(m_context);
  ASSERT_EQ(sets->sets.size(), 1u);
  store::Table t;
  ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.Text(1), "车间");
}

// A set is saved under its name, never under an empty one.
TEST_F(PayrollFixture, ASetWithoutANameIsNeverSaved) {
  for (const char* empty : {"", "   "}) {
    WageAccountSet set = Set(empty);
    const shell::Outcome refused = SaveWageSet(m_context, set);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "帐套名称不能为空");
  }
  const WageSetList sets = ReadWageSets(m_context);
  ASSERT_TRUE(sets) << sets.error();
  EXPECT_TRUE(sets->sets.empty());
}

TEST_F(PayrollFixture, ADeletionTakesOnlyTheRecordChosenOrSaysWhyNot) {
  ASSERT_TRUE(SaveWageSet(m_context, Set("甲")).ok);
  ASSERT_TRUE(SaveWageSet(m_context, Set("乙")).ok);
  {
    // A second set named 甲, as a cut name once left behind.
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_TRUE(t.AddRecord({"甲", "王芳", "", "", "3", "管理费用", "工资"}));
    ASSERT_TRUE(t.Close());
  }
  AddWageTable({"甲", "2026", "1", "", "&", "0", "0", "0"});
  const std::string setsBefore = fs::ReadFile(m_context.WageSetPath()).value_or("");
  struct Refusal {
    std::int64_t record;
    const char* name;
    bool withTables;
    const char* says;
  };
  for (const Refusal& c : {Refusal{2, "甲", false, "已不在帐套表中"}, Refusal{9, "甲", false, "已不在帐套表中"},
                           Refusal{3, "甲", true, "另有同名帐套"}}) {
    const shell::Outcome r = DeleteWageSet(m_context, c.record, c.name, c.withTables);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_EQ(fs::ReadFile(m_context.WageSetPath()).value_or(""), setsBefore);
  }
  ASSERT_TRUE(DeleteWageSet(m_context, 3, "甲", false).ok);
  const std::vector<StoredWageSet> left = ReadWageSets(m_context)->sets;
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].set.employees, (std::vector<std::string>{"张伟", "李娜"}));
  EXPECT_EQ(left[1].set.name, "乙");
  // Now the name is the set's own: its wage tables may go with it.
  ASSERT_TRUE(DeleteWageSet(m_context, left[0].record, "甲", true).ok);
  store::Table t;
  ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
  EXPECT_EQ(t.RecordCount(), 0);
}

TEST(Commission, TiersAreHalfOpenAndLinkedLinesReduced) {
  CommissionSettings s;
  s.kind = "1";
  s.tiers = {{0, 1000, 0.01}, {1000, 5000, 0.02}};
  s.reduction = 0.5;
  struct Case {
    double plain, linked;
    const char* text;
  };
  const Case cases[] = {{0, 0, ""},     {999.99, 0, "10"},  {1000, 0, "20"}, {0.1 + 0.2, 0, "0"},
                        {5000, 0, "0"}, {3000, 1000, "70"}, {-5, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(CommissionText(s, {c.plain, c.linked, 0}), c.text) << c.plain;
  s.kind = "2";
  EXPECT_EQ(CommissionText(s, {0, 0, 0.1 + 0.2}), "0.3");
  EXPECT_EQ(SalesMonthOf(2026, 1).yearText, "2025");
  EXPECT_EQ(SalesMonthOf(2026, 1).month, 12);
  EXPECT_EQ(SalesMonthOf(2026, 5).month, 4);
}

TEST_F(PayrollFixture, CommissionReadsTheSalesOfTheMonthBefore) {
  const StoredCommission commission = ReadCommissionSettings(m_context);
  ASSERT_TRUE(commission.ok()) << commission.error();
  EXPECT_TRUE(text::SameNumber(commission->reduction, 1));
  const std::string path = SalesLinePath(m_context, "2025");
  ASSERT_TRUE(store::CreateTable(path, shell::SalesLineFields(), Password()));
  store::Table t;
  ASSERT_TRUE(t.Open(path, Password()));
  const double dec = text::DateSerial({2025, 12, 3}), nov = text::DateSerial({2025, 11, 30});
  ASSERT_TRUE(t.AddRecord({"张伟", dec, "", 100.0, 1.5}));
  ASSERT_TRUE(t.AddRecord({"张伟", dec, "客户", 50.0, 1.0}));
  ASSERT_TRUE(t.AddRecord({"张伟", nov, "", 900.0, 9.0}));
  ASSERT_TRUE(t.Close());
  const MonthSalesList sales = ReadMonthSales(m_context, SalesMonthOf(2026, 1));
  ASSERT_TRUE(sales.ok()) << sales.error();
  EXPECT_FALSE(sales->missing);
  const MonthSales& z = sales->sales.at("张伟");
  EXPECT_TRUE(text::MoneyEqual(z.plain, 100));
  EXPECT_TRUE(text::MoneyEqual(z.linked, 50));
  EXPECT_TRUE(text::MoneyEqual(z.ownCommission, 2.5));
  // No sales table for that year: nothing to fill, and nothing wrong.
  const MonthSalesList none = ReadMonthSales(m_context, SalesMonthOf(2027, 3));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->missing);
  EXPECT_TRUE(none->sales.empty());
}

TEST(WageStatistics, PeriodsRunAcrossAYearEnd) {
  const WagePeriod p{2025, 11, 2026, 2};
  struct Case {
    int year, month;
    bool in;
  };
  const Case cases[] = {{2025, 10, false}, {2025, 11, true}, {2025, 12, true},
                        {2026, 1, true},   {2026, 2, true},  {2026, 3, false}};
  for (const Case& c : cases) EXPECT_EQ(p.Contains(c.year, c.month), c.in) << c.year << "-" << c.month;
}

// Two tables of one month of a set, left by an earlier save that keyed one
// by the year box's text ("2025."), count once, the other said left out.
TEST_F(PayrollFixture, StatisticsCountAMonthOnceAndSayASecondTableOfIt) {
  ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
  AddWageTable({"管理人员", "2025", "12", "1!2!0.1!2.9&3!4!0.2!6.8&4!6!0.3!9.7", "张伟!李娜&基本工资!奖金!个人所得税",
                "2", "10", "0.3"});
  AddWageTable({"管理人员", "2025.", "12", "1!2!0.1!2.9&3!4!0.2!6.8&4!6!0.3!9.7", "张伟!李娜&基本工资!奖金!个人所得税",
                "2", "10", "0.3"});
  const WagePeriod p{2025, 11, 2026, 2};
  WageStatistics all = OverallWageStatistics(m_context, p);
  ASSERT_TRUE(all.ok()) << all.error();
  ASSERT_EQ(all->rowTitles, (std::vector<std::string>{"管理人员"}));
  EXPECT_TRUE(text::MoneyEqual(all->values[0][2], 9.7)) << all->values[0][2];
  EXPECT_NE(all->leftOut.find("有两张帐套“管理人员”2025年12月的工资表，后一张未计入"), std::string::npos)
      << all->leftOut;
  WageStatistics set = MonthWageStatistics(m_context, "管理人员", p);
  ASSERT_TRUE(set.ok()) << set.error();
  ASSERT_EQ(set->rowTitles, (std::vector<std::string>{"12"}));
  EXPECT_TRUE(text::MoneyEqual(set->values[0][3], 9.7));
  EXPECT_FALSE(set->leftOut.empty());
}

TEST_F(PayrollFixture, StatisticsTotalBySetMonthAndEmployee) {
  ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
  AddWageTable({"管理人员", "2025", "12", "1!2!0.1!2.9&3!4!0.2!6.8&4!6!0.3!9.7", "张伟!李娜&基本工资!奖金!个人所得税",
                "2", "10", "0.3"});
  AddWageTable({"管理人员", "2026", "1", "1!1!1!1&1!1!1!1", "李娜&基本工资!奖金!个人所得税", "2", "2", "1"});
  AddWageTable({"管理人员", "2026", "2", "", "", "2", "0", "0"});
  AddWageTable({"车间", "2026", "1", "", "", "1", "0.1", "0.2"});
  AddWageTable({"车间", "2026", "3", "", "", "1", "100", "0"});
  const WagePeriod p{2025, 11, 2026, 2};

  WageStatistics all = OverallWageStatistics(m_context, p);
  ASSERT_TRUE(all.ok()) << all.error();
  ASSERT_EQ(all->rowTitles, (std::vector<std::string>{"车间", "管理人员"}));  // GBK byte order
  EXPECT_TRUE(text::MoneyEqual(all->values[1][2], 10.7));
  EXPECT_TRUE(text::MoneyEqual(all->values[0][2], -0.1));

  WageStatistics set = MonthWageStatistics(m_context, "管理人员", p);
  ASSERT_TRUE(set.ok()) << set.error();
  ASSERT_EQ(set->rowTitles, (std::vector<std::string>{"12", "1"}));
  EXPECT_TRUE(text::MoneyEqual(set->values[0][3], 9.7));
  EXPECT_TRUE(text::MoneyEqual(set->values[1][0], 1));

  WageStatistics one = MonthWageStatistics(m_context, "管理人员", p, "张伟");
  ASSERT_TRUE(one.ok()) << one.error();
  ASSERT_EQ(one->rowTitles, (std::vector<std::string>{"12"}));
  EXPECT_TRUE(text::MoneyEqual(one->values[0][2], 0.1));

  grid::GridModel g;
  ShowWageStatistics(g, *set);
  EXPECT_EQ(g.Rows(), 5);
  EXPECT_EQ(g.CellText(4, 0), "累计");
  EXPECT_EQ(g.CellText(4, 4), "10.70");

  fs::DeleteFolder(m_program / "lsk");
  fs::WriteFile(m_program / "lsk", "x");
  const WageStatistics unwritten = MonthWageStatistics(m_context, "管理人员", p);
  EXPECT_FALSE(unwritten.ok());
  // The store's reason, then the statistic's word.
  EXPECT_TRUE(unwritten.error().ends_with("\r\n数据结构错误")) << unwritten.error();
  EXPECT_GT(unwritten.error().size(), std::string("\r\n数据结构错误").size()) << unwritten.error();
}

// A month is counted under the items its own 表头 names, whatever the set
// holds now: 补贴 added to the set after December takes no December amount,
// an item the set no longer has keeps a column of its own, an item a month
// lacks counts 0 and 合计 is the month's own. The payroll window shows each
// month's 累计 row the same way.
TEST_F(PayrollFixture, StatisticsCountEachMonthUnderItsOwnItems) {
  WageAccountSet set = Set();
  set.earnings = {"基本工资", "奖金", "补贴"};
  set.deductions = {"养老保险", "个人所得税"};
  ASSERT_TRUE(SaveWageSet(m_context, set).ok);
  struct Month {
    const char *year, *month, *header, *data, *split;
  };
  const Month months[] = {
      {"2026", "11", "张伟&基本工资!交通费!养老保险!个人所得税", "100!50!0!0!150&100!50!0!0!150", "2"},
      {"2026", "12", "张伟!李娜&基本工资!奖金!养老保险!个人所得税",
       "8000!1000.11!400!42.67!8557.44&2000!400!430!42.66!1927.34&10000!1400.11!830!85.33!10484.78", "2"},
      {"2027", "1", "张伟!李娜&基本工资!奖金!补贴!养老保险!个人所得税",
       "8000!0!100!400!0!7700&2000!0!0!430!0!1570&10000!0!100!830!0!9270", "3"},
  };
  for (const Month& m : months) AddWageTable({"管理人员", m.year, m.month, m.data, m.header, m.split, "0", "0"});
  const WagePeriod period{2026, 11, 2027, 1};
  const std::vector<std::string> columns = {"基本工资", "奖金", "补贴", "交通费", "养老保险", "个人所得税"};
  struct Case {
    const char* employee;
    std::vector<std::string> columns;
    int earningCount;
    std::vector<std::string> rowTitles;
    std::vector<std::vector<double>> values;  // the items, then 合计
  };
  const Case cases[] = {
      {"",
       columns,
       4,
       {"11", "12", "1"},
       {{100, 0, 0, 50, 0, 0, 150}, {10000, 1400.11, 0, 0, 830, 85.33, 10484.78}, {10000, 0, 100, 0, 830, 0, 9270}}},
      // November, the only month with 交通费, does not list 李娜.
      {"李娜",
       {"基本工资", "奖金", "补贴", "养老保险", "个人所得税"},
       3,
       {"12", "1"},
       {{2000, 400, 0, 430, 42.66, 1927.34}, {2000, 0, 0, 430, 0, 1570}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.employee);
    const WageStatistics s = MonthWageStatistics(m_context, "管理人员", period, c.employee);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s->columns, c.columns);
    EXPECT_EQ(s->earningCount, c.earningCount);
    ASSERT_EQ(s->rowTitles, c.rowTitles);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      ASSERT_EQ(s->values[i].size(), c.values[i].size());
      for (std::size_t j = 0; j < c.values[i].size(); ++j)
        EXPECT_TRUE(text::MoneyEqual(s->values[i][j], c.values[i][j])) << i << "," << j << ": " << s->values[i][j];
    }
  }
  // December's 累计 row in the payroll window's grid, item by item.
  const WageStatistics s = MonthWageStatistics(m_context, "管理人员", period);
  ASSERT_TRUE(s.ok());
  grid::GridModel g;
  FillWageGrid(g, months[1].header, months[1].data, 2);
  for (int col = 1; col < g.Columns(); ++col) {
    const std::string title = col == g.Columns() - 1 ? "合计" : g.CellText(1, col);
    const auto at = std::find(columns.begin(), columns.end(), title);
    const double counted = at == columns.end() ? s->values[1].back() : s->values[1][at - columns.begin()];
    EXPECT_TRUE(text::MoneyEqual(counted, text::NumberOrZero(g.RawText(g.Rows() - 1, col)))) << title;
  }
}

// A table that is there but does not open (damaged, or enciphered under
// another password) fails the routine that reads it, naming the file: it is
// never read as a table that holds nothing.
TEST_F(PayrollFixture, ATableThatDoesNotOpenFailsTheReadInsteadOfReadingAsEmpty) {
  ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
  AddWageTable({"管理人员", "2025", "12", "1!2!0.1!2.9&1!2!0.1!2.9", "张伟&基本工资!奖金!个人所得税", "2", "3", "0.1"});
  ASSERT_TRUE(ini::WriteIniString(fs::JoinPath(m_context.commissionFolder, shell::CommissionSettingsName), "tcfa",
                                  "xzfa", "1"));
  const std::string tiers = fs::JoinPath(m_context.commissionFolder, shell::CommissionTierTableName);
  const std::string sales = SalesLinePath(m_context, "2025");
  ASSERT_TRUE(store::CreateTable(tiers, shell::CommissionTierFields(), Password()));
  ASSERT_TRUE(store::CreateTable(sales, shell::SalesLineFields(), Password()));
  const WagePeriod year{2025, 1, 2025, 12};
  grid::GridModel g;
  BuildEmptyWageGrid(g, Set());
  // A table enciphered under another password.
  const std::string other = m_program / "lsk\\另一个密码.edb";
  ASSERT_TRUE(store::CreateTable(other, {{"帐套", store::FieldType::Text, 30}}, "另一个密码"));

  struct Case {
    const char* name;
    std::string path;  // the table that does not open
    std::function<Status()> read;
  };
  const Case cases[] = {
      {"wage sets", m_context.WageSetPath(), [&] { return ReadWageSets(m_context).status(); }},
      {"overall statistics", m_context.WageTablePath(),
       [&] { return OverallWageStatistics(m_context, year).status(); }},
      {"statistics of a set", m_context.WageTablePath(),
       [&] { return MonthWageStatistics(m_context, "管理人员", year).status(); }},
      {"statistics of a set, its set table", m_context.WageSetPath(),
       [&] { return MonthWageStatistics(m_context, "管理人员", year).status(); }},
      {"commission tiers", tiers, [&] { return ReadCommissionSettings(m_context).status(); }},
      {"sales of the month", sales, [&] { return ReadMonthSales(m_context, SalesMonthOf(2026, 1)).status(); }},
      {"a save that needs the set", m_context.WageSetPath(),
       [&] {
         const SaveResult r = SaveMonthWages(m_context, MonthWagesFromGrid(g, 2, "2025", 12, "管理人员", 1));
         EXPECT_EQ(r.messages.size(), 1u);
         if (r.messages.empty()) return Status::Failed("");
         EXPECT_EQ(r.messages[0].icon, r.ok ? shell::Icon::None : shell::Icon::Error);
         return Status{r.ok, r.messages[0].message};
       }},
  };
  const struct Breakage {
    const char* name;
    std::function<void(const std::string& path)> apply;
  } breakages[] = {
      {"damaged", [](const std::string& path) { ASSERT_TRUE(fs::WriteFile(path, "damaged")); }},
      {"another password",
       [&](const std::string& path) { ASSERT_TRUE(fs::WriteFile(path, fs::ReadFile(other).value_or(""))); }},
  };
  for (const Case& c : cases) {
    for (const Breakage& b : breakages) {
      SCOPED_TRACE(std::string(c.name) + ", " + b.name);
      const std::string before = fs::ReadFile(c.path).value_or("");
      b.apply(c.path);
      const Status read = c.read();
      EXPECT_FALSE(read.ok);
      EXPECT_NE(read.error.find(fs::ShownPath(c.path)), std::string::npos) << read.error;
      ASSERT_TRUE(fs::WriteFile(c.path, before));
      EXPECT_TRUE(c.read().ok) << "mended";
    }
  }
}

// A damaged record of a wage or commission table cannot be read: the lists
// and the statistics say how many they left out, and commission, a figure
// that goes into the wages, is refused.
TEST_F(PayrollFixture, EachReaderSaysTheDamagedRecordsItLeftOut) {
  ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
  ASSERT_TRUE(SaveWageSet(m_context, Set("销售人员")).ok);
  AddWageTable({"管理人员", "2025", "11", "1!2!0.1!2.9&1!2!0.1!2.9", "张伟&基本工资!奖金!个人所得税", "2", "3", "0.1"});
  AddWageTable({"管理人员", "2025", "12", "1!2!0.1!2.9&1!2!0.1!2.9", "张伟&基本工资!奖金!个人所得税", "2", "3", "0.1"});
  ASSERT_TRUE(ini::WriteIniString(fs::JoinPath(m_context.commissionFolder, shell::CommissionSettingsName), "tcfa",
                                  "xzfa", "1"));
  const std::string tiers = fs::JoinPath(m_context.commissionFolder, shell::CommissionTierTableName);
  const std::string sales = SalesLinePath(m_context, "2025");
  ASSERT_TRUE(store::CreateTable(tiers, shell::CommissionTierFields(), Password()));
  ASSERT_TRUE(store::CreateTable(sales, shell::SalesLineFields(), Password()));
  for (const std::string& path : {tiers, sales}) {
    store::Table t;
    ASSERT_TRUE(t.Open(path, Password()));
    ASSERT_TRUE(t.AddBlankRecord() && t.AddBlankRecord() && t.Close());
  }
  const WagePeriod year{2025, 1, 2025, 12};
  const auto damaged = [](const std::string& path, const char* consequence) {
    return fs::FileName(path) + " 有 1 行已损坏，" + consequence + "（请用数据修复）";
  };
  const struct {
    const char* reader;
    std::string path;  // the table whose first record is damaged
    std::function<std::string()> said;
    std::string expected;
  } cases[] = {
      {"the wage sets", m_context.WageSetPath(),
       [&] {
         const WageSetList read = ReadWageSets(m_context);
         EXPECT_EQ(read.value().sets.size(), 1u);
         return read->leftOut;
       },
       damaged(m_context.WageSetPath(), "未列出")},
      {"the overall statistics", m_context.WageTablePath(),
       [&] { return OverallWageStatistics(m_context, year).value().leftOut; },
       damaged(m_context.WageTablePath(), "未计入")},
      {"the statistics of a set", m_context.WageTablePath(),
       [&] { return MonthWageStatistics(m_context, "管理人员", year).value().leftOut; },
       damaged(m_context.WageTablePath(), "未计入")},
      {"the commission tiers", tiers, [&] { return ReadCommissionSettings(m_context).error(); },
       damaged(tiers, "不能计算提成")},
      {"the sales of the month", sales, [&] { return ReadMonthSales(m_context, SalesMonthOf(2026, 1)).error(); },
       damaged(sales, "不能计算提成")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    store::CloseAllTables();
    const std::string before = fs::ReadFile(c.path).value_or("");
    yj::testing::DamageRecordOnDisk(c.path, 1, true);
    EXPECT_EQ(c.said(), c.expected);
    store::CloseAllTables();
    ASSERT_TRUE(fs::WriteFile(c.path, before));
  }
}

// Tables not made yet hold nothing: reading them is no failure.
TEST_F(PayrollFixture, WageTablesNotMadeYetReadAsEmpty) {
  ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
  ASSERT_TRUE(fs::DeleteFile(m_context.WageTablePath()));
  ASSERT_TRUE(fs::DeleteFile(m_context.WageSetPath()));
  const WagePeriod year{2025, 1, 2025, 12};
  const WageStatistics none = OverallWageStatistics(m_context, year);
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none->rowTitles.empty());
  const WageSetList sets = ReadWageSets(m_context);
  ASSERT_TRUE(sets.ok()) << sets.error();
  EXPECT_TRUE(sets->sets.empty());
}

// A wage-set table that opens but whose rows fail to read is never a table
// without sets: the list says it (naming gzzt.edb), a save adds no second
// record of a set it could not look for, and a deletion that must know the
// other sets removes nothing.
TEST_F(PayrollFixture, AWageSetTableThatFailsToReadIsSaidAndNothingIsWritten) {
  ASSERT_TRUE(SaveWageSet(m_context, Set("甲")).ok);
  const std::string path = m_context.WageSetPath();
  const std::string before = fs::ReadFile(path).value_or("");
  struct Case {
    const char* what;
    std::function<Status(const PayrollContext&)> run;
  };
  const auto said = [](const shell::Outcome& o) { return Status{o.ok, o.message}; };
  const Case cases[] = {
      {"the list", [](const PayrollContext& c) -> Status { return ReadWageSets(c).status(); }},
      {"a save", [&](const PayrollContext& c) { return said(SaveWageSet(c, Set("甲"))); }},
      {"a deletion with its tables", [&](const PayrollContext& c) { return said(DeleteWageSet(c, 1, "甲", true)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status answer;
    {
      store::Table held;
      ASSERT_TRUE(held.Open(path, Password())) << held.LastError();
      store::FailReadsForTesting(path);
      answer = c.run(m_context);
      store::FailReadsForTesting("");
    }
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.error.find("gzzt.edb"), std::string::npos) << answer.error;
    EXPECT_EQ(fs::ReadFile(path).value_or(""), before);
  }
  const WageSetList sets = ReadWageSets(m_context);
  ASSERT_TRUE(sets.ok()) << sets.error();
  EXPECT_EQ(sets->sets.size(), 1u);
}

}  // namespace
}  // namespace yj::payroll
