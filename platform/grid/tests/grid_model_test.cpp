// The grid's state without any widget: shape changes carrying merges, sums
// and the cursor along; live column sums; shown texts; formats read back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

#include "platform/grid/grid_model.h"
#include "platform/text/number_text.h"

namespace yj::grid {
namespace {

// A wage-grid-like fixture: 2 header rows, N employee rows, a totals row;
// columns 0 name, 1..3 values.
class WageGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    m.SetColumns(4);
    m.SetRows(6);  // rows 2..4 employees, row 5 totals
    m.SetFixedRows(2);
    m.SetFixedColumns(1);
    m.Merge({0, 0, 1, 0});
    m.Merge({0, 1, 0, 2});
    for (int c = 1; c <= 3; ++c) {
      m.SetColumnType(c, ColumnType::Number);
      ASSERT_TRUE(m.SetColumnSum(c, 2, 4, 5));
    }
  }
  GridModel m;
};

TEST_F(WageGrid, SumsFollowEveryWriteAndCountNonNumbersAsZero) {
  m.SetCellText(2, 1, "100.10");
  m.SetCellText(3, 1, "0.2");
  m.SetCellText(4, 1, "abc");
  EXPECT_EQ(m.RawText(5, 1), "100.3");
  EXPECT_EQ(m.CellText(5, 1), "100.30");
  m.SetCellNumber(4, 1, -0.3);
  EXPECT_EQ(m.CellText(5, 1), "100.00");
  EXPECT_DOUBLE_EQ(m.CellValue(5, 1), 100.0);
  // Other columns are not touched.
  EXPECT_EQ(m.RawText(5, 2), "0");
}

TEST(GridModel, SumsSetTogetherMatchSumsSetOneByOne) {
  // Differing ranges, a refused formula, two for one column, texts that are
  // not plain numbers, and totals that feed nothing.
  const std::vector<ColumnSum> sums = {{0, 0, 4, 5}, {1, 1, 3, 0}, {2, 0, 5, 6}, {3, 2, 4, 6},
                                       {3, 0, 5, 6}, {4, 0, 2, 1}, {7, 0, 1, 2}};
  auto filled = [] {
    auto m = std::make_unique<GridModel>();
    m->SetColumns(6);
    m->SetRows(7);
    const char* texts[] = {"0.1", "0.2", "abc", "1e3", " 7", "-2.50", "", "3.", "+4", "0.3"};
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 6; ++c) m->SetCellText(r, c, texts[(r * 7 + c * 3) % 10]);
    return m;
  };
  auto oneByOne = filled();
  for (const ColumnSum& s : sums) oneByOne->SetColumnSum(s.column, s.firstRow, s.lastRow, s.totalRow);
  auto together = filled();
  together->SetColumnSums(sums);
  EXPECT_TRUE(together->Content() == oneByOne->Content());
  EXPECT_EQ(together->Sums().size(), 4u);
  for (GridModel* m : {together.get(), oneByOne.get()}) m->SetCellText(2, 1, "10");  // the formulas stay live
  EXPECT_TRUE(together->Content() == oneByOne->Content());
}

TEST_F(WageGrid, RowsInsertedInsideTheRangeJoinTheSum) {
  m.SetCellText(2, 1, "1");
  m.SetCellText(4, 1, "4");
  m.InsertRow(3);  // inside 2..4
  ASSERT_EQ(m.Sums()[0], (ColumnSum{1, 2, 5, 6}));
  m.SetCellText(3, 1, "10");
  EXPECT_EQ(m.RawText(6, 1), "15");
  m.InsertRow(2);  // at the first row: the range moves down
  EXPECT_EQ(m.Sums()[0], (ColumnSum{1, 3, 6, 7}));
}

TEST_F(WageGrid, DeletingRowsShrinksSumsAndDropsThoseThatLoseTheirTotal) {
  m.SetCellText(2, 1, "1");
  m.SetCellText(3, 1, "2");
  m.SetCellText(4, 1, "4");
  m.DeleteRow(3);
  EXPECT_EQ(m.Sums()[0], (ColumnSum{1, 2, 3, 4}));
  EXPECT_EQ(m.RawText(4, 1), "5");  // recalculated at once
  m.DeleteRow(4);                    // the totals row
  EXPECT_TRUE(m.Sums().empty());
}

TEST_F(WageGrid, InvalidSumsAreRefused) {
  EXPECT_FALSE(m.SetColumnSum(1, 2, 5, 5));   // total inside its rows
  EXPECT_FALSE(m.SetColumnSum(1, 4, 2, 5));   // reversed
  EXPECT_FALSE(m.SetColumnSum(9, 2, 4, 5));   // no such column
  EXPECT_FALSE(m.SetColumnSum(1, 2, 4, 6));   // no such row
  EXPECT_EQ(m.Sums().size(), 3u);
  m.RemoveColumnSum(2);
  EXPECT_EQ(m.Sums().size(), 2u);
}

TEST_F(WageGrid, ShapeChangesCarryMergesAndHeaderRows) {
  m.InsertRow(1);  // inside the header rows and inside the merge 0..1
  EXPECT_EQ(m.FixedRows(), 3);
  EXPECT_EQ(m.MergeAt(2, 0), (CellRange{0, 0, 2, 0}));
  m.DeleteRow(0);
  m.DeleteRow(0);  // the merge shrinks to one cell and goes
  EXPECT_EQ(m.MergeAt(0, 0), (CellRange{0, 0, 0, 0}));
  EXPECT_EQ(m.FixedRows(), 1);
  m.DeleteColumn(2);  // the group merge 1..2 in row 0 loses a column
  EXPECT_EQ(m.Merges().size(), 0u);
  m.InsertColumn(0);
  EXPECT_EQ(m.FixedColumns(), 2);
  for (const ColumnSum& s : m.Sums()) EXPECT_GE(s.column, 2);
}

TEST_F(WageGrid, ShrinkingThenGrowingClearsTheDataRows) {
  m.SetCellText(3, 0, "王芳");
  m.SetRows(2);
  EXPECT_TRUE(m.Sums().empty());
  m.SetRows(6);
  EXPECT_EQ(m.RawText(3, 0), "");
  EXPECT_EQ(m.RowHeight(5), m.DefaultRowHeight());
  m.CutToFixedRows();
  EXPECT_EQ(m.Rows(), 2);
}

TEST(GridModel, ShownTextsByColumnType) {
  struct Case {
    ColumnType type;
    int decimals, dateFormat;
    const char* raw;
    const char* shown;
  };
  const Case cases[] = {
      {ColumnType::Text, 2, 1, "12.5", "12.5"},
      {ColumnType::Number, 2, 1, "12.5", "12.50"},
      {ColumnType::Number, 0, 1, "2.5", "3"},
      {ColumnType::Number, 2, 1, "abc", "abc"},
      {ColumnType::Number, 2, 1, "", ""},
      {ColumnType::Currency, 2, 1, "1234.567", "1234.57"},
      {ColumnType::Date, 2, 1, "2024-3-5", "2024-03-05"},
      {ColumnType::Date, 2, 2, "2024-03-05", "2024/03/05"},
      {ColumnType::Date, 2, 4, "2024-03-05", "03/05/2024"},
      {ColumnType::Date, 2, 7, "2024-03-05", "03/05/24"},
      {ColumnType::Date, 2, 8, "2024-03-05", "2024年3月5日"},
      {ColumnType::Date, 2, 3, "not a date", "not a date"},
  };
  for (const Case& c : cases) {
    GridModel m;
    m.SetColumns(2);
    m.SetRows(2);
    m.SetFixedRows(1);
    m.SetColumnType(1, c.type);
    m.SetColumnDecimals(1, c.decimals);
    m.SetColumnDateFormat(1, c.dateFormat);
    m.SetCellText(1, 1, c.raw);
    m.SetCellText(0, 1, c.raw);
    EXPECT_EQ(m.CellText(1, 1), c.shown) << c.raw;
    EXPECT_EQ(m.CellText(0, 1), c.raw) << "fixed cells show their text as written";
    EXPECT_EQ(m.RawText(1, 1), c.raw);
  }
}

TEST(GridModel, NumbersShowWithTheColumnsDecimalsWhateverTheirForm) {
  // Texts already in the shown form and texts near it: each shows as its
  // value written with the column's decimals.
  const char* raws[] = {"0.00",  "-0.00", "0.05",  "-12.30", "12.3",  "12.300", "007.50", "+5.00", "5.",
                        ".50",   "5",     "-5",    "1e2",    " 5.00", "5.00 ", "123456789012.34",
                        "1234567890123.45", "9999999999999.99", "0.005", "1.005", "12.5abc", "-", "--1.00"};
  for (int decimals : {0, 2, 3}) {
    GridModel m;
    m.SetColumns(2);
    m.SetRows(1);
    m.SetColumnType(1, ColumnType::Number);
    m.SetColumnDecimals(1, decimals);
    for (const char* raw : raws) {
      m.SetCellText(0, 1, raw);
      const std::string expected =
          text::IsNumberText(raw) ? text::FormatFixed(text::TextToNumber(raw), decimals) : std::string(raw);
      EXPECT_EQ(m.CellText(0, 1), expected) << raw << " with " << decimals << " decimals";
    }
  }
}

TEST(GridModel, ColoursAndAlignmentReadBack) {
  GridModel m;
  m.SetColumns(3);
  m.SetRows(4);
  m.SetFixedRows(1);
  m.SetColumnType(2, ColumnType::Number);
  // Unset colours read as the grid's: white rows, header background in
  // fixed rows; set ones read back exactly (windows tell rows apart so).
  EXPECT_EQ(m.BackColour(2, 0), Rgb(255, 255, 255));
  EXPECT_EQ(m.BackColour(0, 0), m.Look().headerBackColour);
  m.SetBackColour({2, 0, 2, 1}, 0xFFFF);
  m.SetTextColour({3, 2, 3, 2}, 0xFF0090);
  EXPECT_EQ(m.BackColour(2, 1), 0xFFFFu);
  EXPECT_EQ(m.BackColour(3, 1), Rgb(255, 255, 255));
  EXPECT_EQ(m.TextColour(3, 2), 0xFF0090u);
  m.SetGridTextColour(Rgb(0, 0, 128));
  EXPECT_EQ(m.TextColour(2, 2), Rgb(0, 0, 128));
  // Alignment: the default by column type, then what was set; -1 outside.
  EXPECT_EQ(m.Alignment(1, 1), 1);
  EXPECT_EQ(m.Alignment(1, 2), 3);
  EXPECT_EQ(m.Alignment(0, 1), 2);
  m.SetAlignment({1, 1, 3, 2}, 2);
  EXPECT_EQ(m.Alignment(3, 2), 2);
  EXPECT_EQ(m.Alignment(9, 9), -1);
  m.SetFontStyle({1, 1, 1, 1}, StyleBold | StyleStrikeOut);
  EXPECT_EQ(m.FontStyle(1, 1), 9);
  m.SetDiagonal({1, 1, 1, 1}, 3);
  EXPECT_EQ(m.DiagonalOf(1, 1), 3);
  m.SetDiagonal({1, 1, 1, 1}, 0);
  EXPECT_EQ(m.DiagonalOf(1, 1), 0);
}

TEST(GridModel, EditableOnlyWhereAllowedAndUnlocked) {
  GridModel m;
  m.SetColumns(4);
  m.SetRows(4);
  m.SetFixedRows(1);
  m.SetFixedColumns(1);
  m.SetColumnType(3, ColumnType::Picture);
  EXPECT_TRUE(m.IsEditable(1, 1));
  EXPECT_FALSE(m.IsEditable(0, 1));  // fixed
  EXPECT_FALSE(m.IsEditable(1, 0));
  EXPECT_FALSE(m.IsEditable(1, 3));  // picture
  m.SetLocked({2, 1, 3, 1}, true);
  EXPECT_FALSE(m.IsEditable(2, 1));
  EXPECT_TRUE(m.IsEditable(1, 1));
  m.SetColumnLocked(2, true);
  m.AppendRow();  // a column lock covers rows added later
  EXPECT_FALSE(m.IsEditable(4, 2));
  EXPECT_TRUE(m.IsEditable(4, 1));  // a range lock does not
  m.SetAllowEdit(false);
  EXPECT_FALSE(m.IsEditable(1, 1));
}

TEST(GridModel, CursorAndSelectionRespectMerges) {
  GridModel m;
  m.SetColumns(5);
  m.SetRows(5);
  m.Merge({1, 1, 2, 3});
  m.SetCursor(2, 2);
  EXPECT_EQ(m.CursorRow(), 1);
  EXPECT_EQ(m.CursorColumn(), 1);
  EXPECT_EQ(m.Selection(), (CellRange{1, 1, 2, 3}));
  m.Select({0, 0, 1, 1});  // touches the merge: grows over it
  EXPECT_EQ(m.Selection(), (CellRange{0, 0, 2, 3}));
  EXPECT_EQ(m.CursorRow(), 0);
  m.SetCursor(3, 2);
  m.SelectAll();  // every cell, the cursor left where it was
  EXPECT_EQ(m.Selection(), (CellRange{0, 0, 4, 4}));
  EXPECT_EQ(m.CursorRow(), 3);
  EXPECT_EQ(m.CursorColumn(), 2);
  m.SetCursor(4, 4);
  m.DeleteRow(4);
  EXPECT_EQ(m.CursorRow(), 3);
  m.SetRows(0);
  EXPECT_EQ(m.CursorRow(), -1);
  EXPECT_TRUE(m.Selection().IsEmpty());
}

TEST(GridModel, MergeDissolvesWhatItTouchesAndSplitUndoes) {
  GridModel m;
  m.SetColumns(4);
  m.SetRows(4);
  ASSERT_TRUE(m.Merge({0, 0, 1, 1}));
  ASSERT_TRUE(m.Merge({1, 1, 2, 2}));  // overlaps the first: it goes
  EXPECT_EQ(m.Merges().size(), 1u);
  EXPECT_EQ(m.MergeAt(0, 0), (CellRange{0, 0, 0, 0}));
  EXPECT_FALSE(m.Merge({3, 3, 4, 4}));  // outside the grid
  EXPECT_TRUE(m.SplitAt(2, 2));
  EXPECT_FALSE(m.SplitAt(2, 2));
  EXPECT_TRUE(m.Merges().empty());
}

TEST(GridModel, SizesAndUniformSizes) {
  GridModel m;
  m.SetColumns(3);
  m.SetRows(3);
  m.SetColumnWidth(1, 0);  // hides the column
  EXPECT_EQ(m.ColumnWidth(1), 0);
  EXPECT_EQ(m.ColumnX(2), m.DefaultColumnWidth());
  m.SetAllColumnWidths(80);
  m.AppendColumn();
  EXPECT_EQ(m.ColumnWidth(3), 80);
  EXPECT_EQ(m.TotalWidth(), 320);
  m.SetAllRowHeights(30);
  EXPECT_EQ(m.TotalHeight(), 90);
  m.SetRowHeight(0, -5);
  EXPECT_EQ(m.RowHeight(0), 0);
}

TEST(GridModel, CheckAndByteValues) {
  GridModel m;
  m.SetColumns(2);
  m.SetRows(2);
  m.SetCellCheck(1, 1, true);
  EXPECT_EQ(m.CellKind(1, 1), ValueKind::Check);
  EXPECT_TRUE(m.CellCheck(1, 1));
  EXPECT_DOUBLE_EQ(m.CellValue(1, 1), 1.0);
  m.SetCellText(1, 0, "真");
  EXPECT_TRUE(m.CellCheck(1, 0));
  m.SetCellBytes(0, 0, std::string("\x89PNG\0\1", 6));
  EXPECT_EQ(m.CellKind(0, 0), ValueKind::Bytes);
  EXPECT_EQ(m.CellBytes(0, 0).size(), 6u);
  m.SetCellText(0, 0, "x");
  EXPECT_TRUE(m.CellBytes(0, 0).empty());
}

// Column products: a claim-like grid, 2 header rows, data rows 2..4;
// column 3 = column 1 x column 2 with 2 decimals, column 4 = column 0 x
// column 1 with 0 decimals.
struct ProductCase {
  const char* what;
  std::function<void(GridModel&)> act;
  std::vector<std::tuple<int, int, std::string>> expected;  // row, column, raw text
  std::size_t productsLeft = 2;
};

TEST(GridModel, ColumnProductsFollowTheirFactors) {
  const std::vector<ProductCase> cases = {
      {"edit factors", [](GridModel& m) {
         m.SetCellText(2, 1, "2.5"); m.SetCellText(2, 2, "4");
         m.SetCellNumber(3, 1, 0.1); m.SetCellNumber(3, 2, 3);  // 0.30000000000000004
         m.SetCellText(4, 1, "1.005");                          // other factor empty: 0
       },
       {{2, 3, "10.00"}, {3, 3, "0.30"}, {4, 3, "0.00"}, {2, 4, "0"}, {4, 4, "0"}}},
      {"both factors empty or cleared give an empty product", [](GridModel& m) {
         m.SetCellText(2, 1, "3"); m.SetCellText(2, 2, "3");
         m.ClearCell(2, 1); m.SetCellText(2, 2, " ");
       },
       {{2, 3, ""}, {3, 3, ""}}},
      {"rounded to the column's decimals", [](GridModel& m) {
         m.SetCellText(2, 0, "3"); m.SetCellText(2, 1, "0.5");
         m.SetCellText(3, 1, "1.115"); m.SetCellText(3, 2, "1");
       },
       {{2, 4, "2"}, {3, 3, "1.12"}}},
      {"header rows are never written", [](GridModel& m) {
         m.SetCellText(1, 1, "5"); m.SetCellText(1, 2, "5");
       },
       {{1, 3, "金额"}}},
      {"inserted rows carry the formula", [](GridModel& m) {
         m.SetCellText(2, 1, "2"); m.SetCellText(2, 2, "2");
         m.InsertRow(2);
         m.AppendRow();
         m.SetCellText(2, 1, "6"); m.SetCellText(2, 2, "7");
         m.SetCellText(6, 1, "1"); m.SetCellText(6, 2, "8");
       },
       {{2, 3, "42.00"}, {3, 3, "4.00"}, {6, 3, "8.00"}}},
      {"deleted rows leave the others right", [](GridModel& m) {
         m.SetCellText(3, 1, "2"); m.SetCellText(3, 2, "5");
         m.DeleteRow(2);
         m.SetCellText(2, 2, "6");
       },
       {{2, 3, "12.00"}}},
      {"shrink and regrow", [](GridModel& m) {
         m.SetCellText(2, 1, "2"); m.SetCellText(2, 2, "5");
         m.SetRows(2);
         m.SetRows(5);
         m.SetCellText(4, 1, "3"); m.SetCellText(4, 2, "3");
       },
       {{2, 3, ""}, {4, 3, "9.00"}}},
      {"an inserted column shifts the formula", [](GridModel& m) {
         m.InsertColumn(0);
         m.SetCellText(2, 2, "2"); m.SetCellText(2, 3, "3");
       },
       {{2, 4, "6.00"}}},
      {"deleting a factor column removes its formulas", [](GridModel& m) {
         m.DeleteColumn(1);
       },
       {}, 0},
      {"deleting a product column removes that formula only", [](GridModel& m) {
         m.DeleteColumn(3);
         m.SetCellText(2, 0, "2"); m.SetCellText(2, 1, "2");
       },
       {{2, 3, "4"}}, 1},
      {"a new formula replaces the column's old one", [](GridModel& m) {
         ASSERT_TRUE(m.SetColumnProduct(3, 0, 2));
         m.SetCellText(2, 0, "3"); m.SetCellText(2, 2, "5");
       },
       {{2, 3, "15.00"}}},
      {"refused formulas change nothing", [](GridModel& m) {
         EXPECT_FALSE(m.SetColumnProduct(3, 3, 1));  // its own factor
         EXPECT_FALSE(m.SetColumnProduct(3, 1, 9));  // no such column
         EXPECT_FALSE(m.SetColumnProduct(1, 4, 2));  // 1 <- 4 <- 1: a loop
         m.SetCellText(2, 1, "2"); m.SetCellText(2, 2, "2");
       },
       {{2, 3, "4.00"}}},
      {"a product of a product follows", [](GridModel& m) {
         ASSERT_TRUE(m.SetColumnProduct(4, 3, 0));
         m.SetCellText(2, 0, "2"); m.SetCellText(2, 1, "1.5"); m.SetCellText(2, 2, "3");
       },
       {{2, 3, "4.50"}, {2, 4, "9"}}},
      {"remove and remove all", [](GridModel& m) {
         m.RemoveColumnProduct(4);
         EXPECT_EQ(m.Products().size(), 1u);
         m.RemoveAllProducts();
         m.SetCellText(2, 1, "2"); m.SetCellText(2, 2, "2");
       },
       {{2, 3, ""}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridModel m;
    m.SetColumns(5);
    m.SetRows(5);
    m.SetFixedRows(2);
    for (int col = 0; col < 5; ++col) m.SetColumnType(col, ColumnType::Number);
    m.SetColumnDecimals(4, 0);
    m.SetCellText(1, 3, "金额");
    ASSERT_TRUE(m.SetColumnProduct(3, 1, 2));
    ASSERT_TRUE(m.SetColumnProduct(4, 0, 1));
    c.act(m);
    for (const auto& [row, col, text] : c.expected) {
      EXPECT_EQ(m.RawText(row, col), text) << "cell " << row << "," << col;
    }
    EXPECT_EQ(m.Products().size(), c.productsLeft);
  }
}

// The fields the columns edit are the grid's, not its content's: a model
// with no control keeps them, a column without one edits by the default,
// and replacing or taking the content keeps them.
TEST(GridModel, ColumnFieldsStayWithTheGrid) {
  GridModel m;
  m.SetColumns(4);
  m.SetRows(3);
  EXPECT_EQ(m.ColumnField(1), std::nullopt);
  m.SetColumnField(2, text::FieldKind::Amount("借方金额"));
  EXPECT_EQ(m.ColumnField(1), std::nullopt);
  m.SetDefaultField(text::FieldKind::Text("摘要", 60));
  m.SetColumnField(2, text::FieldKind::Amount("贷方金额"));  // a later statement wins
  GridContent loaded;
  loaded.rows = 2;
  loaded.columns = 3;
  loaded.columnSpecs.resize(3);
  loaded.rowHeights.assign(2, 20);
  loaded.cells.Assign(2, 3);
  m.ReplaceContent(std::move(loaded));
  m.TakeContent();
  EXPECT_EQ(m.ColumnField(2), text::FieldKind::Amount("贷方金额"));
  EXPECT_EQ(m.ColumnField(1), text::FieldKind::Text("摘要", 60));
  EXPECT_EQ(m.ColumnField(7), text::FieldKind::Text("摘要", 60));
}

// Whatever may move or drop a cell counts as a shape change, so a holder of
// a cell by its row and column (the report designer's formula editor) knows
// the cell may stand elsewhere; writing, formatting and moving the cursor
// do not count.
TEST_F(WageGrid, ShapeChangesCountWhatMayMoveACell) {
  struct Case {
    const char* what;
    std::function<void(GridModel&)> change;
    bool counts;
  };
  const Case cases[] = {
      {"same row count", [](GridModel& g) { g.SetRows(g.Rows()); }, false},
      {"text written", [](GridModel& g) { g.SetCellText(2, 1, "5"); }, false},
      {"cell cleared", [](GridModel& g) { g.ClearCell(2, 1); }, false},
      {"cursor moved", [](GridModel& g) { g.SetCursor(3, 2); }, false},
      {"row inserted", [](GridModel& g) { g.InsertRow(3); }, true},
      {"row appended", [](GridModel& g) { g.AppendRow(); }, true},
      {"row deleted", [](GridModel& g) { g.DeleteRow(3); }, true},
      {"column inserted", [](GridModel& g) { g.InsertColumn(1); }, true},
      {"column deleted", [](GridModel& g) { g.DeleteColumn(2); }, true},
      {"rows cut", [](GridModel& g) { g.SetRows(3); }, true},
      {"columns added", [](GridModel& g) { g.SetColumns(6); }, true},
      {"content replaced", [](GridModel& g) { g.ReplaceContent(GridContent{}); }, true},
      {"content taken", [](GridModel& g) { (void)g.TakeContent(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = m.ShapeChanges();
    c.change(m);
    EXPECT_EQ(m.ShapeChanges() != before, c.counts);
  }
}

}  // namespace
}  // namespace yj::grid
