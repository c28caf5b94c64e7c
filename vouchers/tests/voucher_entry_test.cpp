// The voucher grid's entry rules: kinds of line from the chosen accounts,
// the heads' roll-up and the totals, the account lookup, removing lines.
#include <gtest/gtest.h>

#include "platform/text/number_text.h"
#include "vouchers/voucher_entry.h"

namespace yj::vouchers {
namespace {

// Each test gets a fresh voucher grid with its headings and column widths for 800 pixels, and a
// totals grid laid out against it.
class VoucherEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpVoucherGridHeadings(m_grid);
    SetVoucherColumnWidths(m_grid, 800);
    // Runs after the widths are set, since the test below expects the totals' amount columns at
    // the grid's own x positions and widths.
    SetUpTotalsGrid(m_totals, m_grid);
  }
  int Row() { return AppendVoucherLine(m_grid); }
  // A zero amount leaves its cell untouched, so a line gets only the side it is given; the cells
  // are recoloured after the text is written.
  void Amount(int row, double debit, double credit) {
    if (debit != 0) m_grid.SetCellText(row, col::Debit, text::NumberToText(debit));
    if (credit != 0) m_grid.SetCellText(row, col::Credit, text::NumberToText(credit));
    RecolourAmountCells(m_grid, row);
  }
  grid::GridModel m_grid;
  grid::GridModel m_totals;
};

TEST_F(VoucherEntryTest, AThreeColumnHeadCarriesItsSubLinesAndCountsOnce) {
  // A head with two details (50 + 30 debit) and a plain line crediting 80: the head shows 80.00,
  // and the totals count 80 on each side, not the head's 80 on top of its details.
  const int head = Row(), a = Row(), b = Row(), other = Row();
  ApplyGeneralAccount(m_grid, head, {"应收账款", "真"}, accounts::AccountKind::ThreeColumn, "");
  ApplyDetailAccount(m_grid, a, {"甲公司", "真"});
  Amount(a, 50, 0);
  ApplyDetailAccount(m_grid, b, {"乙公司", "真"});
  Amount(b, 30, 0);
  ApplyGeneralAccount(m_grid, other, {"主营业务收入", "假"}, accounts::AccountKind::Plain, "");
  Amount(other, 0, 80);

  const VoucherTotals t = RecomputeGridTotals(m_grid, &m_totals);
  EXPECT_TRUE(t.Balanced());
  EXPECT_EQ(m_grid.CellText(head, col::Debit), "80.00");
  EXPECT_EQ(m_grid.TextColour(head, col::Debit), HeadColour);
  // The totals show cents, as the amounts do, each under its amount column.
  EXPECT_EQ(m_totals.CellText(0, 1), "80.00");
  EXPECT_EQ(m_totals.CellText(0, 2), "80.00");
  for (int c : {col::Debit, col::Credit}) {
    const int total = c == col::Debit ? 1 : 2;
    EXPECT_EQ(m_totals.ColumnX(total), m_grid.ColumnX(c));
    EXPECT_EQ(m_totals.ColumnWidth(total), m_grid.ColumnWidth(c));
  }
  // Sub-lines take the head's account and direction and the system flag.
  EXPECT_EQ(m_grid.CellText(a, col::PostingAccount), "应收账款");
  EXPECT_TRUE(m_grid.CellCheck(a, col::AutoMade));
  EXPECT_FALSE(m_grid.CellCheck(head, col::AutoMade));
  // Rows are numbered from 1, so the second line read reports row 2.
  const auto lines = ReadGridLines(m_grid, true);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].row, 2);
  EXPECT_FALSE(GridIsSystemMade(m_grid));
}

TEST_F(VoucherEntryTest, ADetailUnderAMultiColumnLineMakesItAHead) {
  const int spread = Row(), sub = Row();
  // A multi-column line is marked "真假" and keeps the given bytes in the unlocked SpreadColumn
  // until a detail below it turns it into a head, which clears them.
  ApplyGeneralAccount(m_grid, spread, {"管理费用", "真"}, accounts::AccountKind::MultiColumn, "icon");
  EXPECT_EQ(m_grid.CellText(spread, col::Color), "真假");
  EXPECT_EQ(m_grid.CellBytes(spread, SpreadColumn), "icon");
  EXPECT_FALSE(m_grid.IsLocked(spread, SpreadColumn));
  ApplyDetailAccount(m_grid, sub, {"工资", "真"});
  EXPECT_EQ(m_grid.TextColour(spread, col::Debit), HeadColour);
  EXPECT_TRUE(m_grid.CellBytes(spread, SpreadColumn).empty());
  // A save re-marks it "真".
  EXPECT_EQ(ReadGridLines(m_grid, true)[0].color, "真");
}

TEST_F(VoucherEntryTest, LookupListsByShortcutAndStopsUnderAHead) {
  // The first row has an empty name and is never listed; "y" matches the shortcuts yhck and yszk,
  // so two accounts come back in table order.
  const shell::AccountTable table{{"", "真", "", "1"}, {"现金", "真", "xj", "2"}, {"银行存款", "真", "yhck", "3"},
                                  {"应收账款", "真", "yszk", "4"}};
  const auto found = FilterAccounts(table, "y");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "银行存款");
  EXPECT_EQ(FilterAccounts(table, "").size(), 3u);  // the empty chart's row is left out

  const int head = Row(), below = Row();
  ApplyGeneralAccount(m_grid, head, {"应收账款", "真"}, accounts::AccountKind::ThreeColumn, "");
  // The line under a three-column head is governed by it; an empty line ends the run, so the line
  // after it has no governing account.
  EXPECT_TRUE(LookupBlocked(m_grid, below, false));
  EXPECT_EQ(GoverningAccount(m_grid, below), "应收账款");
  const int blank = Row(), after = Row();
  (void)blank;
  EXPECT_EQ(GoverningAccount(m_grid, after), "");
}

TEST_F(VoucherEntryTest, RemovingALineRenumbersTheLinesBelow) {
  for (int i = 0; i < 4; ++i) ApplyGeneralAccount(m_grid, Row(), {"现金", "真"}, accounts::AccountKind::Plain, "");
  // Removes the second line; the three left are numbered 1, 2, 3 again.
  RemoveVoucherLine(m_grid, FirstLineRow + 1);
  const auto lines = ReadGridLines(m_grid, false);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].row, 1);
  EXPECT_EQ(lines[1].row, 2);
  EXPECT_EQ(lines[2].row, 3);
}

TEST_F(VoucherEntryTest, TotalsAreCentExact) {
  const int a = Row(), b = Row(), c = Row();
  for (int r : {a, b, c}) ApplyGeneralAccount(m_grid, r, {"现金", "真"}, accounts::AccountKind::Plain, "");
  // 0.1 + 0.2 against 0.3 balances because totals are kept in cents; a credit of 0.31 then leaves
  // debit 0.30 minus credit 0.31, shown as -0.01.
  Amount(a, 0.1, 0);
  Amount(b, 0.2, 0);
  Amount(c, 0, 0.3);
  EXPECT_TRUE(RecomputeGridTotals(m_grid, &m_totals).Balanced());
  Amount(c, 0, 0.31);
  EXPECT_EQ(CentsText(RecomputeGridTotals(m_grid, &m_totals).DifferenceCents()), "-0.01");
}

}  // namespace
}  // namespace yj::vouchers

namespace yj::vouchers {
namespace {

TEST(VoucherBoxes, TheWheelStepsWithinTheBoxesRange) {
  struct Case {
    const char* text;
    int step, minimum, maximum;
    const char* expected;
  } cases[] = {{"12", 1, 1, 12, "12"}, {"1", -1, 1, 12, "1"}, {"", 1, 1, 12, "2"},  {"5", 2, 1, 12, "7"},
               {"30", 3, 1, 31, "31"}, {"2024", 1, 0, 0, "2025"}, {"0", -1, 1, 31, "1"}};
  for (const auto& c : cases)
    EXPECT_EQ(StepBoxValue(c.text, c.step, c.minimum, c.maximum), c.expected) << c.text << " " << c.step;
}

}  // namespace
}  // namespace yj::vouchers
