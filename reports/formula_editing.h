// The work of the cell-formula editor as plain routines: opening a designer
// cell's text as the kind and table the editor shows, building the text the
// editor saves (with the checks that keep a formula readable), and the
// editor's small helpers (picking rows and columns from the designer, the
// arrow moves, the account search and direction flag).
//
// Saving refuses what would corrupt the text (an item holding "#", "*" or
// "|", which nothing escapes) and lists what would be read leniently or
// points nowhere (an account not in the account table, a missing operator,
// a row or column outside the designer's grid, a 固定文本 with exactly one
// "|" that would read back as a formula, a 明细科目 that its general account
// does not hold as a detail account or as a column); the user saves those
// on 确认.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/chart_data.h"
#include "shell/session/login_context.h"
#include "shell/session/password_material.h"
#include "shell/books/unit_books.h"

namespace yj::reports {

// The editor's content: the kind (1 固定文本, 2 科目计算, 3 表内横向计算,
// 4 表内纵向计算), the fixed text, and the table rows (terms) of the others.
struct EditorFormula {
  int kind = 2;
  std::string fixedText;
  std::vector<std::vector<std::string>> rows;
};

// The number of columns of the kind's table: 6, 7 or 4 (0 for 固定文本).
int EditorColumnCount(int kind);

// Opens a cell's text: exactly one "|" with a kind 1 to 4 before it opens
// that kind with the body in its table (the first term fixes the width, later
// shorter terms leave their cells empty); an empty body opens the kind with
// an empty table; an empty cell opens 科目计算 with an empty table; anything
// else is the 固定文本 of the whole text.
EditorFormula LoadCellFormula(std::string_view cellText);

struct SavedFormula {
  std::string text;                   // what goes into the designer's cell
  std::vector<std::string> refusals;  // saving is refused (the cell stays)
  std::vector<std::string> warnings;  // saved only after 确认
};

// The text of the editor's content with its checks. `designerRows` and
// `designerColumns` are the designer grid's counts (title row and number
// column included). `details` are the chart's detail accounts and columns
// (accounts::LoadChartDetails); not read (`ok` false): not checked.
SavedFormula BuildCellFormula(const EditorFormula& formula, const shell::AccountTable& accounts, int designerRows,
                              int designerColumns, const accounts::ChartDetails& details = {});

// 从表格选择 on a table cell under `columnTitle`: 开始行/结束行 take the
// designer's row, 运算列/被运算列/结果列 its column, 排除行 appends the row
// ("3" + row 8 gives "3/8"); any other title keeps the text.
std::string PickFromDesigner(std::string_view columnTitle, std::string_view cellText, int designerRow,
                             int designerColumn);

enum class CursorStep { Up, Down, Left, Right };
// The designer cursor after an arrow button: rows stay 1..last, columns 0..last.
std::pair<int, int> StepDesignerCursor(int row, int column, CursorStep step, int rows, int columns);

// The accounts whose 快捷方式 starts with `prefix`, in table order (none
// for an empty prefix).
std::vector<shell::AccountTableRow> SearchAccountsByShortcut(const shell::AccountTable& accounts,
                                                             std::string_view prefix);
// The direction flag of a general account: "1" for 方向 真, "2" otherwise,
// "" when the table does not hold the account (the flag then stays).
std::string DirectionFlagFor(const shell::AccountTable& accounts, std::string_view name);


}  // namespace yj::reports
