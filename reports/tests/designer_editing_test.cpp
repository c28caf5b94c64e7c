// The designer's grid edits: row numbers after every change but the menu's
// 添加行, the new column width, and extreme typed numbers kept so that the
// design saves and loads again unchanged.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "reports/designer_editing.h"
#include "reports/tests/designed_grid.h"
#include "testing/temp_program_folder.h"

namespace yj::reports {
namespace {

using testing_support::Design;

// One grid goes through every edit in turn, and each check depends on the edits before it.
// Design's 乙 at row 2 moves to row 3 after AddRowBelow(1), then to row 4 after InsertRowAt(1), and
// is gone after DeleteRowAt(4).
TEST(DesignerEditing, RowsAndColumnsAreRenumberedAndNewColumnsAreSixtyWide) {
  grid::GridModel g;
  Design(g);
  EXPECT_EQ(g.RawText(4, 0), "4");
  // The count goes from 5 to 6, but the new row 5 gets no number, unlike every later row edit
  // here.
  AppendRowUnnumbered(g);
  EXPECT_EQ(g.Rows(), 6);
  EXPECT_EQ(g.RawText(5, 0), "");
  // Inserting under row 1 shifts 乙 down one row. The renumbering that follows also numbers the
  // unnumbered row appended above, and the new last row 6 reads "6".
  AddRowBelow(g, 1);
  EXPECT_EQ(g.RawText(3, 1), "乙");
  EXPECT_EQ(g.RawText(6, 0), "6");
  // Inserting at row 1 itself pushes the rows from 1 down, so 乙 goes from row 3 to row 4.
  InsertRowAt(g, 1);
  EXPECT_EQ(g.RawText(4, 1), "乙");
  // The row holding 乙 is removed, and the row that moves up into 4 has an empty column 1.
  DeleteRowAt(g, 4);
  EXPECT_EQ(g.RawText(4, 1), "");
  // The refused delete leaves the title row's number cell reading "0".
  DeleteRowAt(g, 0);  // the title row stays
  EXPECT_EQ(g.RawText(0, 0), "0");
  // The grid goes from 3 to 4 columns. The appended column is index 3 and takes the designer's
  // new-column width.
  AppendColumn(g);
  EXPECT_EQ(g.Columns(), 4);
  EXPECT_EQ(g.ColumnWidth(3), NewColumnWidthPx);
  // AddColumnAfter(1) places its column at index 2, and InsertColumnAt(1) places its column at
  // index 1. Both take the same width, bringing the count to 6.
  AddColumnAfter(g, 1);
  EXPECT_EQ(g.ColumnWidth(2), NewColumnWidthPx);
  InsertColumnAt(g, 1);
  EXPECT_EQ(g.ColumnWidth(1), NewColumnWidthPx);
  EXPECT_EQ(g.Columns(), 6);
  DeleteColumnAt(g, 0);  // the row-number column stays
  // A negative column index changes nothing either.
  DeleteColumnAt(g, -1);
  EXPECT_EQ(g.Columns(), 6);
  // The row count is still 7 after the deletions, so a negative row index adds no row.
  InsertRowAt(g, -1);
  EXPECT_EQ(g.Rows(), 7);
}

// Each setter clamps its typed number into a fixed range. The clamped grid must then save and load
// back equal to what was saved.
TEST(DesignerEditing, ExtremeNumbersAreKeptWithinWhatTheFileAcceptsAndTheDesignReloads) {
  testing::TempProgramFolder program;
  grid::GridModel g;
  Design(g);
  // Type 4 on column 1 fills the grid's list items with the sample items.
  SetCursorColumnType(g, 1, 4);
  EXPECT_EQ(g.ListItems(), ListTypeSampleItems());
  // Type 2 makes column 2 a Number column, and the out-of-range 99 on the next line leaves it that
  // way.
  SetCursorColumnType(g, 2, 2);
  SetCursorColumnType(g, 2, 99);  // ignored
  EXPECT_EQ(g.ColumnTypeOf(2), grid::ColumnType::Number);
  // Decimals are held to 0..10, so 1e12 gives 10 and −5 gives 0.
  SetColumnDecimalsClamped(g, 2, 1e12);
  EXPECT_EQ(g.Column(2).decimals, 10);
  SetColumnDecimalsClamped(g, 2, -5);
  EXPECT_EQ(g.Column(2).decimals, 0);
  // The margin set over the rectangle from (1,1) to (4,2) is held at 200 at most. NaN lands on 0,
  // which is checked at the far corner (4,2).
  SetSelectionMarginClamped(g, 1, 1, 4, 2, 99999);
  EXPECT_EQ(g.Margin(1, 1), 200);
  SetSelectionMarginClamped(g, 1, 1, 4, 2, std::nan(""));
  EXPECT_EQ(g.Margin(4, 2), 0);
  // Diagonal codes are held to 1..3, so 7 gives 3 and −7 gives 1.
  AddDiagonalClamped(g, 2, 2, 7);
  EXPECT_EQ(g.DiagonalOf(2, 2), 3);
  AddDiagonalClamped(g, 2, 1, -7);
  EXPECT_EQ(g.DiagonalOf(2, 1), 1);
  const std::string path = program / "x.egd";
  ASSERT_TRUE(grid::SaveGridFile(g.Content(), path).ok);
  grid::GridContent back;
  ASSERT_TRUE(grid::LoadGridFile(path, back).ok);
  EXPECT_EQ(back, g.Content());
  // Code 2 gives the centre wording, −1 gives the error text and 0 gives an empty string.
  EXPECT_EQ(AlignmentWords(2), "单元格居中对齐");
  EXPECT_EQ(AlignmentWords(-1), "取单元格的对齐方式发生错误");
  EXPECT_EQ(AlignmentWords(0), "");
}

}  // namespace
}  // namespace yj::reports

#include "reports/table_properties.h"

namespace yj::reports {
namespace {

TEST(TableProperties, ShownValuesApplyAndExtremeInputStaysWithinWhatTheFileAccepts) {
  testing::TempProgramFolder program;
  grid::GridModel g;
  Design(g);
  // The cursor cell (2,1) picks which row height and column width the dialog reads and writes.
  g.SetCursor(2, 1);
  // Shown counts are one less than the grid's, so Design's 5 rows and 3 columns read as 4 and 2.
  TableProperties p = ReadTableProperties(g);
  EXPECT_EQ(p.rows, 4);
  EXPECT_EQ(p.columns, 2);
  // Shown 6 and 3 become 7 rows and 4 columns, and the renumbering gives the new row 6 its "6".
  p.rows = 6;
  p.columns = 3;
  p.cursorRowHeight = 1e9;
  p.cursorColumnWidth = -40;
  p.gridLines = 9;
  ApplyTableProperties(g, p);
  EXPECT_EQ(g.Rows(), 7);
  EXPECT_EQ(g.Columns(), 4);
  EXPECT_EQ(g.RawText(6, 0), "6");
  EXPECT_EQ(g.RowHeight(2), 10000);
  EXPECT_EQ(g.ColumnWidth(1), 0);
  EXPECT_EQ(g.Content().look.gridLines, 3);

  // NaN rows and −1e300 columns both end at the smallest table: one shown, so 2 in the grid.
  p.rows = std::nan("");
  p.columns = -1e300;
  ApplyTableProperties(g, p);
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.Columns(), 2);
  // A uniform width of 1e7 gives 10000 on the data column while column 0 drops to 0. A height of
  // −3 gives 0.
  ApplyUniformColumnWidth(g, 1e7);
  EXPECT_EQ(g.ColumnWidth(1), 10000);
  EXPECT_EQ(g.ColumnWidth(0), 0);
  ApplyUniformRowHeight(g, -3);
  EXPECT_EQ(g.RowHeight(1), 0);

  // A font size of 1e6 ends at 200 pt, an empty font name falls back to 宋体, and align 7 ends at 3.
  // The negative and huge margins are checked only through the save and reload below.
  PrintSetup s;
  s.title = "利润表";
  s.fontName = "";
  s.fontSizePt = 1e6;
  s.align = 7;
  s.left = -5;
  s.right = 1e9;
  ApplyPrintSetup(g, s);
  EXPECT_EQ(g.Print().titleFontSizePt, 200);
  EXPECT_EQ(g.Print().titleFontName, "宋体");
  EXPECT_EQ(g.Print().titleAlign, 3);

  const std::string path = program / "x.egd";
  ASSERT_TRUE(grid::SaveGridFile(g.Content(), path).ok);
  grid::GridContent back;
  ASSERT_TRUE(grid::LoadGridFile(path, back).ok);
  EXPECT_EQ(back, g.Content());
}

}  // namespace
}  // namespace yj::reports

namespace yj::reports {
namespace {

// A range typed into the range windows is cut to the grid: rows and columns
// beyond it, below its first or not numbers at all stay inside it.
TEST(RangeFromWindow, RangesAreCutToTheGrid) {
  grid::GridModel g;
  Design(g);
  // The window counts from 1 with the title row as 1, so window row 2 is grid row 1. The 1e12 row
  // is cut to the last row, 4, and ordering gives rows 1..4. Column −5 and a NaN column both land
  // on column 0.
  const grid::CellRange cut = RangeFromWindow(g, 1e12, -5, 2, std::nan(""));
  EXPECT_EQ(cut, (grid::CellRange{1, 0, 4, 0}));
}

}  // namespace
}  // namespace yj::reports

#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "reports/table_import.h"
#include "testing/damaged_records.h"

namespace yj::reports {
namespace {

// The table has a password, four fields and three records, with the second marked deleted. It is
// imported three times: cancelled, wrong password, right password.
TEST(TableImport, FieldsBecomeTitlesAndTypesRecordsBecomeRowsAndAPasswordIsAsked) {
  testing::TempProgramFolder program;
  const std::string path = program / "t.edb";
  ASSERT_TRUE(store::CreateTable(path,
                                 {{"名称", store::FieldType::Text, 20},
                                  {"金额", store::FieldType::Double, 0},
                                  {"有效", store::FieldType::Bool, 0},
                                  {"备注", store::FieldType::Memo, 0}},
                                 "口令"));
  {
    store::Table t;
    ASSERT_TRUE(t.Open(path, "口令"));
    EXPECT_TRUE(t.AddRecord({std::string("甲"), 0.1 + 0.2, true, std::string("x")}));
    EXPECT_TRUE(t.AddRecord({std::string("乙"), 2.0, false, std::string("y")}));
    EXPECT_TRUE(t.AddRecord({std::string("丙"), 3.0, true, std::string("z")}));
    // Deleting the second record, 乙, leaves 甲 and 丙 as the only records the import should show.
    t.GoTo(2);
    EXPECT_TRUE(t.MarkDeleted());
    EXPECT_TRUE(t.Close());
  }
  grid::GridModel g;
  Design(g);
  const grid::GridContent before = g.Content();
  // Cancelling the password prompt counts as success and leaves the grid exactly as before.
  EXPECT_TRUE(ImportTableIntoGrid(g, path, [] { return std::nullopt; }).ok);  // cancelled
  EXPECT_EQ(g.Content(), before);
  // A wrong password gives the open-failure message and also leaves the grid untouched.
  EXPECT_EQ(ImportTableIntoGrid(g, path, [] { return std::optional<std::string>("错"); }).message, "打开数据库失败");
  EXPECT_EQ(g.Content(), before);

  ASSERT_TRUE(ImportTableIntoGrid(g, path, [] { return std::optional<std::string>("口令"); }).ok);
  // There are 3 rows: the title row from the field names plus the two live records. The designed
  // number column is no longer fixed.
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.Columns(), 4);
  EXPECT_EQ(g.FixedColumns(), 0);
  EXPECT_EQ(g.RawText(0, 0), "名称");
  EXPECT_EQ(g.RawText(0, 3), "");  // a memo field is left out
  EXPECT_EQ(g.ColumnTypeOf(1), grid::ColumnType::Number);
  EXPECT_EQ(g.ColumnTypeOf(2), grid::ColumnType::Check);
  // The stored sum 0.1+0.2 appears in its cell as "0.3".
  EXPECT_EQ(g.RawText(1, 1), "0.3");
  EXPECT_EQ(g.RawText(2, 0), "丙");
  EXPECT_TRUE(g.CellCheck(2, 2));
  const std::string saved = program / "x.egd";
  EXPECT_TRUE(grid::SaveGridFile(g.Content(), saved).ok);
}

// A damaged record is said, never shown as an empty row in place of the
// last record.
TEST(TableImport, ADamagedRecordIsSaidAndTheLiveRecordsAllBecomeRows) {
  testing::TempProgramFolder program;
  const std::string path = program / "t.edb";
  ASSERT_TRUE(
      store::CreateTable(path, {{"名称", store::FieldType::Text, 20}, {"金额", store::FieldType::Double, 0}}, ""));
  {
    store::Table t;
    ASSERT_TRUE(t.Open(path, ""));
    for (const char* name : {"甲", "乙", "丙"}) EXPECT_TRUE(t.AddRecord({std::string(name), 0.1 + 0.2}));
    EXPECT_TRUE(t.Close());
  }
  store::CloseAllTables();
  // Record 2, 乙, is damaged on disk only after every table is closed.
  yj::testing::DamageRecordOnDisk(path, 2, false);

  grid::GridModel g;
  Design(g);
  // This table has an empty password, and it imports even though the prompt returns nullopt, which
  // cancelled the import in the previous test.
  const shell::Outcome imported = ImportTableIntoGrid(g, path, [] { return std::nullopt; });
  EXPECT_TRUE(imported.ok);
  EXPECT_EQ(imported.message, "t.edb 有 1 行已损坏，未导入（请用数据修复）");
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.RawText(1, 0), "甲");
  EXPECT_EQ(g.RawText(2, 0), "丙");
  EXPECT_EQ(g.RawText(2, 1), "0.3");
}

}  // namespace
}  // namespace yj::reports
