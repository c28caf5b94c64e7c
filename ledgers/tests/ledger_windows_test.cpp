// The ledger windows driven through their handlers on a small unit: the
// summary computed, saved, listed and deleted; a ledger opened by a click on
// its account; the trial balance and current-account grids; the allocation
// window applying a scheme and saving the corrected row.
#include <algorithm>

#include <gtest/gtest.h>

#include "ledgers/account_summary_window.h"
#include "ledgers/auxiliary_reports_window.h"
#include "ledgers/cost_allocation_window.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/ledger_window.h"
#include "ledgers/multi_column_window.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/report/report_viewer.h"
#include "platform/text/number_text.h"
#include "platform/win/modal_seam.h"
#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "shell/grid_print.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

// The fixture builds a small unit for every test: May 2024 vouchers, one cash opening row and one
// 华东 detail opening row, the detail-account table and a context. Tests queue answers on `script`
// with Reply before a handler that asks a question, then read the questions back in order through
// Asked.
class LedgerWindowsTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    RegisterLedgerTemplates();
    // Voucher 1 (the 2nd) debits cash 100 and credits 应收账款 100 twice, once as a detail line for
    // 华东. Voucher 2 (the 9th) moves 0.1 to the credit-side 应付账款, which gives 150.1 and 200 in the
    // grids below.
    WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 100, 0, "真"},
                   {2024, 5, 2, 1, "应收账款", "应收账款", "", 0, 100, "真"},
                   {2024, 5, 2, 1, "", "应收账款", "华东", 0, 100, "真"},
                   {2024, 5, 9, 2, "库存现金", "库存现金", "", 0.1, 0, "真"},
                   {2024, 5, 9, 2, "应付账款", "应付账款", "", 0, 0.1, "假"}});
    WriteBalances({{2023, 12, "库存现金", "", 50, 0, "真"}}, false);
    // The second call writes a detail row. Its 300 is the balance that the three-column ledger
    // carries for 华东 and the current-account grid starts from.
    WriteBalances({{2023, 12, "应收账款", "华东", 300, 0, "真"}}, true);
    Create(unit + "\\slkm.edb", accounts::DetailAccountFields());
    store::Table t;
    t.Open(unit + "\\slkm.edb", Password());
    // This single detail account is why the Details list and AccountCombo each hold exactly one
    // item.
    t.AddRecord({"", "", "应收账款", "华东", 0.0, "真"});
    t.Close();
    context.unitFolder = unit;
    context.voucherPath = voucherPath;
    context.organizationName = "砚霁公司";
    context.databasePassword = password;
    // The third field is what SearchBox matches: "yf" leaves only 应付账款.
    context.accountTable = {{"库存现金", "真", "xj", "1"}, {"应收账款", "真", "ys", "2"}, {"应付账款", "假", "yf", "3"}};
  }
  LedgerContext context;
  win::ModalScript script;
};

// MonthChosen counts the month's vouchers. Save refuses until Compute has run. The saved summary's
// list text is built from number 4, vouchers 1-2 and days 2-9.
TEST_F(LedgerWindowsTest, SummaryWindowComputesSavesListsAndDeletes) {
  AccountSummaryWindow w(context);
  ASSERT_TRUE(w.Usable());
  SummaryBoxes boxes = w.Boxes();
  boxes.year = "2024";
  boxes.month = "5";
  boxes.first = "1";
  boxes.last = "2";
  boxes.number = "4";
  w.SetBoxes(boxes);
  w.MonthChosen();
  EXPECT_EQ(w.CountLabel().Text(), "2024年5月共有凭证2张");
  script.Reply(0);
  w.SaveClicked();  // nothing computed yet
  w.ComputeClicked();
  ASSERT_EQ(w.ShownRows().size(), 3u);
  EXPECT_TRUE(w.Viewer().Running());
  script.Reply(0);
  w.SaveClicked();
  ASSERT_EQ(w.SummaryList().ItemCount(), 3);
  EXPECT_EQ(w.SummaryList().Item(2), "汇4号  1-2号  2-9 日");
  w.SummaryList().SetListIndex(2);
  EXPECT_EQ(w.ShownRows().size(), 3u);
  script.Reply(0);
  w.DeleteClicked();
  EXPECT_EQ(w.SummaryList().ItemCount(), 2);
  // One reply was queued for each of the three handlers that ask, and the questions come back in
  // the order they were asked.
  ASSERT_EQ(script.Asked().size(), 3u);
  EXPECT_EQ(script.Asked()[0].question.text, "尚未汇总本月凭证，请先汇总");
  EXPECT_EQ(script.Asked()[1].question.text, "保存成功");
  EXPECT_EQ(script.Asked()[2].question.text, "删除成功");
}

// Selecting 应收账款 loads only its general May line. The 华东 line has an empty general account, so it
// shows only after the detail is chosen.
TEST_F(LedgerWindowsTest, ThreeColumnLedgerOpensOnAClickAndShowsTheDetailAccount) {
  LedgerWindow w(context, LedgerKind::ThreeColumn);
  w.YearBox().SetText("2024");
  w.FirstMonthBox().SetText("5");
  w.LastMonthBox().SetText("5");
  ASSERT_TRUE(w.SelectAccount("应收账款"));
  ASSERT_EQ(w.Book().entries.size(), 1u);
  ASSERT_NE(w.Details(), nullptr);
  ASSERT_EQ(w.Details()->ItemCount(), 1);
  w.Details()->SetListIndex(0);
  // Choosing the detail carries its 2023-12 opening balance of 300 into May.
  EXPECT_TRUE(text::AmountsEqual(w.Book().carriedBalance, 300));
  EXPECT_EQ(w.Viewer().RowCount(), 1);
  w.SearchBox().SetText("yf");
  EXPECT_EQ(w.Accounts().ItemCount(), 1);
  EXPECT_TRUE(script.Asked().empty());
}

TEST_F(LedgerWindowsTest, AuxiliaryReportsFillTheirGrids) {
  AuxiliaryReportsWindow w(context);
  w.YearBox().SetText("2024");
  w.MonthBox().SetText("5");
  w.ShowTrialBalance(TrialBalanceKind::YearToDate);
  forms::TableControl& grid = w.TrialGrid();
  ASSERT_EQ(grid.Rows(), 4);  // headings, two debit-side accounts, 累计
  EXPECT_EQ(grid.Cell(2, 1), "库存现金");
  // 150.1 is the opening 50, plus 100 on the 2nd, plus 0.1 on the 9th.
  EXPECT_EQ(grid.Cell(2, 4), "150.1");
  EXPECT_EQ(grid.Cell(4, 1), "累计：");
  // Credit-side accounts start at column 6 on the same rows as the debit side.
  EXPECT_EQ(grid.Cell(2, 6), "应付账款");
  EXPECT_EQ(w.TrialTitle().Text(), "2024年5月本年累计试算平衡表");

  ASSERT_EQ(w.AccountCombo().ItemCount(), 1);
  w.AccountCombo().SetListIndex(0);
  forms::TableControl& current = w.CurrentGrid();
  ASSERT_EQ(current.Rows(), 3);
  EXPECT_EQ(current.Cell(2, 2), "华东");
  // 200 is the opening 300 less the 100 credited to 华东 on the 2nd.
  EXPECT_EQ(current.Cell(2, 3), "200");
  EXPECT_EQ(current.Cell(3, 2), "合计");
  script.Reply(0);
  // With no statistics account selected, removal only asks the user to pick one.
  w.RemoveStatisticsAccount();
  EXPECT_EQ(script.Asked().back().question.text, "请选择减少对象");

  // The print handler leaves its report in LastGridPrintReport, which the test generates and reads
  // page by page.
  w.PrintCurrentAccounts();
  ASSERT_NE(shell::LastGridPrintReport(), nullptr);
  const report::Document printed = report::Generate(*shell::LastGridPrintReport());
  ASSERT_FALSE(printed.pages.empty());
  const auto texts = report::PageTexts(printed, 0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2024年5月应收账款明细报表"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "华东"), texts.end());
  // The printed columns are the table's, not the grid's default width.
  const report::DetailGrid& detail = *shell::LastGridPrintReport()->detailGrid;
  ASSERT_EQ(detail.columns.size(), static_cast<std::size_t>(current.Columns()));
  for (int k = 1; k <= current.Columns(); ++k) {
    EXPECT_NEAR(detail.columns[static_cast<std::size_t>(k - 1)].widthCm, report::PixelsToCm(current.ColumnWidth(k)), 1e-9);
  }
}

TEST_F(LedgerWindowsTest, AllocationAppliesASchemeAndSavesTheRow) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  {
    store::Table t;
    t.Open(unit + "\\fpfa.edb", Password());
    t.AddRecord({"管理费用", "三分", "工资", 33.33});
    t.AddRecord({"管理费用", "三分", "房租", 33.33});
    t.AddRecord({"管理费用", "三分", "水电", 33.34});
    t.Close();
  }
  // The scratch table is named after the account and sits in the program's ftk folder, which must
  // exist before Create.
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  fs::CreateFolder(m_program / "ftk");
  Create(scratch, accounts::ApportionedLineFields({"工资", "房租", "水电"}));
  // A debit of 10 on a debit-side (真) account is a positive amount to spread, shown as "10" in
  // AmountBox.
  ApportionmentLine line{"管理费用", 10, 0, 2024, 5, 6, 3, 1, "费用", "真"};
  CostAllocationWindow w(context, line, scratch);
  EXPECT_EQ(w.AmountBox().Text(), "10");
  ASSERT_EQ(w.SchemeBox().ItemCount(), 2);
  w.SchemeBox().SetListIndex(1);
  w.ApplyClicked();
  const auto amounts = w.Amounts();
  ASSERT_EQ(amounts.size(), 3u);
  EXPECT_TRUE(text::AmountsEqual(amounts[0], 3.34));
  EXPECT_TRUE(text::AmountsEqual(amounts[1], 3.33));
  w.SaveClicked();
  EXPECT_TRUE(w.Saved());
  EXPECT_TRUE(script.Asked().empty());
  store::Table t;
  ASSERT_TRUE(t.Open(scratch, Password()));
  EXPECT_TRUE(text::AmountsEqual(t.Number("工资"), 3.34));
}

TEST_F(LedgerWindowsTest, MultiColumnLedgerNamesAMissingStructureAndShowsTheAccount) {
  Create(unit + "\\dlkm.edb", accounts::ColumnAccountFields());
  {
    store::Table t;
    t.Open(unit + "\\dlkm.edb", Password());
    t.AddRecord({"", "", "管理费用", "工资", "真"});
    t.AddRecord({"", "", "管理费用", "房租", "真"});
    t.AddRecord({"", "", "销售费用", "运费", "真"});
    t.Close();
  }
  // The fzpzmb table gives the column structure and fzpz holds the apportioned lines. Only 管理费用
  // gets these files, so 销售费用 has no structure.
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  Create(unit + "\\管理费用fzpz.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  {
    store::Table t;
    t.Open(unit + "\\管理费用fzpz.edb", Password());
    // The fields run year, month, day, number, summary, debit, credit, balance, row, direction and
    // then the columns. This is one May line of 80 in 房租, the ledger's only entry.
    t.AddRecord({2024.0, 5.0, 3.0, 7, "房租", 80.0, 0.0, 0.0, 1, "真", 0.0, 80.0});
    t.Close();
  }
  MultiColumnLedgerWindow w(context);
  ASSERT_EQ(w.Accounts().ItemCount(), 2);  // each account once
  w.YearBox().SetText("2024");
  w.FirstMonthBox().SetText("5");
  w.LastMonthBox().SetText("5");
  script.Reply(0);
  // Choosing the account without a structure raises the one question. The later choice of 管理费用
  // asks nothing more.
  w.Accounts().SetListIndex(1);  // 销售费用 has no structure
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "未创建本科目多栏结构，请从科目设置中创建");
  w.Accounts().SetListIndex(0);
  ASSERT_EQ(w.Ledger().entries.size(), 1u);
  EXPECT_EQ(w.Viewer().RowCount(), 1);
  EXPECT_EQ(script.Asked().size(), 1u);
}

TEST_F(LedgerWindowsTest, SchemeEditorListsLoadsAndRefusesBadRatios) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  AllocationSchemeWindow w(context, "管理费用");
  ASSERT_TRUE(w.Usable());
  // The grid has a heading row plus one row per column of the 管理费用 structure, 工资 and 房租.
  ASSERT_EQ(w.Grid().Rows(), 3);
  w.Grid().SetCell(2, 2, "30");
  // 30 + 70.9 = 100.9 is refused. After 70.9 becomes 70 the second save succeeds, so only one
  // scheme is listed.
  w.Grid().SetCell(3, 2, "70.9");
  w.NameBox().SetText("甲");
  script.Reply(0).Reply(0);
  w.SaveClicked();
  w.Grid().SetCell(3, 2, "70");
  w.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[0].question.text, "分配比例相加要等于100");
  EXPECT_EQ(script.Asked()[1].question.text, "完成");
  ASSERT_EQ(w.Schemes().ItemCount(), 1);
  // 销售费用 has no structure file, so its editor is not usable.
  AllocationSchemeWindow missing(context, "销售费用");
  EXPECT_FALSE(missing.Usable());
}

}  // namespace
}  // namespace yj::ledgers
