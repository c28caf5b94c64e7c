// The wage grid. See wage_grid.h.
#include "payroll/wage_grid.h"

#include <algorithm>

#include "payroll/wage_sets.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"
#include "platform/text/grid_text.h"
#include "shell/books/number_box.h"

namespace yj::payroll {

namespace {

// The red colour marks the 姓名, 合计 and 累计 title cells in LayOut.
constexpr grid::Colour Red = grid::Rgb(255, 0, 0);

int Rows(const grid::GridModel& g) { return g.Rows(); }
int Columns(const grid::GridModel& g) { return g.Columns(); }

// A cell as an amount: a text that is not a number counts 0.
double Value(const grid::GridModel& g, int row, int col) {
  double value = 0;
  // Any text that fails to read as a number, an empty cell included, counts as 0, so the nets and
  // totals treat blank cells as zero.
  return text::ReadNumberText(g.RawText(row, col), value) ? value : 0.0;
}

// Holds K to 0 .. C-2, the item columns. For example, with C = 5 (three items), a K of 7 becomes 3
// and every item counts as an earning. A grid with fewer than two columns gives 0.
int ClampK(const grid::GridModel& g, int k) { return std::clamp(k, 0, std::max(0, Columns(g) - 2)); }

// Rows 0 and 1, the titles in red, the formats of the value columns; the
// cells of the titles and values are written by the caller.
void LayOut(grid::GridModel& g, int employees, const std::vector<std::string>& items, int k) {
  const int m = static_cast<int>(items.size());
  // Keeps the two header merges inside the item columns. With m = 4 and k = 6, k becomes 4 and no
  // 应扣项目 header is made.
  k = std::clamp(k, 0, m);
  // A fresh grid keeping the look and print settings, and the block of the
  // cells shown before as storage for the new ones: month after month, a
  // table of the same size then needs no new memory.
  grid::GridContent old = g.TakeContent();
  grid::GridContent fresh;
  fresh.look = std::move(old.look);
  fresh.print = std::move(old.print);
  fresh.cells = std::move(old.cells);
  fresh.cells.Assign(0, 0);
  g.ReplaceContent(std::move(fresh));
  // There are m + 2 columns (name, m items, 合计) and employees + 3 rows (two headers, one per
  // employee, the 累计 row). Three employees with four items give a 6 × 6 grid.
  g.SetColumns(m + 2);
  g.SetRows(employees + 3);
  g.SetFixedRows(WageHeaderRows);
  g.SetFixedColumns(1);
  // Columns 0 and m + 1 have no item title in row 1, so each spans both header rows.
  g.Merge({0, 0, 1, 0});
  g.Merge({0, m + 1, 1, m + 1});
  // The earnings title spans columns 1 .. k only when there is at least one earning; the
  // deductions title spans k + 1 .. m only when any deduction is left.
  if (k >= 1) {
    g.Merge({0, 1, 0, k});
    g.SetCellText(0, 1, "应发项目");
  }
  if (m > k) {
    g.Merge({0, k + 1, 0, m});
    g.SetCellText(0, k + 1, "应扣项目");
  }
  // Row 1 holds each item title in order, which is what WageItemOf, WageItemColumn and
  // WageGridHeader read back.
  for (int j = 0; j < m; ++j) g.SetCellText(1, j + 1, items[j]);
  const int last = m + 1;
  g.SetCellText(0, 0, "姓名");
  g.SetCellText(0, last, "合计");
  g.SetCellText(employees + 2, 0, "累计");
  g.SetFontStyle({0, 0, 1, last}, grid::StyleBold);
  g.SetAlignment({0, 0, 1, last}, 2);
  for (const grid::CellRange r : {grid::CellRange{0, 0, 0, 0}, grid::CellRange{0, last, 0, last},
                                  grid::CellRange{employees + 2, 0, employees + 2, 0}})
    g.SetTextColour(r, Red);
  g.SetAlignment({employees + 2, 0, employees + 2, 0}, 2);
  // Every column from the first item through 合计 becomes a two-decimal number column. Each column
  // is given a field named after its item, or 合计 for the last one.
  for (int c = 1; c <= last; ++c) {
    g.SetColumnType(c, grid::ColumnType::Number);
    g.SetColumnDecimals(c, 2);
    g.SetColumnField(c, text::FieldKind::Amount(c == last ? std::string("合计") : items[c - 1]));
  }
}

// Locks, bold 累计 row, net of every row and the sums.
void Finish(grid::GridModel& g, int k) {
  const int r = Rows(g), c = Columns(g);
  // The 累计 row and the 合计 column of the employee rows are computed, so they are locked against
  // typing.
  g.SetLocked({r - 1, 0, r - 1, c - 1}, true);
  if (r > 2) g.SetLocked({WageHeaderRows, c - 1, r - 1, c - 1}, true);
  g.SetFontStyle({r - 1, 0, r - 1, c - 1}, grid::StyleBold);
  // Finishing always recomputes, so every 合计 and the 累计 row come from the item cells.
  RecomputeWageGrid(g, k);
}

// Adapts the grid to text::GridTextSource so GridToText can read it. It holds a reference, so the
// grid must outlive it.
struct ModelSource : text::GridTextSource {
  explicit ModelSource(const grid::GridModel& g) : grid(g) {}
  int RowCount() const override { return grid.Rows(); }
  int ColumnCount() const override { return grid.Columns(); }
  std::string CellText(int row, int column) const override { return grid.CellText(row, column); }
  void AppendCellText(int row, int column, std::string& out) const override { grid.AppendCellText(row, column, out); }
  const grid::GridModel& grid;
};

}  // namespace

void ReadWageMonthText(std::string_view header, std::string_view data, int earningCount, WageMonthText& month) {
  // The header splits at its first '&': names before it, item titles after it. A header without
  // '&' gives no items.
  const std::size_t amp = header.find('&');
  const std::string_view rowPart = header.substr(0, amp);
  const std::string_view columnPart = amp == std::string_view::npos ? std::string_view{} : header.substr(amp + 1);
  text::SplitTextViews(rowPart, "!", month.names);
  month.items = text::SplitText(columnPart, "!");
  // K is held to 0 .. the item count.
  month.earningCount = std::clamp(earningCount, 0, static_cast<int>(month.items.size()));
  text::SplitTextViews(data, "&", month.rows);
  // storedRows is taken before the resize. Resizing to n + 1 pads missing rows with empty views or
  // drops extra ones. Three names with two stored rows give storedRows 2 and four rows, the last
  // two empty.
  month.storedRows = month.rows.size();
  month.rows.resize(month.names.size() + 1);
}

int StoredEarningCount(std::string_view split) {
  double k = 0;
  // A failed read, a negative value or NaN (which fails k >= 0) gives 0.
  if (!text::ReadNumberText(split, k) || !(k >= 0)) return 0;
  // The cap keeps the cast in range, and the cast drops any fraction, so "3.7" becomes 3.
  return static_cast<int>(std::min(k, 1e6));
}

void WageMonthText::RowCells(std::size_t row, std::vector<std::string_view>& cells) const {
  // A row past the end reads as empty. The resize makes indexes 0 .. items always valid, whatever
  // the row held.
  text::SplitTextViews(row < rows.size() ? rows[row] : std::string_view{}, "!", cells);
  cells.resize(items.size() + 1);
}

void FillWageGrid(grid::GridModel& g, std::string_view header, std::string_view data, int earningCount) {
  WageMonthText month;
  ReadWageMonthText(header, data, earningCount, month);
  const int n = static_cast<int>(month.names.size());
  const int m = static_cast<int>(month.items.size());
  // The headers and formats, then every name and value put in place in one
  // pass (no per-cell bookkeeping of the grid).
  LayOut(g, n, month.items, month.earningCount);
  grid::GridContent content = g.TakeContent();
  std::vector<std::string_view> cells;
  for (int i = 0; i <= n; ++i) {
    const int row = i + WageHeaderRows;  // the last one is the 累计 row
    // The 累计 row (i == n) keeps the label LayOut gave it.
    if (i < n) content.cells.SetText(row, 0, month.names[static_cast<std::size_t>(i)]);
    month.RowCells(static_cast<std::size_t>(i), cells);
    // Empty texts are skipped, so those cells stay empty.
    for (int j = 0; j <= m; ++j)
      if (!cells[static_cast<std::size_t>(j)].empty())
        content.cells.SetText(row, j + 1, cells[static_cast<std::size_t>(j)]);
  }
  g.ReplaceContent(std::move(content));
  // Finish recomputes every 合计 and the sums, replacing whatever those cells held in the stored
  // text.
  Finish(g, month.earningCount);
}

void BuildEmptyWageGrid(grid::GridModel& g, const WageAccountSet& set) {
  // Earnings come first and deductions after, so the first EarningCount() items are the earnings.
  std::vector<std::string> items = set.earnings;
  items.insert(items.end(), set.deductions.begin(), set.deductions.end());
  const int n = static_cast<int>(set.employees.size());
  LayOut(g, n, items, set.EarningCount());
  // Employee i goes to row i + 2, below the two header rows.
  for (int i = 0; i < n; ++i) g.SetCellText(i + 2, 0, set.employees[i]);
  Finish(g, set.EarningCount());
}

void ClearWageColumnFormulas(grid::GridModel& g) { g.RemoveAllSums(); }

void SetWageColumnSums(grid::GridModel& g) {
  const int r = Rows(g), c = Columns(g);
  g.RemoveAllSums();
  // A grid without a 累计 row gets no sums.
  if (r < 3) return;
  if (r == 3) {  // no employee rows: the totals are empty sums
    // With no employee rows there is nothing to sum, so the 累计 cells are emptied instead.
    for (int col = 1; col < c; ++col) g.ClearCell(2, col);
    return;
  }
  std::vector<grid::ColumnSum> sums;
  // Each sum adds rows 2 .. r - 2 of its column into row r - 1, the 合计 column included.
  for (int col = 1; col < c; ++col) sums.push_back({col, WageHeaderRows, r - 2, r - 1});
  g.SetColumnSums(sums);
}

double ComputeWageRowNet(grid::GridModel& g, int row, int earningCount) {
  const int c = Columns(g);
  // The 合计 column exists only when there are at least two columns.
  if (row < WageHeaderRows || row >= Rows(g) || c < 2) return 0;
  const int k = ClampK(g, earningCount);
  double net = 0;
  // For example, with K = 2 and items 5000, 300 and 200, the net is 5000 + 300 − 200 = 5100.
  for (int col = 1; col <= c - 2; ++col) net += col <= k ? Value(g, row, col) : -Value(g, row, col);
  net = text::RoundMoney(net);
  g.SetCellNumber(row, c - 1, net);
  return net;
}

void RecomputeWageGrid(grid::GridModel& g, int earningCount) {
  // The sums are off while the nets are written and are set again once at the end.
  g.RemoveAllSums();
  for (int row = WageHeaderRows; row <= Rows(g) - 2; ++row) ComputeWageRowNet(g, row, earningCount);
  SetWageColumnSums(g);
}

WageTotals ComputeWageTotals(const grid::GridModel& g, int earningCount) {
  WageTotals t;
  const int r = Rows(g), c = Columns(g);
  // Rows minus the two headers and the 累计 row.
  t.employees = std::max(0, r - 3);
  if (r < 3 || c < 2) return t;
  const int k = ClampK(g, earningCount);
  // Earned and deducted are read from the 累计 row as shown, split at K.
  for (int col = 1; col <= c - 2; ++col) (col <= k ? t.earned : t.deducted) += Value(g, r - 1, col);
  t.earned = text::RoundMoney(t.earned);
  t.deducted = text::RoundMoney(t.deducted);
  // The net is the 累计 row's 合计 cell, not earned minus deducted.
  t.net = text::RoundMoney(Value(g, r - 1, c - 1));
  return t;
}

WorkedOutWageMonth WorkOutWageMonth(std::string_view header, std::string_view data, int earningCount) {
  // The grid is a scratch grid that lives only for this call.
  grid::GridModel g;
  FillWageGrid(g, header, data, earningCount);  // every net and the sums from the items
  return {WageGridData(g), ComputeWageTotals(g, earningCount)};
}

std::string WageGridHeader(const grid::GridModel& g) {
  std::vector<std::string> items;
  for (int col = 1; col <= Columns(g) - 2; ++col) items.push_back(g.CellText(1, col));
  // Names joined by "!", then "&", then items joined by "!", which is the form ReadWageMonthText
  // splits.
  return text::JoinTextArray(WageGridEmployees(g), "!") + "&" + text::JoinTextArray(items, "!");
}

std::string WageGridData(const grid::GridModel& g) {
  return text::GridToText(ModelSource(g), "&", "!", text::GridTwoHeaderRows);
}

void ClearWageValues(grid::GridModel& g, int earningCount) {
  g.RemoveAllSums();
  // The 合计 column and the 累计 row are emptied too. The recompute then writes every net again.
  for (int row = WageHeaderRows; row < Rows(g); ++row)
    for (int col = 1; col < Columns(g); ++col) g.ClearCell(row, col);
  RecomputeWageGrid(g, earningCount);
}

bool DeleteWageRow(grid::GridModel& g, int row, int earningCount) {
  // Only employee rows can be deleted. Row R-1, the 累计 row, cannot.
  if (row < WageHeaderRows || row > Rows(g) - 2) return false;
  g.RemoveAllSums();
  // Other rows' nets do not depend on this row, so only the sums are reset.
  g.DeleteRow(row);
  SetWageColumnSums(g);
  (void)earningCount;
  return true;
}

void AddWageEmployee(grid::GridModel& g, std::string_view name, int earningCount) {
  if (Rows(g) < 3) return;
  g.RemoveAllSums();
  // Inserting at Rows - 1 places the new row just above the 累计 row.
  const int at = Rows(g) - 1;
  g.InsertRow(at);
  g.SetCellText(at, 0, name);
  // The new row's item cells count as 0, so its 合计 becomes the net of empty values.
  ComputeWageRowNet(g, at, earningCount);
  SetWageColumnSums(g);
}

std::vector<std::string> WageGridEmployees(const grid::GridModel& g) {
  std::vector<std::string> names;
  for (int row = WageHeaderRows; row <= Rows(g) - 2; ++row) names.push_back(g.CellText(row, 0));
  return names;
}

bool WageGridHasEmployee(const grid::GridModel& g, std::string_view name) {
  for (int row = WageHeaderRows; row <= Rows(g) - 2; ++row)
    if (g.RawText(row, 0) == name) return true;
  return false;
}

bool IsFillableWageColumn(const grid::GridModel& g, int column) {
  return Rows(g) >= 3 && column >= 1 && column <= Columns(g) - 2;
}

WageItemName WageItemOf(const grid::GridModel& g, int column) {
  WageItemName item{g.CellText(1, column), 0};
  for (int col = 1; col < column; ++col)
    if (g.CellText(1, col) == item.title) ++item.occurrence;
  return item;
}

int WageItemColumn(const grid::GridModel& g, const WageItemName& item) {
  if (Rows(g) < 3) return -1;
  int seen = 0;
  for (int col = 1; col <= Columns(g) - 2; ++col)
    if (g.CellText(1, col) == item.title && seen++ == item.occurrence) return col;
  return -1;
}

std::string WageCellRefusal(const grid::GridModel& g, int column, std::string_view typed) {
  // The name and 合计 columns get no refusal from here.
  return IsFillableWageColumn(g, column) ? shell::AmountRefusal(g.CellText(1, column), typed) : std::string();
}

std::string FillWageColumn(grid::GridModel& g, int column, FillMode mode, std::string_view amount, int earningCount) {
  if (!IsFillableWageColumn(g, column)) return "请将光标置于工资表对应列中";
  // The amount rule: at most two decimals, within the amount range.
  const text::NumberReading reading = text::ReadAmount(amount);
  const bool empty = reading.empty;
  if (!empty && !reading.ok) return "请输入正确的金额";
  // An empty amount counts as 0, so Add and Subtract leave values unchanged but write 0 into blank
  // cells.
  const double value = empty ? 0.0 : reading.value;
  g.RemoveAllSums();
  for (int row = WageHeaderRows; row <= Rows(g) - 2; ++row) {
    if (mode == FillMode::Set) {
      if (empty)
        g.ClearCell(row, column);
      else
        g.SetCellNumber(row, column, text::RoundMoney(value));
    } else {
      const double now = Value(g, row, column);
      // For example, Subtract 50 turns 1200 into 1150, and a blank cell becomes −50.
      g.SetCellNumber(row, column, text::RoundMoney(mode == FillMode::Add ? now + value : now - value));
    }
  }
  RecomputeWageGrid(g, earningCount);
  return {};
}

void WriteWageColumn(grid::GridModel& g, int column, const std::vector<std::string>& values, int earningCount) {
  if (!IsFillableWageColumn(g, column)) return;
  g.RemoveAllSums();
  for (int row = WageHeaderRows; row <= Rows(g) - 2; ++row) {
    // values[0] belongs to row 2. When the vector runs short, the remaining cells are emptied.
    const std::size_t i = static_cast<std::size_t>(row - WageHeaderRows);
    const std::string& v = i < values.size() ? values[i] : std::string();
    if (v.empty())
      g.ClearCell(row, column);
    else
      g.SetCellNumber(row, column, text::RoundMoney(text::TextToNumber(v)));
  }
  RecomputeWageGrid(g, earningCount);
}

}  // namespace yj::payroll
