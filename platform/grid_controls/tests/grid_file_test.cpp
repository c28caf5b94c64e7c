// The grid file: every part of a grid survives save and load; a damaged or
// foreign file fails with an error and leaves the grid as it was.
#include <gtest/gtest.h>

#include <functional>

#include "platform/fs/fs.h"
#include "platform/grid/binary_io.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid/grid_file.h"
#include "testing/temp_program_folder.h"

namespace yj::grid {
namespace {

// Every case starts from this grid of 7 rows and 6 columns, with two fixed rows and one fixed
// column; all cell addresses the cases use (rows up to 6, columns up to 5) lie inside it.
void BaseGrid(GridModel& m) {
  m.SetColumns(6);
  m.SetRows(7);
  m.SetFixedRows(2);
  m.SetFixedColumns(1);
}

// One part of a grid. `change` sets it on a model built by BaseGrid, and `check` reads it back
// after a round trip. `what` labels the SCOPED_TRACE output and is matched by prefix in the
// whole-file test.
struct Case {
  const char* what;
  std::function<void(GridModel&)> change;
  std::function<void(const GridModel&)> check;
};

// The cells, columns and rows.
std::vector<Case> ContentCases() {
  std::vector<Case> cases = {
      {"counts and fixed rows and columns",
       [](GridModel& m) {
         // This case grows the rows and shrinks the columns, so it covers both directions and also
         // a count of zero fixed columns.
         m.SetRows(9);
         m.SetColumns(3);
         m.SetFixedRows(1);
         m.SetFixedColumns(0);
       },
       [](const GridModel& m) {
         EXPECT_EQ(m.Rows(), 9);
         EXPECT_EQ(m.Columns(), 3);
         EXPECT_EQ(m.FixedRows(), 1);
         EXPECT_EQ(m.FixedColumns(), 0);
       }},
      {"texts with separators and trail bytes of every kind",
       [](GridModel& m) {
         m.SetCellText(2, 1, "2|科目计算#1*2/3");
         m.SetCellText(3, 1, "億乗\\表");  // 億 = 83 7C, 乗 = 81 5C
         // The explicit length of 3 keeps the string from ending at the embedded NUL, so all three
         // bytes must survive.
         m.SetCellText(4, 1, std::string("a\0b", 3));
       },
       [](const GridModel& m) {
         EXPECT_EQ(m.RawText(2, 1), "2|科目计算#1*2/3");
         EXPECT_EQ(m.RawText(3, 1), "億乗\\表");
         EXPECT_EQ(m.RawText(4, 1), std::string("a\0b", 3));
       }},
      {"value kinds: check value and byte set",
       [](GridModel& m) {
         m.SetCellCheck(2, 2, true);
         m.SetCellCheck(3, 2, false);
         // Seven bytes with a leading NUL, again with an explicit length, so a byte set is not
         // read as a C string.
         m.SetCellBytes(4, 2, std::string("\0\x89PNG\r\n", 7));
       },
       [](const GridModel& m) {
         EXPECT_EQ(m.CellKind(2, 2), ValueKind::Check);
         EXPECT_TRUE(m.CellCheck(2, 2));
         // A false check must come back with the Check kind, not as an empty cell.
         EXPECT_EQ(m.CellKind(3, 2), ValueKind::Check);
         EXPECT_FALSE(m.CellCheck(3, 2));
         EXPECT_EQ(m.CellBytes(4, 2), std::string("\0\x89PNG\r\n", 7));
       }},
      {"column types and formats",
       [](GridModel& m) {
         m.SetColumnType(1, ColumnType::Number);
         m.SetColumnDecimals(1, 4);
         m.SetColumnType(2, ColumnType::Date);
         m.SetColumnDateFormat(2, 6);
         m.SetColumnType(3, ColumnType::Currency);
         m.SetColumnCurrencyPrefix(3, 4, "RMB");
         m.SetColumnType(4, ColumnType::Picture);
         m.SetColumnPictureMode(4, 5);
         m.SetColumnType(5, ColumnType::DropDown);
         // The trailing empty item has to survive as an item of its own.
         m.SetColumnItems(5, {"借方", "贷方", ""});
         // Column 0 is the fixed column BaseGrid sets, so this also carries a type on a fixed
         // column.
         m.SetColumnType(0, ColumnType::Check);
         m.SetListItems({"甲", "乙"});
       },
       [](const GridModel& m) {
         EXPECT_EQ(m.Column(1).decimals, 4);
         EXPECT_EQ(m.Column(2).dateFormat, 6);
         EXPECT_EQ(m.Column(3).currencyPrefix, 4);
         EXPECT_EQ(m.Column(3).customPrefix, "RMB");
         EXPECT_EQ(m.Column(4).pictureMode, 5);
         EXPECT_EQ(m.Column(5).items, (std::vector<std::string>{"借方", "贷方", ""}));
         EXPECT_EQ(m.ColumnTypeOf(0), ColumnType::Check);
         EXPECT_EQ(m.ListItems(), (std::vector<std::string>{"甲", "乙"}));
       }},
      {"fonts, colours, alignment, margins, diagonals, locks",
       [](GridModel& m) {
         // Ranges read {top row, left column, bottom row, right column}. Each check reads one cell
         // inside its range; for example, (3,2) is the far corner of the font-name range.
         m.SetFontName({2, 1, 3, 2}, "黑体");
         m.SetFontSize({2, 1, 2, 1}, 14);
         m.SetFontStyle({2, 1, 2, 1}, 15);
         m.SetTextColour({3, 3, 3, 3}, 0xFF0000);
         m.SetBackColour({4, 1, 4, 5}, 0xFFFF);
         m.SetAlignment({5, 1, 5, 1}, 3);
         m.SetMargin({5, 2, 5, 2}, 7);
         m.SetDiagonal({6, 1, 6, 1}, 2);
         m.SetLocked({6, 2, 6, 5}, true);
         m.SetColumnLocked(5, true);
       },
       [](const GridModel& m) {
         EXPECT_EQ(m.FontName(3, 2), "黑体");
         EXPECT_EQ(m.FontSize(2, 1), 14);
         EXPECT_EQ(m.FontStyle(2, 1), 15);
         EXPECT_EQ(m.TextColour(3, 3), 0xFF0000u);
         EXPECT_EQ(m.BackColour(4, 5), 0xFFFFu);
         EXPECT_EQ(m.Alignment(5, 1), 3);
         EXPECT_EQ(m.Margin(5, 2), 7);
         EXPECT_EQ(m.DiagonalOf(6, 1), 2);
         EXPECT_TRUE(m.IsLocked(6, 4));
         EXPECT_TRUE(m.Column(5).locked);
       }},
      {"merged two-row headings",
       [](GridModel& m) {
         m.Merge({0, 0, 1, 0});
         m.Merge({0, 1, 0, 3});
       },
       [](const GridModel& m) {
         // MergeAt returns the whole merge for any cell in it; (1,0) is the lower cell of the
         // two-row merge.
         EXPECT_EQ(m.MergeAt(1, 0), (CellRange{0, 0, 1, 0}));
         EXPECT_EQ(m.MergeAt(0, 2), (CellRange{0, 1, 0, 3}));
       }},
      {"sizes, hidden columns, uniform sizes",
       [](GridModel& m) {
         m.SetAllColumnWidths(70);
         m.SetColumnWidth(2, 0);
         m.SetRowHeight(3, 41);
         // This runs after row 3 got its own height, so the check expects 25 for row 3, not 41.
         // Row 4's 33 is set afterwards and stays.
         m.SetAllRowHeights(25);
         m.SetRowHeight(4, 33);
       },
       [](const GridModel& m) {
         EXPECT_EQ(m.ColumnWidth(2), 0);
         EXPECT_EQ(m.ColumnWidth(1), 70);
         EXPECT_EQ(m.DefaultColumnWidth(), 70);
         EXPECT_EQ(m.RowHeight(3), 25);
         EXPECT_EQ(m.RowHeight(4), 33);
         EXPECT_EQ(m.DefaultRowHeight(), 25);
       }},
      {"column sums",
       [](GridModel& m) {
         // Column 3 sums rows 2 to 5 into row 6. With only (2,3) filled, the total cell reads 2.5.
         m.SetColumnSum(3, 2, 5, 6);
         m.SetCellText(2, 3, "2.5");
       },
       [](const GridModel& m) {
         ASSERT_EQ(m.Sums().size(), 1u);
         EXPECT_EQ(m.Sums()[0], (ColumnSum{3, 2, 5, 6}));
         EXPECT_EQ(m.RawText(6, 3), "2.5");
       }},
      {"column products",
       [](GridModel& m) {
         m.SetColumnDecimals(4, 1);
         // Column 4 is column 2 times column 3, shown with the one decimal set just before. In row
         // 3 that is 2 × 1.25 = 2.5.
         m.SetColumnProduct(4, 2, 3);
         m.SetCellText(3, 2, "2");
         m.SetCellText(3, 3, "1.25");
       },
       [](const GridModel& m) {
         ASSERT_EQ(m.Products().size(), 1u);
         EXPECT_EQ(m.Products()[0], (ColumnProduct{4, 2, 3}));
         EXPECT_EQ(m.RawText(3, 4), "2.5");
       }},
  };
  return cases;
}

// The grid-wide settings: look, permissions, printing.
std::vector<Case> SettingsCases() {
  return {
      {"grid-wide look and permissions",
       [](GridModel& m) {
         m.SetGridLines(2);
         m.SetGridLineColour(Rgb(1, 2, 3));
         m.SetGridBackColour(Rgb(4, 5, 6));
         m.SetGridTextColour(Rgb(7, 8, 9));
         m.SetHighlightColour(Rgb(213, 230, 250));
         m.SetHeaderBackColour(Rgb(10, 11, 12));
         m.SetSelectedTextColour(255);
         m.SetZebra(2, Rgb(20, 21, 22), Rgb(23, 24, 25));
         m.SetAllowEdit(false);
         m.SetAllowRowResize(false);
         m.SetAllowColumnResize(false);
         m.SetAllowBlockSelection(false);
         m.SetDefaultFont("黑体", 12);
       },
       [](const GridModel& m) {
         const GridLook& k = m.Look();
         EXPECT_EQ(k.gridLines, 2);
         EXPECT_EQ(k.gridLineColour, Rgb(1, 2, 3));
         EXPECT_EQ(k.backColour, Rgb(4, 5, 6));
         EXPECT_EQ(k.textColour, Rgb(7, 8, 9));
         EXPECT_EQ(k.headerBackColour, Rgb(10, 11, 12));
         EXPECT_EQ(k.selectedTextColour, 255u);
         EXPECT_EQ(k.zebraMode, 2);
         EXPECT_EQ(k.zebraEvenColour, Rgb(23, 24, 25));
         EXPECT_FALSE(k.allowEdit || k.allowRowResize || k.allowColumnResize ||
                      k.allowBlockSelection);
         EXPECT_EQ(k.fontName, "黑体");
         EXPECT_EQ(k.fontSizePt, 12);
       }},
      {"printed title and print settings",
       [](GridModel& m) {
         m.SetPrintTitle("资产负债表", "黑体", 20, true, 3);
         const int values[] = {80, 30, 80, 20, 60, 60, 30};
         for (int i = 1; i <= 7; ++i) m.SetPageSetupValue(i, values[i - 1]);
         // These margins are set after the seven values, which are given by 1-based index. They
         // replace the first four entries but not in argument order: 100 and 110 go to slots 0 and
         // 2, and 120 and 130 go to slots 1 and 3. The last three keep 60, 60 and 30, as the
         // expected array shows.
         m.SetPageMargins(100, 110, 120, 130);
         PrintSettings& p = m.MutablePrint();
         p.previewShowsPrintButton = false;
         p.showPrintDialog = true;
         p.fitMode = 3;
         p.colourMode = 3;
         p.repeatFixedRows = 0;
         p.landscape = true;
       },
       [](const GridModel& m) {
         const PrintSettings& p = m.Print();
         EXPECT_EQ(p.title, "资产负债表");
         EXPECT_EQ(p.titleFontName, "黑体");
         EXPECT_EQ(p.titleFontSizePt, 20);
         EXPECT_TRUE(p.titleBold);
         EXPECT_EQ(p.titleAlign, 3);
         EXPECT_EQ(p.pageSetup, (std::array<int, 7>{100, 120, 110, 130, 60, 60, 30}));
         EXPECT_FALSE(p.previewShowsPrintButton);
         EXPECT_TRUE(p.showPrintDialog);
         EXPECT_EQ(p.fitMode, 3);
         EXPECT_EQ(p.colourMode, 3);
         EXPECT_EQ(p.repeatFixedRows, 0);
         EXPECT_TRUE(p.landscape);
       }},
  };
}

// Every part of a grid, in one list.
const std::vector<Case>& Cases() {
  // The static local builds the merged list once, on the first call, with the content cases first
  // and the settings cases after them.
  static const std::vector<Case> cases = [] {
    std::vector<Case> all = ContentCases();
    // The temporary vector lives for the whole loop, so its cases can be moved out one by one.
    for (Case& c : SettingsCases()) all.push_back(std::move(c));
    return all;
  }();
  return cases;
}

TEST(GridFile, EveryPartRoundTrips) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh model, so no case sees another's changes.
    GridModel saved;
    BaseGrid(saved);
    c.change(saved);
    GridContent loaded;
    FileResult r = GridFromBytes(GridToBytes(saved.Content()), loaded);
    ASSERT_TRUE(r.ok) << r.error;
    // The loaded content must equal the saved content as a whole. The check after it then reads
    // the same parts through the model's own accessors.
    EXPECT_TRUE(loaded == saved.Content());
    GridModel back;
    back.ReplaceContent(std::move(loaded));
    c.check(back);
  }
}

TEST(GridFile, AllCasesTogetherRoundTripThroughAFile) {
  testing::TempProgramFolder folder;
  Grid grid;
  BaseGrid(grid);
  for (const Case& c : Cases()) {
    // The counts case leaves only 3 columns, which would remove cells and columns that later cases
    // write to.
    if (std::string(c.what).starts_with("counts")) continue;  // would cut the others
    c.change(grid);
  }
  // The name mixes a backslash separator with non-ASCII characters. The folder must exist first,
  // because saving into a missing folder fails (see the last test).
  const std::string path = folder / "grf\\利润表.egd";
  ASSERT_TRUE(fs::CreateFolder(folder / "grf"));
  ASSERT_TRUE(grid.Save(path).ok);
  Grid other;
  FileResult r = other.Load(path);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(other.Content() == grid.Content());
}

// Every damaged input is loaded into a copy of the target's own content. A failed load must report
// an error and leave that copy equal to `before`.
TEST(GridFile, DamagedFilesFailAndLeaveTheGridAsItWas) {
  GridModel source;
  BaseGrid(source);
  for (const Case& c : Cases()) c.change(source);
  const std::string good = GridToBytes(source.Content());

  GridModel target;
  BaseGrid(target);
  target.SetCellText(3, 3, "原来的内容");
  const GridContent before = target.Content();

  std::vector<std::pair<std::string, std::string>> damaged;
  damaged.emplace_back("empty", "");
  // These bytes come from a file of some other kind, not from a grid file.
  damaged.emplace_back("foreign", "PK\3\4 not a grid file at all");
  // The cuts fall in the header (4, 12), in the middle, and in the closing bytes: 9 before the end
  // lies in the final twelve bytes, and 1 before the end splits the checksum.
  for (std::size_t cut : {std::size_t(4), std::size_t(12), good.size() / 3, good.size() / 2,
                          good.size() - 9, good.size() - 1}) {
    damaged.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
  }
  for (std::size_t at : {std::size_t(20), good.size() / 2, good.size() - 6}) {
    std::string flipped = good;
    // XOR with 0x40 flips a single bit at each chosen offset.
    flipped[at] = static_cast<char>(flipped[at] ^ 0x40);
    damaged.emplace_back("byte flipped at " + std::to_string(at), flipped);
  }
  std::string future = good;
  // Byte 8 is the version's low byte; the first-version test below writes 1 at byte 8 and 0 at
  // byte 9.
  future[8] = 9;  // version 9
  damaged.emplace_back("future version", future);
  // A complete file followed by extra bytes must still be refused.
  damaged.emplace_back("trailing bytes", good + "xx");
  {
    // Sound frame, unsound content: overlapping merges.
    GridContent bad = source.Content();
    // GridToBytes writes a sound frame, so only the loader's checks on the content can catch
    // these. The two merges share cell (1,1).
    bad.merges = {{0, 0, 1, 1}, {1, 1, 2, 2}};
    damaged.emplace_back("overlapping merges", GridToBytes(bad));
    bad = source.Content();
    bad.sums = {{1, 2, 5, 3}};
    // The total row 3 lies inside the summed rows 2 to 5.
    damaged.emplace_back("sum total inside its rows", GridToBytes(bad));
    bad = source.Content();
    bad.products = {{1, 2, 3}, {2, 1, 3}};
    // Column 1 depends on column 2, and column 2 depends on column 1.
    damaged.emplace_back("products in a loop", GridToBytes(bad));
    bad = source.Content();
    bad.products = {{1, 2, 30}};
    // Factor column 30 lies beyond the grid's six columns.
    damaged.emplace_back("product factor outside the grid", GridToBytes(bad));
  }

  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    // The output starts from the target's content rather than from an empty one, so any partial
    // write by a failed load shows up in the comparison.
    GridContent out = target.Content();
    FileResult r = GridFromBytes(bytes, out);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(out == before);
  }

  // Through the control and a file on disk.
  testing::TempProgramFolder folder;
  Grid grid;
  // With no BaseGrid, this Grid has two rows, as the last check expects. Half a file and a missing
  // file must both leave its text and row count alone.
  grid.SetCellText(1, 1, "留下");
  ASSERT_TRUE(fs::WriteFile(folder / "坏.egd", good.substr(0, good.size() / 2)));
  EXPECT_FALSE(grid.Load(folder / "坏.egd").ok);
  EXPECT_FALSE(grid.Load(folder / "没有.egd").ok);
  EXPECT_EQ(grid.RawText(1, 1), "留下");
  EXPECT_EQ(grid.Rows(), 2);
}

// A file written before products existed (version 1, no PROD chunk) loads.
TEST(GridFile, FilesOfTheFirstVersionStillLoad) {
  GridModel source;
  BaseGrid(source);
  source.SetCellText(2, 1, "旧表");
  std::string bytes = GridToBytes(source.Content());
  // These two bytes are the version, low byte first, so the file now claims version 1.
  bytes[8] = 1;
  bytes[9] = 0;
  // Drop the (empty) PROD chunk and seal the frame again.
  const std::size_t prod = bytes.find("PROD");
  ASSERT_NE(prod, std::string::npos);
  // This removes the empty chunk's twelve bytes: a 4-byte tag, a 4-byte length and a 4-byte count.
  bytes.erase(prod, 12);  // tag, length 4, empty list count
  // The checksum is the last four bytes. It covers every byte before the final twelve.
  const std::size_t end = bytes.size() - 12;
  const std::uint32_t crc = Crc32(std::string_view(bytes).substr(0, end));
  // The CRC is written least significant byte first into bytes end+8 to end+11, so the shortened
  // file passes the frame check again.
  for (int i = 0; i < 4; ++i) bytes[end + 8 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  GridContent loaded;
  FileResult r = GridFromBytes(bytes, loaded);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(loaded == source.Content());
}

TEST(GridFile, SavingWhereNoFileCanBeWrittenFails) {
  testing::TempProgramFolder folder;
  Grid grid;
  // The subfolder is never created, so no file can be written there, and Save must fail with a
  // message.
  FileResult r = grid.Save(folder / "没有这个文件夹\\表.egd");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace yj::grid
