// The wage grid: one month's wage table of a set as the payroll windows show
// it, and its text form in gzjl.edb.
//
// Layout (R rows, C columns, counted from 0): rows 0 and 1 are headers
// ("姓名" | "应发项目" over the K earning items | "应扣项目" over the
// deductions | "合计"), rows 2 .. R-2 one employee each (name in column 0),
// row R-1 the 累计 row of column totals; columns 1 .. C-2 the items, column
// C-1 the employee's net pay (earnings minus deductions).
//
// The grid carries its own earning count K (WageGrid::earningCount): the
// stored 分割号 when it was loaded from text, the set's count when built
// empty. Net pay, totals and the save use it.
//
// Bulk work (loading, fills, row changes) runs with the column sums removed,
// recomputes every row's net in one pass and sets the sums again with one
// recalculation, so it costs one pass over the cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/grid_model.h"

namespace yj::payroll {

struct WageAccountSet;

inline constexpr int WageHeaderRows = 2;

// A stored month read by its own 表头 (row titles "&" column titles) and
// 分割号 K, the one reading of a month's text: the payroll window's grid and
// the statistics both go through it, so a cell always counts under the item
// its month names. A damaged text never fails: K is held to 0 .. the item
// count, and every row (the employees', then the 累计 row) has one cell per
// item and one for 合计, padded with empty cells or cut. The names and cells
// are views into the texts read, which must outlive them.
struct WageMonthText {
  std::vector<std::string_view> names;  // the employees, rows 0 .. n-1
  std::vector<std::string> items;       // the item titles: K earnings, then deductions
  int earningCount = 0;                 // K
  std::vector<std::string_view> rows;   // 数据 at "&", n + 1 of them
  std::size_t storedRows = 0;           // the rows 数据 holds (the 累计 row included)
  // Row i (0 .. n-1 an employee, n the 累计 row) into `cells`: items + 1
  // cells, the last the row's 合计.
  void RowCells(std::size_t row, std::vector<std::string_view>& cells) const;
};
void ReadWageMonthText(std::string_view header, std::string_view data, int earningCount, WageMonthText& month);
// The 分割号 as stored: its whole number, 0 when it is none.
int StoredEarningCount(std::string_view split);

// Fills `grid` from a stored table read as above.
void FillWageGrid(grid::GridModel& grid, std::string_view header, std::string_view data, int earningCount);
// The empty table of a set: its employees and items, every value empty.
void BuildEmptyWageGrid(grid::GridModel& grid, const WageAccountSet& set);

// Removes / sets the column sums of columns 1 .. C-1 (rows 2 .. R-2 into
// row R-1). Setting them recalculates the 累计 row.
void ClearWageColumnFormulas(grid::GridModel& grid);
void SetWageColumnSums(grid::GridModel& grid);

// The net pay of a row (columns 1..K added, K+1..C-2 subtracted), rounded
// to the cent, written into its 合计 cell. Returns it.
double ComputeWageRowNet(grid::GridModel& grid, int row, int earningCount);
// Every employee row's net, with the sums off, then the sums again.
void RecomputeWageGrid(grid::GridModel& grid, int earningCount);

// The month's totals as the status line shows them.
struct WageTotals {
  int employees = 0;
  double earned = 0;    // 累计 over columns 1..K
  double deducted = 0;  // 累计 over columns K+1..C-2
  double net = 0;       // the 累计 row's 合计 as shown
};
WageTotals ComputeWageTotals(const grid::GridModel& grid, int earningCount);

// A month's text with every figure its items decide worked out again from
// the item cells alone: each employee's 合计, the 累计 row and the month's
// totals (a 合计 or 累计 cell the text holds counts for nothing). What a save
// stores and posts.
struct WorkedOutWageMonth {
  std::string data;  // 数据, as the grid filled from it shows it
  WageTotals totals;
};
WorkedOutWageMonth WorkOutWageMonth(std::string_view header, std::string_view data, int earningCount);

// The text form of the grid: 表头 from column 0 of the employee rows and
// row 1 of the item columns; 数据 from rows 2 .. R-1, columns 1 .. C-1, as
// shown.
std::string WageGridHeader(const grid::GridModel& grid);
std::string WageGridData(const grid::GridModel& grid);

// Empties every value cell (rows 2 .. R-1, columns 1 .. C-1).
void ClearWageValues(grid::GridModel& grid, int earningCount);
// Deletes an employee row (2 .. R-2); false for any other row.
bool DeleteWageRow(grid::GridModel& grid, int row, int earningCount);
// Adds an employee row just above the 累计 row.
void AddWageEmployee(grid::GridModel& grid, std::string_view name, int earningCount);
// True when an employee row holds the name.
bool WageGridHasEmployee(const grid::GridModel& grid, std::string_view name);
// The employee names (column 0 of rows 2 .. R-2).
std::vector<std::string> WageGridEmployees(const grid::GridModel& grid);

// Column fills of the auto-fill window.
enum class FillMode { Set = 0, Add = 1, Subtract = 2 };
// True when `column` may be filled: 1 .. C-2.
bool IsFillableWageColumn(const grid::GridModel& grid, int column);
// An item column as a window names it: its title and which of the columns
// of that title it is, counted from the left (titles may repeat). A window
// keeps the name, not the column number, and finds the column again in the
// grid as it is when it acts.
struct WageItemName {
  std::string title;
  int occurrence = 0;
};
// The name of a fillable column (see IsFillableWageColumn).
WageItemName WageItemOf(const grid::GridModel& grid, int column);
// The column of the named item in the grid; -1 when the grid has none.
int WageItemColumn(const grid::GridModel& grid, const WageItemName& item);
// What a text typed into a cell of `column` may not be: the item columns
// take an amount by the amount rule (text::ReadAmount) or nothing. The
// refusal names the item ("基本：只能是数字，最多两位小数"); "" when the cell
// takes the text.
std::string WageCellRefusal(const grid::GridModel& grid, int column, std::string_view typed);
// Fills a column for every employee row. Set writes the amount (an empty
// amount empties the cells); Add and Subtract change every value by it. The
// amount is read by the amount rule (text::ReadAmount). The
// message refusing the fill, or "" when it was done.
std::string FillWageColumn(grid::GridModel& grid, int column, FillMode mode, std::string_view amount,
                           int earningCount);
// Writes one value per employee row into a column (the commission fill); an
// empty text empties the cell. `values` runs over rows 2 .. R-2.
void WriteWageColumn(grid::GridModel& grid, int column, const std::vector<std::string>& values, int earningCount);

}  // namespace yj::payroll
