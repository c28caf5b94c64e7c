// The designer's 表格属性 and 打印设置 as plain routines over the grid: what
// the dialogs show, and applying what the user typed. Typed numbers are kept
// within what the grid and its file accept (rows 1..1,000,000 and cells up
// to 4,000,000 with the title row and number column, sizes 0..10000 px, page
// values 0..2000, title font 1..200 pt), so every design saves and loads.
#pragma once

#include <string>

#include "platform/grid/grid_types.h"

namespace yj::grid {
class GridModel;
}

namespace yj::reports {

struct TableProperties {
  double rows = 0, columns = 0;  // as the table shows them: count − 1
  double headerRows = 0, headerColumns = 0;
  double cursorRowHeight = 0, cursorColumnWidth = 0;
  double allColumnsWidth = 0, allRowsHeight = 0;
  bool allowRowResize = true, allowColumnResize = true, allowEdit = true;
  int gridLines = 3;  // 0 none, 1 horizontal, 2 vertical, 3 full
  grid::Colour highlight = 0, back = 0, text = 0, lines = 0, headerBack = 0;
  bool zebraByRows = true;
  grid::Colour zebraOdd = 0, zebraEven = 0;
};

// FillTableProperties: the values the dialog shows (the zebra and 允许编辑
// fields keep what the dialog held: they are left at their defaults here).
TableProperties ReadTableProperties(const grid::GridModel& grid);
// 确定: rows, columns, grid lines, the cursor row's height and column's width
// (never the title row or number column), zebra, colours, switches; then the
// rows are renumbered. The uniform sizes are not touched here.
void ApplyTableProperties(grid::GridModel& grid, const TableProperties& p);
// 确定's checks, made before anything changes: a row or column count outside
// the limits is refused (`refusal`, a whole number from 1 up to the limit);
// a smaller count that would cut rows or columns holding text gives the
// question to ask first (`question`). Both empty: apply at once.
struct TableCountCheck {
  std::string refusal;
  std::string question;
};
TableCountCheck CheckTableCounts(const grid::GridModel& grid, const TableProperties& p);
// 统一列宽 (column 0 then gets width 0) and 统一行高.
void ApplyUniformColumnWidth(grid::GridModel& grid, double widthPx);
void ApplyUniformRowHeight(grid::GridModel& grid, double heightPx);

// The rectangle of the 选择 and 单元格颜色 windows (counted from 1: 1 is the
// title row / number column) as grid addresses, cut to the grid and put in
// order; empty when the grid has no cell.
grid::CellRange RangeFromWindow(const grid::GridModel& grid, double firstRow, double firstColumn, double lastRow,
                                double lastColumn);
// 单元格颜色's 确定: background, then text colour of the rectangle.
void ApplyCellColours(grid::GridModel& grid, const grid::CellRange& range, grid::Colour back, grid::Colour text);

struct PrintSetup {
  std::string title, fontName = "宋体";
  double fontSizePt = 16;
  bool bold = true;
  int align = 2;  // 1 left, 2 centre, 3 right, 0 none chosen
  bool previewShowsPrintButton = true, showPrintDialog = false;
  double left = 0, right = 0, top = 0, bottom = 0;
};
void ApplyPrintSetup(grid::GridModel& grid, const PrintSetup& setup);
// The four margin boxes of 打印设置 (左 右 上 下, tenths of a millimetre) as
// typed: each a whole number 0..2000, and together leaving a printable area
// on the A4 sheet the grid prints on (landscape exchanges its sides). Empty
// when they do; otherwise the message, and 确定 applies nothing.
std::string PrintSetupMarginRefusal(const std::string (&typed)[4], bool landscape);

}  // namespace yj::reports
