// The claim grid: two fixed header rows, data rows from row 2, 14 columns
//   0 月  1 日  2 起  3 止  (editable drop-downs)
//   4 飞机车船费  5 住宿费  6 杂费  (2 decimals)
//   7-9 途中补助: 天数 (0), 标准 (2), 金额 = 7 x 8 (2, locked)
//   10-12 住勤补助: 天数 (0), 标准 (2), 金额 = 10 x 11 (2, locked)
//   13 小计 = 4 + 5 + 6 + 9 + 12 of the row (2, locked)
// and its stored text 内容: rows 1 (the caption row) to the last joined by
// "&", each row's cells joined by "!" (a row ending with an empty cell, and
// a text ending with "&", get one blank appended). A "!" or "&" inside a
// cell would split it, so cells are stored with the full-width "！" and "＆"
// (MakeClaimCellsSafe).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/grid_model.h"

namespace yj::travel {

inline constexpr int ClaimColumns = 14;
inline constexpr int ClaimHeaderRows = 2;
inline constexpr int TravelAmountColumn = 9;
inline constexpr int StayAmountColumn = 12;
inline constexpr int SubtotalColumn = 13;

// The width shares of the 14 columns (they add up to 0.98).
const std::vector<double>& ClaimColumnShares();

struct ClaimChoices {
  std::vector<std::string> startPlaces;  // column 2
  std::vector<std::string> endPlaces;    // column 3
};

// Header rows with their merges, bold and centring, column kinds and
// decimals, the two products, the locked computed columns and the choices
// ("1"-"12", "1"-"31", the recent places).
void SetUpClaimGrid(grid::GridModel& grid, const ClaimChoices& choices);

// Adds a choice to column 2 or 3.
void AddClaimChoice(grid::GridModel& grid, int column, const std::string& value);

// 小计 of a data row: columns 4, 5, 6, 9 and 12 read as numbers, summed and
// rounded to cents. Header rows and rows outside the grid are left alone.
void UpdateRowSubtotal(grid::GridModel& grid, int row);

// After an entry in a data row: a figure typed into an amount, 天数 or 标准
// column (4-8, 10, 11) is kept as the grid shows it, rounded to its
// column's decimals, so that 金额 = 天数 x 标准 multiplies out from the
// figures shown, stored and printed (3 days at 0.125 show 0.13 and give
// 0.39). Texts that are not numbers are left as typed. Then the row's 小计.
void SettleClaimEntry(grid::GridModel& grid, int row, int col);

// 插入行: one empty row at the end.
void AppendClaimRow(grid::GridModel& grid);
// 删除行: the row, unless it is a header row or outside the grid.
bool DeleteClaimRow(grid::GridModel& grid, int row);
// 清空数据: every data row empty, their number kept.
void ClearClaimRows(grid::GridModel& grid);

// Turns "!" and "&" inside data cells into "！" and "＆"; true when a cell
// changed.
bool MakeClaimCellsSafe(grid::GridModel& grid);

// The 内容 text: rows 1 to the last, as the grid shows them; "" for a grid
// of fewer than two rows.
std::string ClaimGridToText(const grid::GridModel& grid, std::string_view rowSeparator,
                            std::string_view cellSeparator);

// What a save or a print of a claim asks first: "" when every figure of an
// amount column (4-6, 8, 9, 11-13) of a data row, the claim's total (the sum
// of 小计, the form's 总计金额) and the refund (预支 less the total, the
// form's 应退（补）) are within the amount range; otherwise
// "第2行小计：金额超出范围（绝对值最大 999,999,999,999.99）" for the first
// one beyond it (data rows counted from 1), or "总计金额：…" / "应退（补）：…",
// for the caller to follow with what it refuses. Rows each within the range
// can add up beyond it. A cell that holds no number is not a figure and
// passes; so does an advance that is no number (its own box says so).
std::string ClaimAmountsRefusal(std::string_view gridText, std::string_view advanceText);

// Fills the grid from a 内容 text, keeping its two header rows (merges,
// bold, centring): row 1 takes the first row text, the data rows follow.
// Every row text is padded with empty cells or cut to the grid's columns;
// the blank that marked an empty last cell comes back empty. An empty text
// leaves the caption row and no data row.
void TextToClaimGrid(grid::GridModel& grid, std::string_view text, std::string_view rowSeparator,
                     std::string_view cellSeparator);

}  // namespace yj::travel
