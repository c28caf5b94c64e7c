// The report designer's grid edits. See designer_editing.h.
#include "reports/designer_editing.h"

#include <algorithm>
#include <cmath>

#include "platform/grid/grid_model.h"
#include "platform/text/number_text.h"

namespace yj::reports {

namespace {

// Non-finite input (NaN, infinity) gives `low`. Anything else is truncated toward zero and then
// clamped, so with 0..10, 3.9 gives 3, -2.5 gives 0 and 12.7 gives 10.
int Clamp(double value, int low, int high) {
  if (!std::isfinite(value)) return low;
  return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

void NumberGridRows(grid::GridModel& grid) {
  // With no columns there is no column 0 to hold the numbers.
  if (grid.Columns() < 1) return;
  for (int r = 0; r < grid.Rows(); ++r) grid.SetCellText(r, 0, text::IntToText(r));
}

// Unlike the other additions this skips NumberGridRows, so the new row's column 0 keeps whatever
// the grid gives it.
void AppendRowUnnumbered(grid::GridModel& grid) { grid.AppendRow(); }

void AddRowBelow(grid::GridModel& grid, int cursorRow) {
  // Any cursor inside 0..Rows()-1 inserts just below it, for example Rows() 5 and cursor 4 gives
  // InsertRow(5). A cursor of -1 or past the end appends.
  if (cursorRow >= 0 && cursorRow < grid.Rows())
    grid.InsertRow(cursorRow + 1);
  else
    grid.AppendRow();
  // Every row from the inserted one down has shifted, so all of column 0 is rewritten.
  NumberGridRows(grid);
}

void InsertRowAt(grid::GridModel& grid, int cursorRow) {
  // A negative cursor, a cursor inside the fixed rows or one past the last row does nothing.
  if (cursorRow < grid.FixedRows() || cursorRow >= grid.Rows()) return;
  grid.InsertRow(cursorRow);
  NumberGridRows(grid);
}

void AppendColumn(grid::GridModel& grid) {
  grid.AppendColumn();
  grid.SetColumnWidth(grid.Columns() - 1, NewColumnWidthPx);
  // If the grid had no columns, the appended column becomes column 0 and receives the row numbers
  // here.
  NumberGridRows(grid);
}

void AddColumnAfter(grid::GridModel& grid, int cursorColumn) {
  if (cursorColumn >= 0 && cursorColumn < grid.Columns()) {
    grid.InsertColumn(cursorColumn + 1);
    // The inserted column's index is cursorColumn + 1, so the width goes there and not on the
    // cursor column.
    grid.SetColumnWidth(cursorColumn + 1, NewColumnWidthPx);
    NumberGridRows(grid);
  } else {
    AppendColumn(grid);
  }
}

void InsertColumnAt(grid::GridModel& grid, int cursorColumn) {
  if (cursorColumn < grid.FixedColumns() || cursorColumn >= grid.Columns()) return;
  grid.InsertColumn(cursorColumn);
  // The cursor column moves one place right, and the new column takes its index.
  grid.SetColumnWidth(cursorColumn, NewColumnWidthPx);
  NumberGridRows(grid);
}

void DeleteRowAt(grid::GridModel& grid, int cursorRow) {
  if (cursorRow < grid.FixedRows() || cursorRow >= grid.Rows()) return;
  // Renumbering closes the gap: rows 0..5 with row 3 deleted leave old rows 4 and 5 labelled 3 and
  // 4.
  grid.DeleteRow(cursorRow);
  NumberGridRows(grid);
}

void DeleteColumnAt(grid::GridModel& grid, int cursorColumn) {
  if (cursorColumn < grid.FixedColumns() || cursorColumn >= grid.Columns()) return;
  grid.DeleteColumn(cursorColumn);
  NumberGridRows(grid);
}

void ClearDesignCells(grid::GridModel& grid) {
  // A grid with fewer than 3 rows or 2 columns is left untouched.
  for (int r = 2; r < grid.Rows(); ++r)
    for (int c = 1; c < grid.Columns(); ++c) grid.ClearCell(r, c);
}

const std::vector<std::string>& ListTypeSampleItems() {
  // The list is built once on the first call, and the returned reference stays valid after every
  // call.
  static const std::vector<std::string> items = {"是", "否", "合计", "小计"};
  return items;
}

void SetCursorColumnType(grid::GridModel& grid, int cursorColumn, int type) {
  if (cursorColumn < 0 || cursorColumn >= grid.Columns() || type < 1 || type > 7) return;
  // SetListItems takes no column, so the items are set on the grid before the type changes,
  // whichever column is chosen.
  if (type == 4) grid.SetListItems(ListTypeSampleItems());
  grid.SetColumnType(cursorColumn, static_cast<grid::ColumnType>(type));
}

void SetColumnDecimalsClamped(grid::GridModel& grid, int cursorColumn, double decimals) {
  if (cursorColumn < 0 || cursorColumn >= grid.Columns()) return;
  // For example 2.7 decimals gives 2, NaN gives 0 and 15 gives 10.
  grid.SetColumnDecimals(cursorColumn, Clamp(decimals, 0, 10));
}

void SetSelectionMarginClamped(grid::GridModel& grid, int top, int left, int bottom, int right, double marginPx) {
  // The selection rectangle is passed as given; only the margin is clamped, so -5 gives 0 and 250
  // gives 200.
  grid.SetMargin({top, left, bottom, right}, Clamp(marginPx, 0, 200));
}

void AddDiagonalClamped(grid::GridModel& grid, int row, int column, double type) {
  if (!grid.IsCell(row, column)) return;
  // The range is the single cell itself. Type 0.5 truncates to 0 and is raised to 1.
  grid.SetDiagonal({row, column, row, column}, Clamp(type, 1, 3));
}

std::string AlignmentWords(int alignment) {
  switch (alignment) {
    case 1: return "单元格左对齐";
    case 2: return "单元格居中对齐";
    case 3: return "单元格右对齐";
    // -1 has its own error words. 0, 4 and any other value give an empty string.
    case -1: return "取单元格的对齐方式发生错误";
    default: return {};
  }
}

}  // namespace yj::reports
