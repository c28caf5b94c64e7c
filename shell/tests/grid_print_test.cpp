// Grid printing through the report engine: the headings read from a grid,
// the report built from it (page, titles, columns, groups, records), the
// print window, and the grid control's own preview.
//
// With YANJI_PRINT_OUT set, the tests leave the PDF files of the printed
// examples there for a look (pdftoppm -r 60 -png FILE.pdf NAME).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/report/report.h"
#include "platform/text/gbk.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "shell/printing/grid_print_headings.h"
#include "shell/printing/grid_print_report.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/grid_print_preview.h"
#include "testing/golden.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

using Texts = std::vector<std::string>;

// The cell texts of a test grid, with its heading rows counted by the first constructor argument.
struct GridShape {
  // The constructor lets brace lists such as {2, {...}, {...}} build a shape in place.
  GridShape(int fixed, std::vector<Texts> texts, std::vector<int> widths = {})
      : fixedRows(fixed), rows(std::move(texts)), widthsPx(std::move(widths)) {}
  int fixedRows = 1;
  std::vector<Texts> rows;    // heading rows first
  // When not empty, this needs one width per column, because FillGrid indexes it by column.
  std::vector<int> widthsPx;  // empty: 80 each
};

// Builds a print request from positional arguments. An empty iniPath and section, the defaults
// here, lead the tests below to the built-in page setup.
GridPrintRequest Request(std::string title, std::string subtitle, std::string left, std::string centre,
                         std::string right, int pageOption, const grid::GridModel* grid, int widthPx,
                         std::string iniPath = {}, std::string section = {}) {
  GridPrintRequest r;
  r.title = std::move(title);
  r.subtitle = std::move(subtitle);
  r.leftText = std::move(left);
  r.centreText = std::move(centre);
  r.rightText = std::move(right);
  r.pageOption = pageOption;
  r.grid = grid;
  r.gridWidthPx = widthPx;
  r.iniPath = std::move(iniPath);
  r.section = std::move(section);
  return r;
}

// The column count comes from the first row, and every row is indexed up to it, so every row must
// be at least that long. Fixed columns are set to 0 here, and a test that needs them sets them
// afterwards.
void FillGrid(grid::GridModel& g, const GridShape& shape) {
  // A shape without rows gives a grid of zero columns.
  const int columns = shape.rows.empty() ? 0 : static_cast<int>(shape.rows[0].size());
  g.SetColumns(columns);
  g.SetRows(static_cast<int>(shape.rows.size()));
  g.SetFixedRows(shape.fixedRows);
  g.SetFixedColumns(0);
  for (int r = 0; r < g.Rows(); ++r) {
    for (int c = 0; c < columns; ++c) g.SetCellText(r, c, shape.rows[r][c]);
  }
  for (int c = 0; c < columns; ++c) {
    g.SetColumnWidth(c, shape.widthsPx.empty() ? 80 : shape.widthsPx[c]);
  }
}

// Returned on the heap, so a test can replace its grid by assigning a new pointer to the same
// variable.
std::unique_ptr<grid::GridModel> MakeGrid(const GridShape& shape) {
  auto g = std::make_unique<grid::GridModel>();
  FillGrid(*g, shape);
  return g;
}

// The payroll grid of two heading rows: 应发 over 基本工资 and 奖金.
GridShape PayrollGrid() {
  // 应发 heads columns 2 and 3 because column 3's upper heading cell is empty. 扣款 in column 4 has an
  // empty lower cell and keeps its upper title as the column title.
  return {2,
          {{"序号", "姓名", "应发", "", "扣款"},
           {"", "", "基本工资", "奖金", ""},
           {"1", "张三", "3000.00", "500.00", "120.50"},
           {"2", "李四", "2800.00", "450.00", "98.00"}},
          {50, 90, 110, 90, 90}};
}

// The printed title of each detail column, in print order.
Texts ColumnTitles(const report::Report& r) {
  Texts out;
  for (const report::Column& c : r.detailGrid->columns) out.push_back(c.title);
  return out;
}

// The record field behind each column. It can differ from the title when a title is empty or
// repeated.
Texts FieldNames(const report::Report& r) {
  Texts out;
  for (const report::Field& f : r.detailGrid->recordset.fields) out.push_back(f.name);
  return out;
}

// The records are cleared before onFetchRecords runs again, so repeated calls do not pile rows up.
// Only the values of each record are returned.
std::vector<Texts> Records(report::Report& r) {
  r.GetRecordset()->ClearRecords();
  r.onFetchRecords(r);
  std::vector<Texts> out;
  for (const report::Record& rec : r.GetRecordset()->Records()) out.push_back(rec.values);
  return out;
}

// The folder printed examples go to: YANJI_PRINT_OUT when set, else
// `fallback`.
std::string OutputFolder(const std::string& fallback) {
  const char* out = std::getenv("YANJI_PRINT_OUT");
  // An empty variable counts as unset. The variable's text is converted from UTF-8 to GBK, the
  // encoding the rest of these tests use for paths.
  const std::string folder = out && *out ? text::Utf8ToGbkReporting(out).text : fallback;
  // The result is not checked, because the folder may already exist.
  fs::CreateFolder(folder);
  return folder;
}

// Prints the report into a PDF file there.
void KeepPdf(report::Report& r, const std::string& folder, const std::string& name) {
  const std::string path = fs::JoinPath(OutputFolder(folder), name + ".pdf");
  EXPECT_TRUE(report::ExportPdf(report::Generate(r), path).ok) << name;
  {
    const fs::Reading<std::int64_t> size = fs::FileSize(path);
    ASSERT_TRUE(size.There()) << name;
    // A file of more than 1000 bytes is taken as a PDF that holds printed content.
    EXPECT_GT(size.Value(), 1000) << name;
  }
}

// A column's title is its lower heading cell, or its upper one when the lower is empty. An upper
// title over a filled lower cell opens a group, even a one-column group. Empty or blank upper
// cells to its right extend that group.
TEST(GridHeadings, TitlesAndGroupsFromOneOrTwoHeadingRows) {
  struct Group {
    std::string title;
    std::vector<int> columns;
    bool operator==(const Group&) const = default;
  };
  struct Case {
    const char* what;
    GridShape grid;
    Texts titles;
    std::vector<Group> groups;
  };
  // With one heading row the titles are that row as it stands, empty titles included, and no
  // groups form. A single column with an empty lower cell forms no group either.
  const Case cases[] = {
      {"payroll example", PayrollGrid(), {"序号", "姓名", "基本工资", "奖金", "扣款"}, {{"应发", {2, 3}}}},
      {"group at the first column",
       {2, {{"应发", "", "扣款"}, {"基本工资", "奖金", ""}}},
       {"基本工资", "奖金", "扣款"},
       {{"应发", {0, 1}}}},
      {"group at the last column",
       {2, {{"序号", "应发", ""}, {"", "基本工资", "奖金"}}},
       {"序号", "基本工资", "奖金"},
       {{"应发", {1, 2}}}},
      {"two groups side by side",
       {2, {{"应发", "", "扣款", ""}, {"工资", "奖金", "税", "保险"}}},
       {"工资", "奖金", "税", "保险"},
       {{"应发", {0, 1}}, {"扣款", {2, 3}}}},
      {"a blank group title counts as empty",
       {2, {{"序号", "应发", " "}, {"", "工资", "奖金"}}},
       {"序号", "工资", "奖金"},
       {{"应发", {1, 2}}}},
      {"a lone item keeps its group title",
       {2, {{"姓名", "应扣项目", "实发"}, {"", "社保", ""}}},
       {"姓名", "社保", "实发"},
       {{"应扣项目", {1}}}},
      {"lone items at both ends, beside a group",
       {2, {{"应发", "扣款", "", "应扣项目"}, {"工资", "税", "保险", "社保"}}},
       {"工资", "税", "保险", "社保"},
       {{"应发", {0}}, {"扣款", {1, 2}}, {"应扣项目", {3}}}},
      {"two heading rows, one column", {2, {{"姓名"}, {""}}}, {"姓名"}, {}},
      {"one heading row", {1, {{"科目", "", "余额"}, {"现金", "借", "10"}}}, {"科目", "", "余额"}, {}},
  };
  // Each group is copied into the local Group type, so whole lists compare with its defaulted ==.
  for (const Case& c : cases) {
    const auto g = MakeGrid(c.grid);
    const GridHeadings h = ReadGridHeadings(*g);
    EXPECT_EQ(h.columnTitles, c.titles) << c.what;
    std::vector<Group> groups;
    for (const GridColumnGroup& group : h.groups) groups.push_back({group.title, group.columns});
    EXPECT_EQ(groups, c.groups) << c.what;
  }
}

// One payroll grid is built into a report, and each column's title, field, width, alignment and
// colour is checked against its grid column. The group heading, the records and the printed page
// are checked as well.
TEST(GridPrintReport, ColumnsGroupsAndRecordsComeFromTheSameGridColumn) {
  testing::TempProgramFolder program;
  auto g = MakeGrid(PayrollGrid());
  g->SetAlignment(grid::Normalised(2, 2, 3, 4), 3);  // amounts right
  // The range covers both heading rows of column 4 only, so only 扣款's title cell turns red, as the
  // check on columns[4] shows.
  g->SetTextColour(grid::Normalised(0, 4, 1, 4), grid::Rgb(255, 0, 0));
  const auto r = BuildGridPrintReport(Request("工资 发放 表", "", "", "", "", 2, g.get(), 600));
  ASSERT_TRUE(r->detailGrid);
  const report::DetailGrid& detail = *r->detailGrid;

  EXPECT_EQ(ColumnTitles(*r), (Texts{"序号", "姓名", "基本工资", "奖金", "扣款"}));
  EXPECT_EQ(FieldNames(*r), (Texts{"序号", "姓名", "基本工资", "奖金", "扣款"}));
  const int widths[] = {50, 90, 110, 90, 90};
  for (std::size_t i = 0; i < detail.columns.size(); ++i) {
    const report::Column& column = detail.columns[i];
    // Each column's data field is its own name, and that name links the column to its record
    // field.
    EXPECT_EQ(column.dataField, column.name);
    // For example, the 50 px first column must be PixelsToCm(50) wide.
    EXPECT_NEAR(column.widthCm, report::PixelsToCm(widths[i]), 1e-9) << column.title;
    EXPECT_EQ(column.titleCell.textAlign, report::align::MiddleCenter);  // two heading rows
    EXPECT_TRUE(column.titleCell.wordWrap);
    EXPECT_TRUE(column.titleCell.font.bold.value_or(false));
    EXPECT_EQ(column.contentCell.textAlign, i >= 2 ? report::align::MiddleRight : report::align::MiddleLeft)
        << column.title;
  }
  EXPECT_EQ(detail.columns[4].titleCell.foreColour, report::Rgb(255, 0, 0));
  EXPECT_EQ(detail.columns[0].titleCell.foreColour, report::Black);

  ASSERT_EQ(detail.title.groups.size(), 1u);
  const report::TitleGroup& group = detail.title.groups[0];
  EXPECT_EQ(group.text, "应发");
  EXPECT_EQ(group.members, (Texts{"基本工资", "奖金"}));
  EXPECT_EQ(group.style.textAlign, report::align::TopCenter);
  EXPECT_TRUE(group.style.font.bold.value_or(false));
  // The title band is 2.2 times the first row's height in pixels, converted to cm; a 20 px row,
  // for example, gives 44 px.
  EXPECT_NEAR(detail.title.heightCm, report::PixelsToCm(2.2 * g->RowHeight(0)), 1e-9);
  EXPECT_EQ(detail.title.repeatStyle, report::repeat::OnPage);
  EXPECT_EQ(detail.gridLines, 3);
  EXPECT_EQ(detail.font.sizePt, 9);

  // Only the data rows become records; the two heading rows do not.
  EXPECT_EQ(Records(*r), (std::vector<Texts>{{"1", "张三", "3000.00", "500.00", "120.50"},
                                              {"2", "李四", "2800.00", "450.00", "98.00"}}));

  // The printed page: title without spaces, the group over its columns, the
  // rows and the page number.
  const report::Document doc = report::Generate(*r);
  ASSERT_EQ(doc.pages.size(), 1u);
  const Texts texts = report::PageTexts(doc, 0);
  // The title's spaces are gone, and the footer gives page 1 of 1.
  for (const char* expected : {"工资发放表", "应发", "基本工资", "奖金", "张三", "3000.00", "第1页/共1页"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  KeepPdf(*r, program.Path(), "grid-print-payroll");
}

TEST(GridPrintReport, HiddenColumnsAreNotPrinted) {
  GridShape shape = PayrollGrid();
  shape.widthsPx = {50, 0, 0, 90, 90};  // 姓名 and 基本工资 (which opens 应发) hidden
  auto g = MakeGrid(shape);
  const auto r = BuildGridPrintReport(Request("工资表", "", "", "", "", 1, g.get(), 400));
  // Hidden columns leave the titles and the records. 应发 keeps only 奖金, its one visible member.
  EXPECT_EQ(ColumnTitles(*r), (Texts{"序号", "奖金", "扣款"}));
  ASSERT_EQ(r->detailGrid->title.groups.size(), 1u);
  EXPECT_EQ(r->detailGrid->title.groups[0].text, "应发");
  EXPECT_EQ(r->detailGrid->title.groups[0].members, Texts{"奖金"});
  EXPECT_EQ(Records(*r), (std::vector<Texts>{{"1", "500.00", "120.50"}, {"2", "450.00", "98.00"}}));

  // A group whose columns are all hidden prints no group, and no taller band.
  shape.widthsPx = {50, 90, 0, 0, 90};
  g = MakeGrid(shape);
  const auto noGroup = BuildGridPrintReport(Request("工资表", "", "", "", "", 1, g.get(), 400));
  EXPECT_EQ(ColumnTitles(*noGroup), (Texts{"序号", "姓名", "扣款"}));
  EXPECT_TRUE(noGroup->detailGrid->title.groups.empty());
  // With no group, the title band keeps the default ColumnTitle height instead of the taller band
  // for two heading rows.
  EXPECT_NEAR(noGroup->detailGrid->title.heightCm, report::ColumnTitle{}.heightCm, 1e-9);
}

TEST(GridPrintReport, RepeatedAndEmptyHeadingsGetFieldsOfTheirOwn) {
  auto g = MakeGrid({1, {{"金额", "", "金额", "项目"}, {"1", "2", "3", "4"}}});
  const auto r = BuildGridPrintReport(Request("表", "", "", "", "", 1, g.get(), 400));
  EXPECT_EQ(ColumnTitles(*r), (Texts{"金额", "", "金额", "项目"}));
  // An empty or repeated title gets a field name of "#" and the column's number counted from 1 (#2
  // for the second column), after the title if there is one (金额#3). The first 金额 keeps the plain
  // name.
  EXPECT_EQ(FieldNames(*r), (Texts{"金额", "#2", "金额#3", "项目"}));
  EXPECT_EQ(r->detailGrid->columns[0].titleCell.textAlign, report::align::TopCenter);  // one heading row
  EXPECT_EQ(Records(*r), (std::vector<Texts>{{"1", "2", "3", "4"}}));
  const Texts texts = report::PageTexts(report::Generate(*r), 0);
  // The third column's value still prints even though its field was renamed.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "3"), texts.end());
}

// A sheet of nine columns wider than A4 portrait (two of names, seven of
// amounts), one amount column narrower than its widest figure: every heading
// and every figure prints whole, the columns that do not fit continuing on
// the following pages.
TEST(GridPrintReport, AGridWiderThanThePaperIsNeverCut) {
  testing::TempProgramFolder program;
  Texts head, row1, row2;
  for (int c = 1; c <= 9; ++c) {
    head.push_back("栏目" + std::to_string(c));
    // Column 8 holds the long figure 1313737.14 and a short one. Columns 1 and 2 hold names, and
    // the rest hold figures such as 3.01.
    row1.push_back(c == 8 ? "1313737.14" : c <= 2 ? "甲" + std::to_string(c) : std::to_string(c) + ".01");
    row2.push_back(c == 8 ? "0.3" : c <= 2 ? "乙" + std::to_string(c) : std::to_string(c) + ".02");
  }
  std::vector<int> widths(9, 110);
  // Index 7 is column 8, at 45 px, narrower than its widest figure.
  widths[7] = 45;
  auto g = MakeGrid({1, {head, row1, row2}, widths});
  // 990 px is the nine columns of 110 px each as nominal width.
  const auto r = BuildGridPrintReport(Request("报表", "", "", "", "", 1, g.get(), 990));
  const report::Document doc = report::Generate(*r);
  ASSERT_GE(doc.pages.size(), 2u);
  Texts all;
  for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
    for (const std::string& t : report::PageTexts(doc, p)) all.push_back(t);
    for (const report::LaidItem& item : doc.pages[static_cast<std::size_t>(p)].items) {
      // No laid item reaches past the page's right edge, within 1e-6 cm.
      EXPECT_LE(item.x + item.w, doc.pages[static_cast<std::size_t>(p)].widthCm + 1e-6) << item.text;
      if (item.text == "1313737.14") {
        // The figure's box must fit at least ten half-em characters plus 0.1 cm. At 9 pt that is
        // 10 × 9 / 72 × 2.54 / 2 + 0.1, about 1.69 cm, wider than the 45 px column (about 1.19
        // cm).
        EXPECT_GE(item.w, 10 * item.font.sizePt / 72.0 * 2.54 / 2 + 0.1);
      }
    }
  }
  for (const std::string& t : head) EXPECT_NE(std::find(all.begin(), all.end(), t), all.end()) << t;
  for (const std::string& t : row1) EXPECT_NE(std::find(all.begin(), all.end(), t), all.end()) << t;
  // The title prints over every run of columns.
  EXPECT_EQ(std::count(all.begin(), all.end(), "报表"), static_cast<long>(doc.pages.size()));
  // Each sheet's footer counts the sheets.
  const std::string count = std::to_string(doc.pages.size());
  for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
    const Texts texts = report::PageTexts(doc, p);
    const std::string footer = "第" + std::to_string(p + 1) + "页/共" + count + "页";
    EXPECT_NE(std::find(texts.begin(), texts.end(), footer), texts.end()) << footer;
  }
  KeepPdf(*r, program.Path(), "wide_sheet");
}

// 自定打印 of a sheet wider than the paper keeps its row titles: every page
// that continues the rows to the right starts with them again, each title on
// the line of its figures. The title columns are the grid's fixed columns
// that print, or the first printed column when those are hidden (报表管理:
// the row numbers in a hidden column, the titles under 项目).
TEST(GridPrintReport, AWideSheetRepeatsItsRowTitlesOnEveryContinuationPage) {
  struct Case {
    const char* what;
    int fixedColumns;
    int rowNumberWidthPx;
    Texts repeated;
  };
  // The case's width goes to column 0 and its fixed count to the grid. A width of 0 hides the row
  // numbers, so 项目 is repeated. With no fixed columns, the printed column 行次 is repeated.
  const Case cases[] = {
      {"row numbers hidden: the first printed column", 1, 0, {"项目"}},
      {"row numbers printed: the fixed columns", 2, 40, {"行次", "项目"}},
      {"no fixed column: the first printed column", 0, 40, {"行次"}},
  };
  testing::TempProgramFolder program;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texts head = {"行次", "项目"}, cash = {"1", "货币资金"}, due = {"2", "应收账款"};
    for (int k = 1; k <= 8; ++k) {
      head.push_back("栏目" + std::to_string(k));
      cash.push_back("甲" + std::to_string(k));
      due.push_back("乙" + std::to_string(k));
    }
    // Ten columns of 110 px: 行次, 项目 and eight more, with the first width then taken from the case.
    std::vector<int> widths(10, 110);
    widths[0] = c.rowNumberWidthPx;
    auto g = MakeGrid({1, {head, cash, due}, widths});
    g->SetFixedColumns(c.fixedColumns);
    // 1100 is the ten columns' nominal width.
    const auto r = BuildGridPrintReport(Request("资产负债表", "", "", "", "", 1, g.get(), 1100));
    const report::Document doc = report::Generate(*r);
    ASSERT_GE(doc.pages.size(), 2u);
    for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
      SCOPED_TRACE(p);
      const Texts texts = report::PageTexts(doc, p);
      for (const std::string& title : c.repeated) EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << title;
      // The row's title, then the rest of its row on this page.
      const std::string rowTitle = c.repeated.back() == "项目" ? "货币资金" : "1";
      const auto at = std::find(texts.begin(), texts.end(), rowTitle);
      ASSERT_NE(at, texts.end());
      ASSERT_NE(at + 1, texts.end());
      // The text after the row title in the page's text list is either the row's name or a figure
      // of the same row (甲 and its number).
      EXPECT_TRUE(at[1] == "货币资金" || at[1].rfind("甲", 0) == 0) << text::GbkToUtf8(at[1]);
    }
    // Only the hidden-row-number case keeps a PDF.
    if (c.fixedColumns == 1) KeepPdf(*r, program.Path(), "wide_sheet_titles");
  }
}

// The lines of a page: its texts grouped by the line they stand on (the
// same middle height), each line left to right, lines top to bottom.
std::vector<Texts> PageLines(const report::Document& doc, int page) {
  // Each line pairs the middle height of its first item with the items found on it.
  std::vector<std::pair<double, std::vector<const report::LaidItem*>>> lines;
  for (const report::LaidItem& item : doc.pages[static_cast<std::size_t>(page)].items) {
    // Lines, empty texts and any other kinds of item are skipped.
    if (item.kind != report::ItemKind::Text || item.text.empty()) continue;
    const double middle = item.y + item.h / 2;
    auto line =
        std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return std::abs(l.first - middle) < 0.05; });
    // A new line is appended and its iterator is kept, so the item is added to it below.
    if (line == lines.end()) line = lines.insert(lines.end(), {middle, {}});
    line->second.push_back(&item);
  }
  // The lines are ordered by their middle height, and the items within each line by x.
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Texts> out;
  for (auto& [middle, items] : lines) {
    std::sort(items.begin(), items.end(), [](const auto* a, const auto* b) { return a->x < b->x; });
    Texts texts;
    for (const report::LaidItem* item : items) texts.push_back(item->text);
    out.push_back(std::move(texts));
  }
  return out;
}

// A sheet printed on paper narrower than itself: a figure always stands on
// the line of its own row's name (and code), whichever page it lands on,
// never beside another row's name; and every figure is printed. The
// opening-balance sheet has two sides, each with its own names (上年初始化
// → 上年结转数); the trial balance one side with codes and names.
TEST(GridPrintReport, EveryFigurePrintsBesideItsOwnRowsNames) {
  // A sheet to print on narrow paper, with each figure paired to the names that must share its
  // printed line.
  struct Sheet {
    const char* what;
    GridShape shape;
    std::vector<std::pair<std::string, Texts>> figureRows;  // a figure and the names of its row
    const char* margins;
    const char* kept = nullptr;  // the name its pages and PDF are kept under
  };
  // Nine columns, with a 10 px empty column 4 between the two sides. The right side's headings end
  // in a space, so no heading text repeats one of the left side's.
  const GridShape opening{
      1,
      {{"资产类科目", "借方额", "贷方额", "余额", "", "负债权益类科目 ", "借方额 ", "贷方额 ", "余额 "},
       {"现金", "1,001.10", "", "1,001.11", "", "短期借款", "", "2,001.20", "2,001.21"},
       {"库存商品", "1,405.30", "", "1,405.31", "", "实收资本", "", "4,001.40", "4,001.41"},
       {"资产合计", "2,406.40", "", "2,406.42", "", "负债权益合计", "", "6,002.60", "6,002.62"}},
      {180, 100, 100, 100, 10, 180, 100, 100, 100}};
  // Every figure string on the sheet is different, so a figure found on a line identifies its row.
  const std::vector<std::pair<std::string, Texts>> openingFigures = {
      {"1,001.10", {"现金"}},     {"1,001.11", {"现金"}},         {"2,001.20", {"短期借款"}},
      {"2,001.21", {"短期借款"}}, {"1,405.30", {"库存商品"}},     {"1,405.31", {"库存商品"}},
      {"4,001.40", {"实收资本"}}, {"4,001.41", {"实收资本"}},     {"2,406.40", {"资产合计"}},
      {"2,406.42", {"资产合计"}}, {"6,002.60", {"负债权益合计"}}, {"6,002.62", {"负债权益合计"}}};
  const GridShape trial{
      1,
      {{"科目代码", "科目名称", "期初借方", "期初贷方", "本期借方", "本期贷方", "期末借方", "期末贷方"},
       {"1001", "现金", "10.01", "", "20.01", "30.01", "0.01", ""},
       {"2001", "短期借款", "", "10.02", "20.02", "30.02", "", "20.02"}},
      {70, 120, 110, 110, 110, 110, 110, 110}};
  const std::vector<std::pair<std::string, Texts>> trialFigures = {
      {"10.01", {"1001", "现金"}},    {"20.01", {"1001", "现金"}},     {"30.01", {"1001", "现金"}},
      {"0.01", {"1001", "现金"}},     {"10.02", {"2001", "短期借款"}}, {"20.02", {"2001", "短期借款"}},
      {"30.02", {"2001", "短期借款"}}};
  // The margin lists follow the order the page-setup test shows: left, right, top and bottom in
  // millimetres (20 gives 2.0 cm), then the seventh item for orientation (1 landscape, 0
  // portrait), then the paper name, width and height in cm. Only the first sheet keeps a PDF and a
  // golden text file.
  const Sheet sheets[] = {
      {"opening balances, 15 x 20 cm landscape", opening, openingFigures, "20,20,15,15,8,5,1,自定义,15.0,20.0",
       "opening_balances_narrow"},
      {"opening balances, 12 x 20 cm portrait", opening, openingFigures, "20,20,15,15,8,5,0,自定义,12.0,20.0"},
      {"trial balance, 12 x 20 cm portrait", trial, trialFigures, "20,20,15,15,8,5,0,自定义,12.0,20.0"},
  };
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.what);
    // Each sheet overwrites the same key, so each build reads its own list.
    ASSERT_TRUE(ini::WriteIniString(ini, "上年总账余额", "边距文本", sheet.margins));
    auto g = MakeGrid(sheet.shape);
    const auto r = BuildGridPrintReport(
        Request("上年结转数", "", "2025年12月", "", "核算单位：示例公司", 2, g.get(), 1000, ini, "上年总账余额"));
    const report::Document doc = report::Generate(*r);
    // The 1000 px sheet does not fit the narrow paper, so at least two pages must result.
    ASSERT_GE(doc.pages.size(), 2u);
    std::set<std::string> names;
    // Every row name of the sheet. A line holding a figure may show only the names of that
    // figure's own row.
    for (const auto& [figure, rowNames] : sheet.figureRows) names.insert(rowNames.begin(), rowNames.end());
    std::set<std::string> printed;
    std::string pages;
    for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
      // The page dump is kept in UTF-8 for failure messages and for the golden file.
      pages += text::GbkToUtf8("[第" + std::to_string(p + 1) + "页]") + "\n";
      for (const Texts& line : PageLines(doc, p)) {
        std::string shown;
        for (const std::string& t : line) shown += (shown.empty() ? "" : " | ") + text::GbkToUtf8(t);
        pages += shown + "\n";
        for (const auto& [figure, rowNames] : sheet.figureRows) {
          // Only lines holding this figure are checked.
          if (std::find(line.begin(), line.end(), figure) == line.end()) continue;
          printed.insert(figure);
          for (const std::string& name : rowNames)
            EXPECT_NE(std::find(line.begin(), line.end(), name), line.end())
                << "page " << p + 1 << ": " << shown << " lacks " << text::GbkToUtf8(name);
          // Any other row's name on the figure's line fails the test.
          for (const std::string& other : names) {
            if (std::find(rowNames.begin(), rowNames.end(), other) != rowNames.end()) continue;
            EXPECT_EQ(std::find(line.begin(), line.end(), other), line.end())
                << "page " << p + 1 << ": " << shown << " names " << text::GbkToUtf8(other);
          }
        }
      }
    }
    // Every figure was printed somewhere; on failure the whole page dump is shown.
    EXPECT_EQ(printed.size(), sheet.figureRows.size()) << pages;
    if (sheet.kept) {
      KeepPdf(*r, program.Path(), sheet.kept);
      // The dump is compared with the stored golden text only for the kept sheet.
      testing::ExpectGolden(std::string(sheet.kept) + "_pages.txt", pages);
    }
  }
}

// A title longer than the paper is wide (上年初始化's 上年结转数 on 12 cm
// paper) prints whole inside the page, its letters shrinking to the page's
// width; the heading texts under it stay inside the page, side by side.
TEST(GridPrintReport, ATitleLongerThanThePaperIsWidePrintsWholeInsideThePage) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  // 12 cm paper with 2.0 cm left and right margins leaves 8 cm of printable width.
  ASSERT_TRUE(ini::WriteIniString(ini, "上年总账余额", "边距文本", "20,20,15,15,8,5,0,自定义,12.0,20.0"));
  auto g = MakeGrid({1, {{"资产类科目", "借方额"}, {"现金", "1,001.10"}}, {180, 100}});
  const std::string title = "上年总账科目余额结转表--上年初始化";
  const auto r = BuildGridPrintReport(
      Request(title, "", "结转年度：2025年12月", "", "核算单位：示例公司", 2, g.get(), 1000, ini, "上年总账余额"));
  const report::Document doc = report::Generate(*r);
  ASSERT_FALSE(doc.pages.empty());
  const report::LaidPage& page = doc.pages[0];
  const report::LaidItem* laid = nullptr;
  for (const report::LaidItem& item : page.items) {
    if (item.kind == report::ItemKind::Text && item.text == title) laid = &item;
  }
  ASSERT_NE(laid, nullptr);
  EXPECT_GE(laid->x, -1e-6);
  EXPECT_LE(laid->x + laid->w, page.widthCm + 1e-6);
  // At 18 pt, the title size the TitlesAndHeadingTexts test checks, this is 17 × 18 / 72 × 2.54,
  // about 10.8 cm, more than the 8 cm available.
  const double oneLineCm = 17 * laid->font.sizePt / 72.0 * 2.54;  // 17 characters an em wide
  // The title passes if it is set to shrink or if its box holds the whole line.
  EXPECT_TRUE(laid->shrinkToFit || oneLineCm <= laid->w) << "the title is cut at " << laid->w << " cm";
  std::vector<const report::LaidItem*> headings;
  for (const report::LaidItem& item : page.items) {
    if (item.text == "结转年度：2025年12月" || item.text == "核算单位：示例公司") headings.push_back(&item);
  }
  ASSERT_EQ(headings.size(), 2u);
  for (const report::LaidItem* heading : headings) {
    EXPECT_GE(heading->x, -1e-6) << text::GbkToUtf8(heading->text);
    EXPECT_LE(heading->x + heading->w, page.widthCm + 1e-6) << text::GbkToUtf8(heading->text);
    EXPECT_TRUE(heading->shrinkToFit);
  }
  // The smaller right edge must not pass the larger left edge, whichever heading lies to the left.
  EXPECT_LE(std::min(headings[0]->x + headings[0]->w, headings[1]->x + headings[1]->w),
            std::max(headings[0]->x, headings[1]->x) + 1e-6)
      << "the heading texts overlap";
  KeepPdf(*r, program.Path(), "opening_balances_title_12cm");
}

// Margins that leave the paper no room to print on (a setting kept from
// before) are refused with a message, and no preview of blank sheets opens.
TEST(GridPrintWindow, MarginsWiderThanThePaperAreRefused) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  // 80 mm on each side is 16 cm of margins on paper 15 cm wide.
  ASSERT_TRUE(ini::WriteIniString(ini, "上年总账余额", "边距文本", "80,80,15,15,8,5,0,自定义,15.0,20.0"));
  grid::Grid sheet;
  FillGrid(sheet, {1, {{"科目", "金额"}, {"现金", "1.00"}}, {120, 90}});
  sheet.SetGeometry(0, 0, 210, 100);
  // The script answers the next message box with IDOK and records the question it was asked.
  win::ModalScript script;
  script.Reply(win::IDOK);
  OpenGridPrintWindow("上年结转数", "", "", "", "", 1, sheet, 0, ini, "上年总账余额");
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "页边距超出纸张，没有可打印的区域，请在打印设置中改小页边距");
  // No preview window was recorded after the refusal.
  EXPECT_FALSE(LastGridPrintPreview());
}

// A title merged over some columns of a data row (报表管理's sheets), or
// over several rows too, prints whole, once in one box over the printed
// columns and the rows it covers on each page, with no column or row line
// through it; a merge crossing a page break prints again over the columns
// that continue on the next page.
TEST(GridPrintReport, AMergedTitlePrintsAcrossTheColumnsAndRowsItCovers) {
  struct Case {
    const char* what;
    // left and right are the first and last merged columns, and rows is how many rows the merge
    // covers.
    int columns, widthPx, left, right, rows;
  };
  const Case cases[] = {
      {"across every column of a page", 5, 80, 0, 4, 1},
      {"over the middle columns", 6, 80, 2, 4, 1},
      {"across a sheet wider than the paper", 9, 110, 0, 8, 1},
      {"over three rows and the middle columns", 6, 80, 2, 4, 3},
      {"over two rows of one column", 5, 80, 1, 1, 2},
      {"over two rows of a sheet wider than the paper", 9, 110, 0, 8, 2},
  };
  testing::TempProgramFolder program;
  const std::string title = "二〇二四年度资产负债表（单位：元）";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texts head, data;
    std::vector<Texts> sheet;
    for (int k = 1; k <= c.columns; ++k) {
      head.push_back("栏" + std::to_string(k));
      data.push_back("甲" + std::to_string(k));
    }
    sheet.push_back(head);
    for (int r = 0; r < c.rows; ++r) {
      Texts row(static_cast<std::size_t>(c.columns));
      // The title goes in the first merged row at the merge's left column; every other cell of the
      // merged rows is empty.
      if (r == 0) row[static_cast<std::size_t>(c.left)] = title;
      sheet.push_back(row);
    }
    sheet.push_back(data);
    auto g = MakeGrid({1, sheet, std::vector<int>(static_cast<std::size_t>(c.columns), c.widthPx)});
    // The merge covers grid rows 1 to rows, the first data rows below the heading row. They become
    // records 0 to rows - 1, which the loop over doc.rows below relies on.
    ASSERT_TRUE(g->Merge({1, c.left, c.rows, c.right}));
    const auto r = BuildGridPrintReport(Request("报表", "", "", "", "", 1, g.get(), c.columns * c.widthPx));
    const report::Document doc = report::Generate(*r);
    int printedOnPages = 0;
    for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
      const report::LaidPage& page = doc.pages[static_cast<std::size_t>(p)];
      double from = 1e9, to = -1e9;  // the covered columns' headings on this page
      std::vector<const report::LaidItem*> titles;
      for (const report::LaidItem& item : page.items) {
        for (int k = c.left; k <= c.right; ++k) {
          if (item.text == head[static_cast<std::size_t>(k)]) {
            from = std::min(from, item.x);
            to = std::max(to, item.x + item.w);
          }
        }
        if (item.kind == report::ItemKind::Text && item.text.find("资产负债表") != std::string::npos) {
          titles.push_back(&item);
        }
      }
      // When no heading of the covered columns lies on this page, the title must not print there
      // either.
      if (to < from) {
        EXPECT_TRUE(titles.empty());
        continue;
      }
      ASSERT_EQ(titles.size(), 1u);
      const report::LaidItem& t = *titles.front();
      ++printedOnPages;
      EXPECT_EQ(t.text, title);
      // The title box spans exactly from the first covered heading's left edge to the last one's
      // right edge.
      EXPECT_NEAR(t.x, from, 1e-6);
      EXPECT_NEAR(t.x + t.w, to, 1e-6);
      // The box reaches from the top of the merge's first record to the
      // bottom of its last.
      double top = 1e9, bottom = -1e9;
      // Laid rows for records 0 to rows - 1 on this page give the top and bottom the title box
      // must reach.
      for (const report::LaidRow& row : doc.rows) {
        if (row.page != p || row.record < 0 || row.record >= c.rows) continue;
        top = std::min(top, row.y);
        bottom = std::max(bottom, row.y + row.h);
      }
      EXPECT_NEAR(t.y, top, 1e-6);
      EXPECT_NEAR(t.y + t.h, bottom, 1e-6);
      for (const report::LaidItem& line : page.items) {
        if (line.kind != report::ItemKind::Line) continue;
        // A vertical line fails if it lies strictly inside the title box horizontally and overlaps
        // its height; the across test mirrors this for horizontal lines.
        const bool down = line.w == 0 && line.x > from + 1e-6 && line.x < to - 1e-6 &&
                          line.y < t.y + t.h - 1e-6 && line.y + line.h > t.y + 1e-6;
        const bool across = line.h == 0 && line.y > t.y + 1e-6 && line.y < t.y + t.h - 1e-6 &&
                            line.x < to - 1e-6 && line.x + line.w > from + 1e-6;
        EXPECT_FALSE(down) << line.x;
        EXPECT_FALSE(across) << line.y;
      }
    }
    // Nine columns of 110 px take more than one page, so the title must print at least twice.
    EXPECT_GE(printedOnPages, c.columns == 9 ? 2 : 1);
    // The other cells of the sheet still print in their columns.
    const Texts first = report::PageTexts(doc, 0);
    EXPECT_NE(std::find(first.begin(), first.end(), "甲1"), first.end());
    // Only the wide two-row case keeps a PDF.
    if (c.columns == 9 && c.rows == 2) KeepPdf(*r, program.Path(), "merged_title");
  }
}

TEST(GridPrintReport, TitlesAndHeadingTexts) {
  auto g = MakeGrid({1, {{"科目", "余额"}, {"现金", "10"}}});
  // 600 px is 6.25 inches at 96 pixels per inch, which is 15.875 cm.
  const double gridCm = report::PixelsToCm(600);  // 15.875 cm
  struct Case {
    const char* what;
    const char* left;
    const char* centre;
    const char* right;
    double boxWidth;  // 0: no heading band
  };
  const Case cases[] = {
      {"only a right text", "", "", "2024年3月", 15},
      {"left and right", "核算单位：示例 公司", "", "单位：元", 7},
      {"left and centre", "甲", "乙", "", 7},
      {"centre and right", "", "乙", "丙", 7},
      {"all three", "甲", "乙", "丙", 17.0 / 3},  // a third of the page, not 6 of the grid's 15.875 cm
      {"none", "", "", "", 0},
  };
  for (const Case& c : cases) {
    // The title's spaces are removed when it is printed.
    const auto r = BuildGridPrintReport(Request("科目 余额 表", "", c.left, c.centre, c.right, 1, g.get(), 600));
    // The heading band exists only when at least one of the three texts is non-empty.
    const std::size_t bands = c.boxWidth > 0 ? 2 : 1;
    ASSERT_EQ(r->reportHeaders.size(), bands) << c.what;
    const report::Section& titleBand = r->reportHeaders[0];
    EXPECT_NEAR(titleBand.heightCm, 1.0, 1e-9);
    EXPECT_TRUE(titleBand.repeatOnPage);
    ASSERT_EQ(titleBand.boxes.size(), 1u);
    const report::Box& title = titleBand.boxes[0];
    EXPECT_EQ(title.text, "科目余额表");
    EXPECT_EQ(title.textAlign, report::align::MiddleCenter);
    EXPECT_EQ(title.font.sizePt, 18);
    EXPECT_TRUE(title.font.bold.value_or(false));
    EXPECT_EQ(title.dock, report::Dock::Bottom);
    // The title box is 15 cm wide even though the grid is 15.875 cm wide.
    EXPECT_NEAR(title.widthCm, 15, 1e-9);
    if (bands == 1) continue;
    const report::Section& headings = r->reportHeaders[1];
    // All three boxes are present even when some of their texts are empty.
    ASSERT_EQ(headings.boxes.size(), 3u) << c.what;
    const struct {
      const char* text;
      int align;
      report::Dock dock;
    } expected[] = {{c.left, report::align::MiddleLeft, report::Dock::Left},
                    {c.centre, report::align::MiddleCenter, report::Dock::None},
                    {c.right, report::align::MiddleRight, report::Dock::Right}};
    for (int i = 0; i < 3; ++i) {
      const report::Box& box = headings.boxes[i];
      // Heading texts lose their spaces too, as in 示例 公司.
      EXPECT_EQ(box.text, text::RemoveSpaces(expected[i].text)) << c.what;
      EXPECT_EQ(box.textAlign, expected[i].align) << c.what;
      EXPECT_EQ(box.dock, expected[i].dock) << c.what;
      EXPECT_NEAR(box.widthCm, c.boxWidth, 1e-9) << c.what;
      EXPECT_EQ(box.font.sizePt, 14);
      EXPECT_FALSE(box.font.bold.value_or(true));
    }
  }
  EXPECT_NEAR(gridCm, 15.875, 1e-9);

  // A subtitle: the title sits at the bottom of its band, the subtitle at
  // the top of its own.
  const auto r = BuildGridPrintReport(Request("工资表", "二〇二四年 三月", "", "", "", 1, g.get(), 600));
  ASSERT_EQ(r->reportHeaders.size(), 2u);
  EXPECT_EQ(r->reportHeaders[0].boxes[0].textAlign, report::align::BottomCenter);
  const report::Box& subtitle = r->reportHeaders[1].boxes[0];
  EXPECT_EQ(subtitle.text, "二〇二四年三月");
  EXPECT_EQ(subtitle.textAlign, report::align::TopCenter);
  EXPECT_EQ(subtitle.font.sizePt, 14);
  EXPECT_TRUE(subtitle.font.bold.value_or(false));

  // The page-number footer.
  ASSERT_TRUE(r->pageFooter);
  EXPECT_NEAR(r->pageFooter->heightCm, 0.5, 1e-9);
  ASSERT_EQ(r->pageFooter->boxes.size(), 1u);
  const report::Box& pageNumber = r->pageFooter->boxes[0];
  EXPECT_EQ(pageNumber.kind, report::BoxKind::Memo);
  EXPECT_EQ(pageNumber.text, PageNumberText);
  EXPECT_NEAR(pageNumber.widthCm, 5.0, 1e-9);
  EXPECT_NEAR(pageNumber.heightCm, 5.0, 1e-9);  // item 6 of the default list
  EXPECT_EQ(pageNumber.font.sizePt, 10);
  EXPECT_EQ(r->title, GridPrintJobTitle);
}

TEST(GridPrintReport, PageSetupFromTheStoredListOrTheDefaults) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  auto g = MakeGrid({1, {{"科目", "余额"}, {"现金", "10"}}});
  struct Case {
    const char* what;
    const char* stored;  // nullptr: nothing stored
    std::string iniPath;
    int pageOption;
    double left, right, top, bottom;
    int orientation;
    double sheetWidth, sheetHeight;
  };
  // With nothing stored, the margins are 2.0, 2.0, 1.5 and 1.5 cm on A4, and pageOption 2 turns it
  // to landscape. A stored list overrides this: its seventh item sets the orientation (自定义 with 0
  // is portrait under pageOption 2). A named B5 with blank sizes gets 17.6 by 25.0, and a list of
  // four margins keeps A4 portrait.
  const Case cases[] = {
      {"no INI path (payroll)", nullptr, "", 2, 2.0, 2.0, 1.5, 1.5, 2, 29.7, 21.0},
      {"no INI path, portrait", nullptr, "", 1, 2.0, 2.0, 1.5, 1.5, 1, 21.0, 29.7},
      {"nothing stored", nullptr, ini, 1, 2.0, 2.0, 1.5, 1.5, 1, 21.0, 29.7},
      {"自定义 15.0 x 20.0", "10,10,10,10,8,5,0,自定义,15.0,20.0", ini, 2, 1.0, 1.0, 1.0, 1.0, 1, 15.0, 20.0},
      {"A4 横向", "25,15,12,8,8,5,1,A4,21.0,29.7", ini, 1, 2.5, 1.5, 1.2, 0.8, 2, 29.7, 21.0},
      {"B5 named", "20,20,15,15,8,5,0,B5,,", ini, 2, 2.0, 2.0, 1.5, 1.5, 1, 17.6, 25.0},
      {"four margins only", "30,30,20,20", ini, 2, 3.0, 3.0, 2.0, 2.0, 1, 21.0, 29.7},
  };
  for (const Case& c : cases) {
    // The section is deleted first, so no case reads an earlier case's list.
    ini::DeleteIniSection(ini, "科目表");
    if (c.stored) {
      ASSERT_TRUE(ini::WriteIniString(ini, "科目表", "边距文本", c.stored));
    }
    const auto r = BuildGridPrintReport(Request("科目表", "", "", "", "", c.pageOption, g.get(), 300, c.iniPath, "科目表"));
    const report::Printer& p = r->printer;
    EXPECT_NEAR(p.leftMarginCm, c.left, 1e-9) << c.what;
    EXPECT_NEAR(p.rightMarginCm, c.right, 1e-9) << c.what;
    EXPECT_NEAR(p.topMarginCm, c.top, 1e-9) << c.what;
    EXPECT_NEAR(p.bottomMarginCm, c.bottom, 1e-9) << c.what;
    EXPECT_EQ(p.orientation, c.orientation) << c.what;
    EXPECT_NEAR(p.SheetWidthCm(), c.sheetWidth, 1e-9) << c.what;
    EXPECT_NEAR(p.SheetHeightCm(), c.sheetHeight, 1e-9) << c.what;
  }
  // The section still holds the last case's four-margin list, which gives paper code 0; the 自定义
  // list written next gives 256.
  EXPECT_EQ(BuildGridPrintReport(Request("t", "", "", "", "", 1, g.get(), 300, ini, "科目表"))->printer.paperSizeCode, 0);
  ASSERT_TRUE(ini::WriteIniString(ini, "科目表", "边距文本", "10,10,10,10,8,5,0,自定义,15.0,20.0"));
  EXPECT_EQ(BuildGridPrintReport(Request("t", "", "", "", "", 1, g.get(), 300, ini, "科目表"))->printer.paperSizeCode,
            256);
}

TEST(GridPrintReport, AnEmptyGridPrintsTitlesAndHeadingsWithoutRows) {
  // A grid with only its heading row yields its column titles and no records.
  auto g = MakeGrid({1, {{"科目", "余额"}}});
  const auto r = BuildGridPrintReport(Request("科目表", "", "左", "", "", 1, g.get(), 300));
  EXPECT_EQ(ColumnTitles(*r), (Texts{"科目", "余额"}));
  EXPECT_TRUE(Records(*r).empty());
  // Without a grid there are no columns, yet one page still prints the titles.
  const auto none = BuildGridPrintReport(Request("科目表", "", "", "", "", 1, nullptr, 300));
  EXPECT_TRUE(none->detailGrid->columns.empty());
  EXPECT_EQ(report::Generate(*none).pages.size(), 1u);
}

// The examples as printed, for a look: the payroll grid with its group and
// heading texts on A4, and a grid with only a right heading text on a page
// of its own size.
TEST(GridPrintWindow, OpensThePreviewAndKeepsTheReportUntilTheNextPrint) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  ASSERT_TRUE(ini::WriteIniString(ini, "往来汇总", "边距文本", "10,10,10,10,8,5,0,自定义,15.0,20.0"));

  grid::Grid payroll;
  FillGrid(payroll, PayrollGrid());
  payroll.SetGeometry(0, 0, 600, 200);
  // No INI path with pageOption 2 gives landscape A4, the orientation 2 checked below.
  OpenGridPrintWindow("工资 发放 表", "二〇二四年三月", "核算单位：示例公司", "", "单位：元", 2, payroll, 0, "", "");
  // The window keeps shared ownership of the latest report, which this call returns.
  std::shared_ptr<report::Report> first = LastGridPrintReport();
  ASSERT_TRUE(first);
  EXPECT_EQ(ColumnTitles(*first), (Texts{"序号", "姓名", "基本工资", "奖金", "扣款"}));
  EXPECT_EQ(first->reportHeaders[0].boxes[0].text, "工资发放表");
  EXPECT_EQ(first->printer.orientation, 2);
  EXPECT_EQ(first->printer.paperName, "A4");
  const win::Hwnd preview = LastGridPrintPreview();
  ASSERT_TRUE(preview);
  EXPECT_TRUE(win::IsWindowVisible(preview));
  KeepPdf(*first, program.Path(), "grid-print-window-a4");

  grid::Grid balances;
  FillGrid(balances, {1, {{"单位", "借方", "贷方"}, {"甲公司", "1,200.00", ""}, {"乙公司", "", "300.00"}}, {120, 90, 90}});
  balances.SetGeometry(0, 0, 300, 200);
  // The weak pointer lets the test see whether the first report is freed once the next print
  // starts.
  std::weak_ptr<report::Report> released = first;
  first.reset();
  OpenGridPrintWindow("往来 汇总", "", "", "", "2024年3月", 1, balances, 0, ini, "往来汇总");
  // Once the test has dropped its own share, opening the next print frees the first report.
  EXPECT_TRUE(released.expired());
  const std::shared_ptr<report::Report> second = LastGridPrintReport();
  EXPECT_EQ(ColumnTitles(*second), (Texts{"单位", "借方", "贷方"}));
  EXPECT_NEAR(second->printer.SheetWidthCm(), 15.0, 1e-9);
  EXPECT_NEAR(second->printer.SheetHeightCm(), 20.0, 1e-9);
  // The third box of the heading band holds the right text.
  const report::Box& right = second->reportHeaders[1].boxes[2];
  EXPECT_EQ(right.text, "2024年3月");
  EXPECT_NEAR(right.widthCm, 7, 1e-9);  // the whole grid: 300 px = 7.9 cm
  // The preview of the first print stays open on its own.
  EXPECT_TRUE(win::IsWindow(preview));
  KeepPdf(*second, program.Path(), "grid-print-window-custom");
  // Both previews are destroyed, so no window outlives the test.
  win::DestroyWindow(preview);
  win::DestroyWindow(LastGridPrintPreview());
}

TEST(PreviewGridPrint, SettingsFromTheObjectOrTheDefaults) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  grid::Grid units;
  FillGrid(units, {1, {{"单位代码", "单位名称"}, {"1001", "示例公司"}}, {80, 160}});
  {
    win::ModalScript script;
    // The modal form that PreviewGridPrint opens is answered as accepted.
    script.Reply(win::DialogAccepted);
    PreviewGridPrint(units, "核算单位汇总表", "", "");
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::ModalForm);
  }
  const grid::PrintSettings& print = units.Print();
  EXPECT_EQ(print.title, "核算单位汇总表");
  EXPECT_EQ(print.titleFontName, "黑体");
  EXPECT_EQ(print.titleFontSizePt, 24);
  // With no INI path given, these seven numbers are the defaults written into the grid's print
  // settings.
  EXPECT_EQ(print.pageSetup, (std::array<int, 7>{80, 30, 80, 20, 60, 60, 30}));
  EXPECT_EQ(print.fitMode, 2);
  EXPECT_EQ(print.repeatFixedRows, 1);

  ASSERT_TRUE(ini::WriteIniString(ini, "报表", "边距文本", "100,50,90,40"));
  // The title item gives the title, with its spaces removed, then the font name and size; the
  // fourth item is not used.
  ASSERT_TRUE(ini::WriteIniString(ini, "报表", "标题二项", "资产 负债表,宋体,20,多余"));
  ApplyGridPreviewSettings(units, "核算单位汇总表", ini, "报表");
  EXPECT_EQ(units.Print().title, "资产负债表");
  EXPECT_EQ(units.Print().titleFontName, "宋体");
  EXPECT_EQ(units.Print().titleFontSizePt, 20);
  // A list of four margins sets the first four numbers and leaves the other three at 0, not at the
  // defaults 60, 60, 30.
  EXPECT_EQ(units.Print().pageSetup, (std::array<int, 7>{100, 50, 90, 40, 0, 0, 0}));
  EXPECT_TRUE(units.PrintToPdf(fs::JoinPath(OutputFolder(program.Path()), "grid-preview.pdf")).ok);
}

}  // namespace
}  // namespace yj::shell
