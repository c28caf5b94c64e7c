// The report of a grid print, built in code.
#include "shell/printing/grid_print_report.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <set>
#include <utility>

#include "platform/grid/grid_model.h"
#include "platform/report/property_ids.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/printing/grid_print_headings.h"
#include "shell/printing/print_settings.h"

namespace yj::shell {

namespace {

using report::ObjectRef;

// Sets a property by the engine's id; every id and value used here is one
// the engine takes, so a refusal is a programming error.
void Set(const ObjectRef& object, int id, std::string_view value) {
  [[maybe_unused]] const report::PropertyResult result = report::SetPropertyById(object, id, value);
  assert(result.ok);
}

void SetNumber(const ObjectRef& object, int id, double value) { Set(object, id, text::NumberToText(value)); }

double ItemNumber(const std::vector<std::string>& items, std::size_t index) {
  return index < items.size() ? text::TextToNumber(items[index]) : 0.0;
}

report::DetailGrid& InsertDetailGrid(report::Report& report) {
  const bool had = report.detailGrid.has_value();
  report::DetailGrid& grid = report.EnsureDetailGrid();
  if (!had) {
    Set(&grid.title, 164, "2");
    Set(&grid, 16, "3");
  }
  return grid;
}

// A name not yet in `used`: `wanted`, else `wanted` + "#" + number.
std::string UniqueName(std::set<std::string>& used, const std::string& wanted, int number) {
  std::string name = wanted;
  if (name.empty() || used.count(name)) name = wanted + "#" + text::IntToText(number);
  while (used.count(name)) name += "#";
  used.insert(name);
  return name;
}

// Content alignment from the grid's: 1 left, 2 centre, 3 right.
int ContentAlignment(int gridAlign) {
  switch (gridAlign) {
    case 1: return report::align::MiddleLeft;
    case 3: return report::align::MiddleRight;
    default: return report::align::MiddleCenter;
  }
}

// The row whose alignment a column prints with: row 2, or the first data row
// when the grid has no row 2.
int AlignmentRow(const grid::GridModel& grid) {
  return grid.Rows() > 2 ? 2 : GridFirstDataRow(grid);
}

// A merged range of the data rows (a report's title over its columns, a
// caption over several rows) prints its text once in one box over the
// printed columns and the rows it covers, as the grid shows it, instead of
// inside its first cell.
void AddMergedSpans(report::DetailGrid& detail, const grid::GridModel& grid, const std::vector<int>& printed) {
  const int firstDataRow = GridFirstDataRow(grid);
  for (const grid::CellRange& merged : grid.Merges()) {
    if (merged.top < firstDataRow) continue;
    std::size_t first = printed.size(), last = 0;
    for (std::size_t k = 0; k < printed.size(); ++k) {
      if (printed[k] < merged.left || printed[k] > merged.right) continue;
      first = std::min(first, k);
      last = k;
    }
    if (first >= printed.size()) continue;  // no printed column
    const int lastRow = std::min(merged.bottom, grid.Rows() - 1);
    if (last == first && lastRow <= merged.top) continue;  // one printed cell
    detail.spans.push_back({merged.top - firstDataRow, first, last,
                            ContentAlignment(grid.Alignment(merged.top, merged.left)), lastRow - firstDataRow});
  }
}

// An amount as a grid shows one: digits with a sign, a decimal point or
// thousands separators, and at least one point or separator (a code, a
// date's day or a voucher number has neither).
bool IsAmountText(const std::string& shown) {
  bool digit = false, mark = false;
  for (const char ch : shown) {
    if (ch >= '0' && ch <= '9')
      digit = true;
    else if (ch == '.' || ch == ',')
      mark = true;
    else if (ch != '-' && ch != '+' && ch != ' ')
      return false;
  }
  return digit && mark;
}

enum class ColumnRole { Empty, Title, Amount };

// What a column holds in its data rows, passing over cells merged across
// columns (a caption over the sheet): an amount anywhere makes it a figure
// column; other texts make it a title column.
ColumnRole RoleOfColumn(const grid::GridModel& grid, int column) {
  ColumnRole role = ColumnRole::Empty;
  for (int row = GridFirstDataRow(grid); row < grid.Rows(); ++row) {
    const bool spread = std::any_of(grid.Merges().begin(), grid.Merges().end(), [&](const grid::CellRange& m) {
      return m.left < m.right && m.top <= row && row <= m.bottom && m.left <= column && column <= m.right;
    });
    if (spread) continue;
    const std::string shown = text::RemoveSpaces(grid.CellText(row, column));
    if (shown.empty()) continue;
    if (IsAmountText(shown)) return ColumnRole::Amount;
    role = ColumnRole::Title;
  }
  return role;
}

}  // namespace

std::vector<report::DetailGrid::TitleBlock> GridRowTitleBlocks(const grid::GridModel& grid,
                                                               const std::vector<int>& printed) {
  std::vector<report::DetailGrid::TitleBlock> blocks;
  bool figures = false;  // the current block has figure columns
  bool leading = false;  // still in the current block's leading title columns
  for (std::size_t k = 0; k < printed.size(); ++k) {
    const ColumnRole role = RoleOfColumn(grid, printed[k]);
    if (k == 0 || (role == ColumnRole::Title && figures)) {
      blocks.push_back({k, 0});
      figures = false;
      leading = true;
    }
    if (leading && role == ColumnRole::Title)
      ++blocks.back().titles;
    else
      leading = false;
    if (role == ColumnRole::Amount) figures = true;
  }
  // A sheet without figures (a list of names and codes) is told apart by
  // its first column.
  if (blocks.size() == 1 && !figures) blocks.front().titles = std::min<std::size_t>(1, printed.size());
  return blocks;
}

std::vector<std::string> GridPrintMarginItems(std::string_view iniPath, std::string_view section) {
  return FitItemCount(ReadMarginItems(iniPath, section, TableMarginDefault), MarginItemCount);
}

void ApplyReportPageSetup(report::Report& report, const std::vector<std::string>& margins, int pageOption,
                          std::string_view iniPath, std::string_view section) {
  report::Printer* printer = &report.printer;
  SetNumber(printer, 11, ItemNumber(margins, margin_item::Left) / 10);
  SetNumber(printer, 12, ItemNumber(margins, margin_item::Right) / 10);
  SetNumber(printer, 13, ItemNumber(margins, margin_item::Top) / 10);
  SetNumber(printer, 14, ItemNumber(margins, margin_item::Bottom) / 10);
  const std::string paper = margin_item::Paper < margins.size() ? margins[margin_item::Paper] : std::string();
  if (MarginTextStored(iniPath, section)) {
    SetNumber(printer, 17, std::trunc(ItemNumber(margins, margin_item::Orientation)) + 1);
    if (paper == CustomPaperName) {
      Set(printer, 18, "256");
      SetNumber(printer, 15, ItemNumber(margins, margin_item::PaperWidth));
      SetNumber(printer, 16, ItemNumber(margins, margin_item::PaperHeight));
    } else {
      Set(printer, 20, paper);
    }
    return;
  }
  Set(printer, 20, paper);
  SetNumber(printer, 17, pageOption);
  SetNumber(printer, 15, ItemNumber(margins, margin_item::PaperWidth));
  SetNumber(printer, 16, ItemNumber(margins, margin_item::PaperHeight));
}

report::Box& AddReportTextBox(report::Report& report, std::size_t& band, const ReportTextBox& wanted) {
  if (wanted.newBand) {
    InsertDetailGrid(report);
    report.AddReportHeader();
    band = report.reportHeaders.size() - 1;
  }
  assert(band < report.reportHeaders.size());
  report::Section& section = report.reportHeaders[band];
  SetNumber(&section, 4, wanted.bandHeightCm);
  Set(&section, 107, "1");
  report::Box& box = section.AddBox(report::BoxKind::Static);
  SetNumber(&box, 106, wanted.textAlign);
  SetNumber(&box, 11, wanted.heightCm);
  SetNumber(&box, 14, wanted.anchor);
  SetNumber(&box, 13, wanted.dock);
  SetNumber(&box, 10, wanted.widthCm);
  Set(&box, 105, "1");
  SetNumber(&box.font, 4, wanted.pointSize);
  Set(&box.font, 7, wanted.bold ? "1" : "0");
  Set(&box, 200, text::RemoveSpaces(wanted.text));
  return box;
}

void BuildReportTitles(report::Report& report, const GridPrintRequest& request, double gridWidthCm,
                       std::string_view footerDistance) {
  const double wholeWidth = std::trunc(gridWidthCm);
  std::size_t band = 0;
  ReportTextBox title;
  title.widthCm = wholeWidth;
  title.pointSize = 18;
  title.textAlign = report::align::MiddleCenter;
  title.dock = 4;
  title.bold = true;
  title.text = request.title;
  // The title and subtitle take the width of the page: on paper narrower
  // than they are long, their letters shrink, so they print whole.
  report::Box& titleBox = AddReportTextBox(report, band, title);
  titleBox.shrinkToFit = true;

  if (!request.subtitle.empty()) {
    SetNumber(&titleBox, 106, report::align::BottomCenter);
    ReportTextBox subtitle = title;
    subtitle.pointSize = 14;
    subtitle.textAlign = report::align::TopCenter;
    subtitle.text = request.subtitle;
    AddReportTextBox(report, band, subtitle).shrinkToFit = true;
  }

  const int texts = !text::RemoveSpaces(request.leftText).empty() + !text::RemoveSpaces(request.centreText).empty() +
                    !text::RemoveSpaces(request.rightText).empty();
  if (texts > 0) {
    // Each heading text takes its share of the grid's width, never more than
    // its share of the page, so on narrow paper they stand apart, shrinking
    // where they are longer.
    const report::Printer& page = report.printer;
    const double pageCm = page.SheetWidthCm() - page.leftMarginCm - page.rightMarginCm;
    const double width = std::min(std::trunc(texts == 1   ? gridWidthCm
                                             : texts == 2 ? gridWidthCm / 2
                                                          : gridWidthCm / 2.5),
                                  pageCm / texts);
    ReportTextBox heading;
    heading.widthCm = width;
    heading.pointSize = 14;
    heading.bold = false;
    heading.textAlign = report::align::MiddleLeft;
    heading.dock = 1;
    heading.text = request.leftText;
    AddReportTextBox(report, band, heading).shrinkToFit = true;
    heading.newBand = false;
    heading.textAlign = report::align::MiddleCenter;
    heading.dock = 0;
    heading.text = request.centreText;
    AddReportTextBox(report, band, heading).shrinkToFit = true;
    heading.textAlign = report::align::MiddleRight;
    heading.dock = 3;
    heading.text = request.rightText;
    AddReportTextBox(report, band, heading).shrinkToFit = true;
  }

  report::Section& footer = report.EnsurePageFooter();
  Set(&footer, 4, "0.5");
  report::Box& pageNumber = footer.AddBox(report::BoxKind::Memo);
  Set(&pageNumber, 200, PageNumberText);
  SetNumber(&pageNumber, 106, report::align::MiddleCenter);
  Set(&pageNumber, 10, "5.0");
  SetNumber(&pageNumber, 11, text::TextToNumber(footerDistance));
  Set(&pageNumber, 14, "3");
  Set(&pageNumber.font, 4, "10");
}

std::vector<int> BuildReportColumnsFromGrid(report::Report& report, const grid::GridModel& grid) {
  report::DetailGrid& detail = InsertDetailGrid(report);
  Set(&detail.font, 4, "9");
  Set(&detail.title, 164, "2");
  Set(&detail, 16, "3");

  const GridHeadings headings = ReadGridHeadings(grid);
  const bool twoRows = headings.headingRows == 2;
  const int alignmentRow = AlignmentRow(grid);
  std::set<std::string> names;
  std::vector<std::string> columnNames(static_cast<std::size_t>(grid.Columns()));
  std::vector<int> printed;
  for (int c = 0; c < grid.Columns(); ++c) {
    if (grid.ColumnWidth(c) == 0) continue;  // hidden
    const std::string& title = headings.columnTitles[static_cast<std::size_t>(c)];
    const std::string name = UniqueName(names, title, c + 1);
    columnNames[static_cast<std::size_t>(c)] = name;
    printed.push_back(c);
    detail.recordset.AddField(name, report::FieldType::String);
    report::Column& column = detail.AddColumn(name, title, name, report::PixelsToCm(grid.ColumnWidth(c)));
    SetNumber(&column.titleCell, 7, twoRows ? report::align::MiddleCenter : report::align::TopCenter);
    Set(&column.titleCell, 15, "1");
    // A heading longer than its column (个人所得税 over a narrow item) wraps
    // and, where its lines still do not fit the cell, its letters shrink:
    // every heading prints whole.
    column.titleCell.shrinkToFit = true;
    SetNumber(&column.titleCell, 3, grid.TextColour(0, c));
    Set(&column.titleCell.font, 7, "1");
    SetNumber(&column.contentCell, 7, ContentAlignment(grid.Alignment(alignmentRow, c)));
    Set(&column.contentCell, 15, "1");
  }

  // The row titles of a sheet wider than the paper print again on the pages
  // that continue it to the right: the grid's fixed columns that print, or,
  // when it has none that print, the title columns of each side of the sheet.
  const auto fixedPrinted = std::count_if(printed.begin(), printed.end(), [&](int c) { return c < grid.FixedColumns(); });
  if (fixedPrinted > 0)
    detail.repeatColumns = static_cast<int>(fixedPrinted);
  else
    detail.titleBlocks = GridRowTitleBlocks(grid, printed);

  AddMergedSpans(detail, grid, printed);
  if (!twoRows) return printed;
  bool anyGroup = false;
  for (const GridColumnGroup& group : headings.groups) {
    std::vector<std::string> members;
    for (int c : group.columns) {
      if (!columnNames[static_cast<std::size_t>(c)].empty()) members.push_back(columnNames[static_cast<std::size_t>(c)]);
    }
    if (members.empty()) continue;  // every column of the group is hidden
    report::TitleGroup& titleGroup = detail.AddTitleGroup(UniqueName(names, "项目", 1), group.title);
    SetNumber(&titleGroup, 7, report::align::TopCenter);
    Set(&titleGroup, 15, "1");
    titleGroup.style.shrinkToFit = true;
    Set(&titleGroup.style.font, 7, "1");
    titleGroup.members = std::move(members);
    anyGroup = true;
  }
  if (anyGroup) {
    const int rowHeightPx = grid.Rows() > 0 ? grid.RowHeight(0) : grid.DefaultRowHeight();
    SetNumber(&detail.title, 4, report::PixelsToCm(2.2 * rowHeightPx));
  }
  return printed;
}

void FetchGridRecords(report::Recordset& records, const grid::GridModel& grid, const std::vector<int>& columns) {
  for (int row = GridFirstDataRow(grid); row < grid.Rows(); ++row) {
    records.Append();
    for (std::size_t k = 0; k < columns.size(); ++k) records.SetFieldAt(k, grid.CellText(row, columns[k]));
    records.Post();
  }
}

std::shared_ptr<report::Report> BuildGridPrintReport(const GridPrintRequest& request) {
  auto report = std::make_shared<report::Report>();
  Set(report.get(), 42, GridPrintJobTitle);
  // The records are fetched from a copy: the engine may ask again (a
  // refresh, a print from the preview) after the window with the grid is
  // gone.
  auto snapshot = std::make_shared<grid::GridModel>();
  if (request.grid) snapshot->ReplaceContent(request.grid->Content());

  const std::vector<std::string> margins = GridPrintMarginItems(request.iniPath, request.section);
  ApplyReportPageSetup(*report, margins, request.pageOption, request.iniPath, request.section);
  const report::Printer& page = report->printer;
  const double titleWidthCm = request.fitPageWidth
                                  ? page.SheetWidthCm() - page.leftMarginCm - page.rightMarginCm
                                  : report::PixelsToCm(request.gridWidthPx);
  BuildReportTitles(*report, request, titleWidthCm, margins[margin_item::Footer]);
  std::vector<int> columns = BuildReportColumnsFromGrid(*report, *snapshot);
  if (request.fitPageWidth) report->detailGrid->fitWidth = true;
  report->onFetchRecords = [snapshot, columns = std::move(columns)](report::Report& r) {
    if (report::Recordset* records = r.GetRecordset()) FetchGridRecords(*records, *snapshot, columns);
  };
  return report;
}

}  // namespace yj::shell
