// The designer's table properties and print setup. See table_properties.h.
#include "reports/table_properties.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "reports/designer_editing.h"
#include "shell/books/number_box.h"

namespace yj::reports {

namespace {

// Truncates toward zero, then clamps into low..high; NaN or infinity gives low. The first clamp to
// ±1e12 keeps the cast to long long in range. For example, Whole(12.9, 0, 10000) gives 12, and
// Whole(-3.7, 2, 100) truncates to -3 and then clamps to 2.
int Whole(double value, long long low, long long high) {
  if (!std::isfinite(value)) return static_cast<int>(low);
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(std::clamp(std::trunc(value), -1e12, 1e12)), low, high));
}

// The upper bound, in pixels, for every row height and column width set in this file; those sizes
// are clamped to 0..MaxSizePx.
constexpr int MaxSizePx = 10000;

// The grid prints on A4: 210 × 297 mm, in tenths of a millimetre.
constexpr int A4ShortTenthMm = 2100, A4LongTenthMm = 2970;

}  // namespace

// Each typed margin must read as a whole number of tenths of a millimetre from 0 to 2000; the
// first that does not yields the number box's refusal under that margin's name. An empty result
// means the four margins are accepted. In portrait, left 1000 and right 1100 sum to 2100, the
// paper width, so they are refused.
std::string PrintSetupMarginRefusal(const std::string (&typed)[4], bool landscape) {
  const char* const names[] = {"左边距", "右边距", "上边距", "下边距"};
  double tenths[4] = {};
  for (int i = 0; i < 4; ++i) {
    const text::NumberReading read = text::ReadWholeNumber(typed[i], 0, 2000);
    if (!read.ok) return shell::NumberRefusal(names[i], read);
    tenths[i] = read.value;
  }
  // Landscape swaps the sides, so the left and right margins are checked against 2970 and the top
  // and bottom against 2100.
  const int width = landscape ? A4LongTenthMm : A4ShortTenthMm, height = landscape ? A4ShortTenthMm : A4LongTenthMm;
  const std::string sheet = std::string("（A4") + (landscape ? "横向" : "纵向") + "，" + text::IntToText(width) + "×" +
                            text::IntToText(height) + "）";
  if (tenths[0] + tenths[1] >= width) return "左边距与右边距之和必须小于纸宽" + sheet;
  if (tenths[2] + tenths[3] >= height) return "上边距与下边距之和必须小于纸高" + sheet;
  return {};
}

// The counts leave out the title row and the number column, so a grid of 11 rows reads as 10. A
// cursor size is 0 when there is no cursor row or column.
TableProperties ReadTableProperties(const grid::GridModel& g) {
  TableProperties p;
  const grid::GridLook& look = g.Content().look;
  p.rows = g.Rows() - 1;
  p.columns = g.Columns() - 1;
  p.headerRows = g.FixedRows();
  p.headerColumns = g.FixedColumns();
  p.cursorRowHeight = g.CursorRow() >= 0 ? g.RowHeight(g.CursorRow()) : 0;
  p.cursorColumnWidth = g.CursorColumn() >= 0 ? g.ColumnWidth(g.CursorColumn()) : 0;
  p.allColumnsWidth = g.DefaultColumnWidth();
  p.allRowsHeight = g.DefaultRowHeight();
  p.allowRowResize = look.allowRowResize;
  p.allowColumnResize = look.allowColumnResize;
  p.allowEdit = look.allowEdit;
  p.gridLines = look.gridLines;
  p.highlight = look.highlightColour;
  p.back = look.backColour;
  p.text = look.textColour;
  p.lines = look.gridLineColour;
  p.headerBack = look.headerBackColour;
  p.zebraOdd = look.zebraOddColour;
  p.zebraEven = look.zebraEvenColour;
  return p;
}

// Adds back the title row and the number column that ReadTableProperties took off. The column
// count is fixed first because the row limit keeps rows × columns within MaxGridCells.
void ApplyTableProperties(grid::GridModel& g, const TableProperties& p) {
  // Counts with the title row and the number column, within the file's limits.
  const int columns = Whole(p.columns + 1, 2, grid::MaxGridColumns);
  const long long rowLimit = std::min<long long>(grid::MaxGridRows, grid::MaxGridCells / columns);
  const int rows = Whole(p.rows + 1, 2, rowLimit);
  if (columns != g.Columns()) g.SetColumns(columns);
  if (rows != g.Rows()) g.SetRows(rows);
  g.SetGridLines(std::clamp(p.gridLines, 0, 3));
  // A cursor size is applied only past the title row and number column (index above 0) and inside
  // the grid as resized just above.
  if (g.CursorRow() > 0 && g.CursorRow() < g.Rows()) g.SetRowHeight(g.CursorRow(), Whole(p.cursorRowHeight, 0, MaxSizePx));
  if (g.CursorColumn() > 0 && g.CursorColumn() < g.Columns())
    g.SetColumnWidth(g.CursorColumn(), Whole(p.cursorColumnWidth, 0, MaxSizePx));
  // zebraByRows selects mode 1; otherwise mode 2 is used.
  g.SetZebra(p.zebraByRows ? 1 : 2, p.zebraOdd, p.zebraEven);
  g.SetGridLineColour(p.lines);
  g.SetGridTextColour(p.text);
  g.SetGridBackColour(p.back);
  g.SetHighlightColour(p.highlight);
  g.SetHeaderBackColour(p.headerBack);
  g.SetAllowRowResize(p.allowRowResize);
  g.SetAllowColumnResize(p.allowColumnResize);
  g.SetAllowEdit(p.allowEdit);
  // Column 0 is renumbered because the row count may have changed.
  NumberGridRows(g);
}

// Gives a refusal when a typed count is not a whole number from 1 to its limit; otherwise gives a
// question when text would be cut off, or neither.
TableCountCheck CheckTableCounts(const grid::GridModel& g, const TableProperties& p) {
  TableCountCheck check;
  // The value must equal its rounding and lie in 1..high: 0.4 and 2.5 fail.
  auto whole = [](double v, double high) {
    return std::isfinite(v) && text::SameNumber(v, std::round(v)) && v > 0.5 && v < high + 0.5;
  };
  const double columnLimit = grid::MaxGridColumns - 1;
  if (!whole(p.columns, columnLimit)) {
    check.refusal = "表格列数须是1到" + text::IntToText(static_cast<int>(columnLimit)) + "之间的整数";
    return check;
  }
  const int columns = static_cast<int>(std::round(p.columns)) + 1;
  // The limit follows the chosen column count including the number column, less one for the title
  // row.
  const double rowLimit = static_cast<double>(std::min<long long>(grid::MaxGridRows, grid::MaxGridCells / columns) - 1);
  if (!whole(p.rows, rowLimit)) {
    check.refusal = "表格行数须是1到" + text::IntToText(static_cast<std::int64_t>(rowLimit)) + "之间的整数（" +
                    text::IntToText(columns - 1) + "列时）";
    return check;
  }
  const int rows = static_cast<int>(std::round(p.rows)) + 1;
  // The numbers of column 0 are the designer's own and are not counted.
  auto holdsText = [&](int r, int c) { return c > 0 && !g.RawText(r, c).empty(); };
  int textRows = 0, textColumns = 0;
  // Cut rows are scanned across every column, but cut columns only within kept rows, so a cell in
  // both a cut row and a cut column is counted once. Example: 11 grid rows with p.rows 8 gives
  // rows 9, so rows 9 and 10 are checked.
  for (int r = rows; r < g.Rows(); ++r) {
    bool any = false;
    for (int c = 0; c < g.Columns() && !any; ++c) any = holdsText(r, c);
    textRows += any ? 1 : 0;
  }
  for (int c = columns; c < g.Columns(); ++c) {
    bool any = false;
    for (int r = 0; r < std::min(rows, g.Rows()) && !any; ++r) any = holdsText(r, c);
    textColumns += any ? 1 : 0;
  }
  // Nothing with text is cut: the check holds no refusal and no question.
  if (textRows + textColumns == 0) return check;
  std::string lost;
  if (textRows > 0) lost += text::IntToText(textRows) + "行（第" + text::IntToText(rows) + "行起）";
  if (textColumns > 0)
    lost += (lost.empty() ? "" : "、") + text::IntToText(textColumns) + "列（第" + text::IntToText(columns) + "列起）";
  check.question = "改小表格将删除有内容（文字或公式）的" + lost + "，确认吗？";
  return check;
}

void ApplyUniformColumnWidth(grid::GridModel& g, double widthPx) {
  g.SetAllColumnWidths(Whole(widthPx, 0, MaxSizePx));
  // Width 0 on column 0 hides the number column again after the uniform width.
  if (g.Columns() > 0) g.SetColumnWidth(0, 0);
}

void ApplyUniformRowHeight(grid::GridModel& g, double heightPx) { g.SetAllRowHeights(Whole(heightPx, 0, MaxSizePx)); }

// The window's values are 1-based and clamped into the grid; the range returned is 0-based, with
// its ends put in order. Example: first row 5 and last row 2 give top 4 and bottom 1, swapped to
// 1..4.
grid::CellRange RangeFromWindow(const grid::GridModel& g, double firstRow, double firstColumn, double lastRow,
                                double lastColumn) {
  if (g.Rows() < 1 || g.Columns() < 1) return {};
  int top = Whole(firstRow, 1, g.Rows()) - 1, bottom = Whole(lastRow, 1, g.Rows()) - 1;
  int left = Whole(firstColumn, 1, g.Columns()) - 1, right = Whole(lastColumn, 1, g.Columns()) - 1;
  if (bottom < top) std::swap(top, bottom);
  if (right < left) std::swap(left, right);
  return {top, left, bottom, right};
}

void ApplyCellColours(grid::GridModel& g, const grid::CellRange& range, grid::Colour back, grid::Colour text) {
  if (range.IsEmpty()) return;
  g.SetBackColour(range, back);
  g.SetTextColour(range, text);
}

// The margins are clamped singly to 0..2000; their sums are not checked here as
// PrintSetupMarginRefusal checks them.
void ApplyPrintSetup(grid::GridModel& g, const PrintSetup& s) {
  g.SetPrintTitle(s.title, s.fontName.empty() ? "宋体" : s.fontName, Whole(s.fontSizePt, 1, 200), s.bold,
                  std::clamp(s.align, 0, 3));
  grid::PrintSettings& print = g.MutablePrint();
  print.previewShowsPrintButton = s.previewShowsPrintButton;
  print.showPrintDialog = s.showPrintDialog;
  g.SetPageMargins(Whole(s.left, 0, 2000), Whole(s.right, 0, 2000), Whole(s.top, 0, 2000), Whole(s.bottom, 0, 2000));
}

}  // namespace yj::reports
