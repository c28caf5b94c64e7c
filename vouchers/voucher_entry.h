// The voucher grid 凭证表 as plain routines over the grid model, so the
// window only routes events and tests drive the entry without a window.
//
// Layout: 27 columns; rows 0 and 1 are the headings, line rows from row 2.
// Column c holds field c+1 of the voucher line (c = 0..24); column 26 (分摊)
// belongs to the window. The kind of a line is its 颜色 and the colour of its
// amount cells: blue 0xFF0000 a "真" head, black a "假" line, violet
// 0xFF0090 a "真假" line (COLORREF). 行次 always equals the row's position
// (row − 1): removing a row renumbers the rows below.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_tables.h"
#include "platform/grid/grid_model.h"
#include "shell/session/login_context.h"
#include "vouchers/voucher_line.h"
#include "vouchers/voucher_rules.h"

namespace yj::vouchers {

inline constexpr int FirstLineRow = 2;
inline constexpr int VoucherGridColumns = 27;
inline constexpr int SpreadColumn = 26;
// Grid columns of fields.
namespace col {
inline constexpr int Row = 4, Color = 5, Summary = 6, Account = 7, PostingAccount = 8, Detail = 9, Debit = 10,
                     Credit = 11, Direction = 12, AutoMade = 24;
}
inline constexpr grid::Colour HeadColour = 0xFF0000;
inline constexpr grid::Colour PlainColour = 0x000000;
inline constexpr grid::Colour SpreadColour = 0xFF0090;
inline constexpr grid::Colour HeadingColour = 0xFF8800;

// SetUpVoucherGridHeadings: 27 columns, two fixed heading rows with their
// texts and merges, 分摊 a picture column, 自动生成 a check column.
void SetUpVoucherGridHeadings(grid::GridModel& grid);
// Column widths as fractions of the grid's width (摘要 0.26, 总账科目 0.15,
// 明细科目 0.26, the amounts 0.13 each, 分摊 32 px, the rest hidden).
void SetVoucherColumnWidths(grid::GridModel& grid, int gridWidthPx);
// The totals grid 合计表: one row, "合         计" and the two totals, laid
// out under the voucher grid (its columns as that grid's now are): the label
// spans the columns before 借方金额, the totals stand under 借方金额 and
// 贷方金额. Run again after the voucher grid's widths change.
void SetUpTotalsGrid(grid::GridModel& totals, const grid::GridModel& voucherGrid);

// Shows a voucher's lines (rows 2..), coloured by kind, with the
// apportionment picture on "真假" lines.
void FillVoucherGrid(grid::GridModel& grid, const std::vector<VoucherLine>& lines, const std::string& spreadIcon);
// Empties the line rows.
void ClearVoucherLines(grid::GridModel& grid);

// The used rows (方向 not empty) as lines, in grid order, 行次 as the grid
// holds it: what the operator sees and chose (摘要, the accounts, the
// amounts, the kind of line) and 自动生成; never the fields of the record a
// row was loaded from that the grid hides (备用金额, 余额, 对账信息,
// 来源单据号, 工资结构). With `markHeads`, a "真假" row whose amounts are
// blue becomes "真" (a multi-column line turned into a head by a sub-line).
std::vector<VoucherLine> ReadGridLines(grid::GridModel& grid, bool markHeads);
// True when the first line row is flagged made by the system (an empty
// grid is not).
bool GridIsSystemMade(const grid::GridModel& grid);

// 合计: the totals (rows with both amount cells blue left out) and the
// heads' roll-up; writes the totals into 合计表 cells (0,1) and (0,2) as
// ShowGridTotals does.
VoucherTotals RecomputeGridTotals(grid::GridModel& grid, grid::GridModel* totals);
// The totals of the lines as they stand, without the roll-up, written into
// 合计表 cells (0,1) and (0,2): blank with no line.
VoucherTotals ShowGridTotals(const grid::GridModel& grid, grid::GridModel& totals);

// Appends an empty line row (alignment as the layout says); its row index.
int AppendVoucherLine(grid::GridModel& grid);
// Removes line row `row` and renumbers 行次 of the rows below.
void RemoveVoucherLine(grid::GridModel& grid, int row);

// The account lookup: rows of the table whose 快捷方式 begins with `typed`
// (byte-wise), in table order; every row when `typed` is empty.
struct AccountChoice {
  std::string name, direction;
};
std::vector<AccountChoice> FilterAccounts(const shell::AccountTable& table, std::string_view typed);
// True when lookup on `row` must do nothing: the row above is a "真" head
// without 明细科目 (only a detail account may follow), or, for the list,
// a row with neither account (`forList`).
bool LookupBlocked(const grid::GridModel& grid, int row, bool forList);

// The general account governing `row` for its detail list: the row's own,
// else the nearest row above naming an account with an empty 明细科目; ""
// at a blank row or when none decides.
std::string GoverningAccount(const grid::GridModel& grid, int row);

// Choosing a general account of kind `kind` (a kind outside the three: empty
// 颜色) on `row`.
void ApplyGeneralAccount(grid::GridModel& grid, int row, const AccountChoice& choice, accounts::AccountKind kind,
                         const std::string& spreadIcon);
// Choosing a detail account on `row`.
void ApplyDetailAccount(grid::GridModel& grid, int row, const AccountChoice& choice);
// A box's number stepped by the mouse wheel: a number not above 0 first
// becomes 1, then the step is added and the result kept within
// [minimum, maximum] (maximum 0: no upper bound).
std::string StepBoxValue(std::string_view text, int step, int minimum, int maximum);

// The column Tab moves to from `column` on a line: the next shown column
// (hidden ones skipped); `column` itself at the last.
int NextLineColumn(const grid::GridModel& grid, int column);

// A head line: a "真" line naming an account (or a "真假" one a sub-line
// turned blue). Its amounts are the sums of its sub-lines (RollUpHeads).
bool IsHeadLine(const grid::GridModel& grid, int row);
// The refusal of an amount typed into an amount cell of `row`: a head line
// takes none, since the save would replace it with its sub-lines' sum;
// empty when the row takes it (or `typed` is no amount: empty or zero).
std::string HeadLineAmountRefusal(const grid::GridModel& grid, int row, std::string_view typed);
inline constexpr std::string_view HeadLineAmountText = "有明细科目的总账科目行不能填写金额，请在其明细行填写";

// After an amount edit: heads stay blue, "真假" violet, others "假" black.
void RecolourAmountCells(grid::GridModel& grid, int row);

}  // namespace yj::vouchers
