// The report designer's grid edits as plain routines over grid::GridModel:
// the row numbers of column 0, adding, inserting and deleting rows and
// columns, merging and splitting, diagonal lines, column types (with the
// list type's sample items), decimals and inner margins. Numbers a user types
// are kept within what the grid and its file accept (decimals 0..10, inner
// margin 0..200, diagonal 1..3), so every design saves and loads again.
// Operations that need a cursor cell do nothing without one (-1).
#pragma once

#include <string>
#include <vector>

namespace yj::grid {
class GridModel;
}

namespace yj::reports {

inline constexpr int NewColumnWidthPx = 60;
inline constexpr int RowNumberColumnWidthPx = 39;

// "0" in the title row, "1", "2" ... below it, in column 0.
void NumberGridRows(grid::GridModel& grid);

// The menu's 添加行: a row after the last, not numbered.
void AppendRowUnnumbered(grid::GridModel& grid);
// The grid button 添加行: below the cursor row (or at the end), numbered.
void AddRowBelow(grid::GridModel& grid, int cursorRow);
// 插入行: at the cursor row; numbered.
void InsertRowAt(grid::GridModel& grid, int cursorRow);
// 添加列 (menu): at the right, 60 px; the grid button: after the cursor
// column (or at the right), 60 px. 插入列: at the cursor column, 60 px.
void AppendColumn(grid::GridModel& grid);
void AddColumnAfter(grid::GridModel& grid, int cursorColumn);
void InsertColumnAt(grid::GridModel& grid, int cursorColumn);
// 删除行 / 删除列 at the cursor; numbered. The title row and the row-number
// column stay.
void DeleteRowAt(grid::GridModel& grid, int cursorRow);
void DeleteColumnAt(grid::GridModel& grid, int cursorColumn);

// 清空: empties the content of every cell from row 2 and column 1 to the
// last row and column; rows 0 and 1, column 0 and all formats stay.
void ClearDesignCells(grid::GridModel& grid);

// 设置单元格类型: type 1..7 of the cursor column (others ignored); 列表型
// fills the grid's drop-down list with sample items first.
void SetCursorColumnType(grid::GridModel& grid, int cursorColumn, int type);
const std::vector<std::string>& ListTypeSampleItems();
// 置单元格小数位数 (0..10), 边距 (0..200 px) of the selection, 加线条 (1..3).
void SetColumnDecimalsClamped(grid::GridModel& grid, int cursorColumn, double decimals);
void SetSelectionMarginClamped(grid::GridModel& grid, int top, int left, int bottom, int right, double marginPx);
void AddDiagonalClamped(grid::GridModel& grid, int row, int column, double type);
// 取对齐方式's words for the cursor cell (empty for any other value).
std::string AlignmentWords(int alignment);

}  // namespace yj::reports
