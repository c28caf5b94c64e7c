// The advanced grid's state (see grid_model.h for the invariants).
#include "platform/grid/grid_model.h"
#include "platform/grid/span_edit.h"

#include <algorithm>

#include "platform/grid/grid_display.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::grid {

namespace {

// Function-local statics give the const-reference getters something to return for addresses
// outside the grid.
const std::string& EmptyBytes() {
  static const std::string empty;
  return empty;
}
const CellFormat& DefaultFormat() {
  static const CellFormat f;
  return f;
}
const ColumnSpec& DefaultColumn() {
  static const ColumnSpec c;
  return c;
}

// Index shift for an insertion before `at`.
int ShiftedForInsert(int x, int at) { return x >= at ? x + 1 : x; }

}  // namespace

GridModel::GridModel() = default;

// m_shapeChanges is bumped on every change of shape. The cursor and selection are cleared because
// they may not fit the new content. Field declarations live outside m_c, so they survive this
// call.
void GridModel::ReplaceContent(GridContent content) {
  ++m_shapeChanges;
  m_c = std::move(content);
  m_cursorRow = m_cursorCol = -1;
  m_selection = {};
  Notify(Change::Layout);
}

GridContent GridModel::TakeContent() {
  ++m_shapeChanges;
  GridContent taken = std::move(m_c);
  // The moved-from content is reset explicitly so that the model is left empty with 0 rows and 0
  // columns.
  m_c = GridContent{};
  m_cursorRow = m_cursorCol = -1;
  m_selection = {};
  Notify(Change::Layout);
  return taken;
}

// The range is normalised and then clamped to the grid. When nothing overlaps the grid, an empty
// range comes back: with 5 rows, rows 7..9 clamp to top 7 and bottom 4, which is empty.
CellRange GridModel::Clip(const CellRange& r) const {
  CellRange c = Normalised(r.top, r.left, r.bottom, r.right);
  c.top = std::max(c.top, 0);
  c.left = std::max(c.left, 0);
  c.bottom = std::min(c.bottom, m_c.rows - 1);
  c.right = std::min(c.right, m_c.columns - 1);
  if (c.bottom < c.top || c.right < c.left) return {};
  return c;
}

// Format edits go through EditFormats so that a format shared by many cells is edited once. Only a
// Content notice follows, because the shape has not changed.
template <class F>
void GridModel::ForRange(const CellRange& r, F&& f) {
  CellRange c = Clip(r);
  if (c.IsEmpty()) return;
  m_c.cells.EditFormats(c, f);
  Notify(Change::Content);
}

// --- shape ---

void GridModel::SetRows(int rows) {
  // A negative count becomes 0. An unchanged count returns without bumping the counter or
  // notifying.
  rows = std::max(rows, 0);
  if (rows == m_c.rows) return;
  ++m_shapeChanges;
  m_c.cells.Resize(rows, m_c.columns);
  // New rows get the grid's default height; the cells were already resized to match.
  m_c.rowHeights.resize(rows, m_c.look.defaultRowHeightPx);
  m_c.rows = rows;
  // The fixed rows are cut so they never exceed the rows.
  m_c.fixedRows = std::min(m_c.fixedRows, rows);
  // DropOutside runs before FixCursorAfterShape so that AnchorOf sees only merges inside the new
  // shape. Recalculate then refreshes totals whose ranges may have been trimmed.
  DropOutside();
  FixCursorAfterShape();
  Recalculate();
  Notify(Change::Layout);
}

void GridModel::SetColumns(int columns) {
  columns = std::max(columns, 0);
  if (columns == m_c.columns) return;
  ++m_shapeChanges;
  m_c.cells.Resize(m_c.rows, columns);
  ColumnSpec spec;
  spec.widthPx = m_c.look.defaultColumnWidthPx;
  m_c.columnSpecs.resize(columns, spec);
  m_c.columns = columns;
  // The same rule applies to columns: the fixed columns are cut so they never exceed the columns.
  m_c.fixedColumns = std::min(m_c.fixedColumns, columns);
  DropOutside();
  FixCursorAfterShape();
  Recalculate();
  Notify(Change::Layout);
}

void GridModel::SetFixedRows(int n) {
  m_c.fixedRows = std::clamp(n, 0, m_c.rows);
  Notify(Change::Layout);
}

void GridModel::SetFixedColumns(int n) {
  m_c.fixedColumns = std::clamp(n, 0, m_c.columns);
  Notify(Change::Layout);
}

// Merges and sums cut to the grid after a shrink.
void GridModel::DropOutside() {
  // A merge starting outside the grid is dropped and any other is cut to the edge. With 3 rows, a
  // merge over rows 1..4 becomes rows 1..2, while one over rows 2..5 is cut to a single cell and
  // dropped.
  std::vector<CellRange> kept;
  for (CellRange m : m_c.merges) {
    if (m.top >= m_c.rows || m.left >= m_c.columns) continue;
    m.bottom = std::min(m.bottom, m_c.rows - 1);
    m.right = std::min(m.right, m_c.columns - 1);
    if (!m.IsSingleCell()) kept.push_back(m);
  }
  m_c.merges = std::move(kept);
  std::erase_if(m_c.sums, [&](ColumnSum& s) {
    // A sum is dropped once its column, total row or first row is outside the grid; otherwise its
    // last row is trimmed. With 5 rows, a sum over rows 2..8 totalling into row 0 becomes rows
    // 2..4.
    if (s.column >= m_c.columns || s.totalRow >= m_c.rows || s.firstRow >= m_c.rows) return true;
    s.lastRow = std::min(s.lastRow, m_c.rows - 1);
    return s.lastRow < s.firstRow;
  });
  std::erase_if(m_c.products, [&](const ColumnProduct& p) {
    // A product is dropped when any one of its three columns is outside the grid.
    return std::max({p.column, p.factorA, p.factorB}) >= m_c.columns;
  });
  m_selection = Clip(m_selection);
}

void GridModel::FixCursorAfterShape() {
  // An unset cursor, with both coordinates at -1, stays unset.
  if (m_cursorRow < 0 && m_cursorCol < 0) return;
  if (m_c.rows == 0 || m_c.columns == 0) {
    m_cursorRow = m_cursorCol = -1;
    m_selection = {};
    return;
  }
  m_cursorRow = std::min(m_cursorRow, m_c.rows - 1);
  m_cursorCol = std::min(m_cursorCol, m_c.columns - 1);
  // After clamping, the cursor moves to the anchor of any merge it now falls inside.
  auto [ar, ac] = AnchorOf(m_cursorRow, m_cursorCol);
  m_cursorRow = ar;
  m_cursorCol = ac;
}

void GridModel::InsertRow(int at) {
  ++m_shapeChanges;
  // An out-of-range `at` appends the row at the end.
  if (at < 0 || at > m_c.rows) at = m_c.rows;
  m_c.cells.InsertRows(at, 1);
  m_c.rowHeights.insert(m_c.rowHeights.begin() + at, m_c.look.defaultRowHeightPx);
  ++m_c.rows;
  // With one fixed row, inserting at 0 makes two fixed rows, while inserting at 1 leaves one.
  if (at < m_c.fixedRows) ++m_c.fixedRows;
  for (auto& m : m_c.merges) InsertIntoSpan(m.top, m.bottom, at);
  for (auto& s : m_c.sums) {
    InsertIntoSpan(s.firstRow, s.lastRow, at);
    // Total rows at or below the insertion move down with their rows.
    s.totalRow = ShiftedForInsert(s.totalRow, at);
  }
  // An unset cursor stays at -1, because `at` is never negative here.
  if (m_cursorRow >= at) ++m_cursorRow;
  if (!m_selection.IsEmpty()) {
    // The two bounds move independently, so a selection that spans `at` grows by one row.
    if (m_selection.top >= at) ++m_selection.top;
    if (m_selection.bottom >= at) ++m_selection.bottom;
  }
  Notify(Change::Layout);
}

void GridModel::InsertColumn(int at) {
  ++m_shapeChanges;
  // The same append rule applies to columns. The new column's spec gets the grid's default width.
  if (at < 0 || at > m_c.columns) at = m_c.columns;
  m_c.cells.InsertColumn(at);
  ColumnSpec spec;
  spec.widthPx = m_c.look.defaultColumnWidthPx;
  m_c.columnSpecs.insert(m_c.columnSpecs.begin() + at, spec);
  ++m_c.columns;
  if (at < m_c.fixedColumns) ++m_c.fixedColumns;
  for (auto& m : m_c.merges) InsertIntoSpan(m.left, m.right, at);
  // Sum and product column indices at or after `at` shift right.
  for (auto& s : m_c.sums) s.column = ShiftedForInsert(s.column, at);
  for (auto& p : m_c.products) {
    p.column = ShiftedForInsert(p.column, at);
    p.factorA = ShiftedForInsert(p.factorA, at);
    p.factorB = ShiftedForInsert(p.factorB, at);
  }
  if (m_cursorCol >= at) ++m_cursorCol;
  if (!m_selection.IsEmpty()) {
    if (m_selection.left >= at) ++m_selection.left;
    if (m_selection.right >= at) ++m_selection.right;
  }
  Notify(Change::Layout);
}

void GridModel::DeleteRow(int row) {
  // An out-of-range row leaves the model untouched, and the shape counter is not bumped.
  if (row < 0 || row >= m_c.rows) return;
  ++m_shapeChanges;
  m_c.cells.EraseRow(row);
  m_c.rowHeights.erase(m_c.rowHeights.begin() + row);
  --m_c.rows;
  if (row < m_c.fixedRows) --m_c.fixedRows;
  std::erase_if(m_c.merges, [&](CellRange& m) {
    // A merge is removed when DeleteFromSpan reports nothing left, or when only one cell remains.
    return !DeleteFromSpan(m.top, m.bottom, row) || m.IsSingleCell();
  });
  std::erase_if(m_c.sums, [&](ColumnSum& s) {
    // A sum loses its total cell when that row goes, and it is removed. A total row below the
    // deleted one moves up.
    if (s.totalRow == row) return true;
    if (s.totalRow > row) --s.totalRow;
    return !DeleteFromSpan(s.firstRow, s.lastRow, row);
  });
  // A cursor on the deleted row keeps its index and so lands on the next row. If that row was the
  // last, FixCursorAfterShape clamps it, and it clears the cursor when no rows remain.
  if (m_cursorRow > row) --m_cursorRow;
  if (!m_selection.IsEmpty()) {
    if (!DeleteFromSpan(m_selection.top, m_selection.bottom, row)) m_selection = {};
  }
  FixCursorAfterShape();
  // Sums whose range lost a row are added up again.
  Recalculate();
  Notify(Change::Layout);
}

void GridModel::DeleteColumn(int col) {
  if (col < 0 || col >= m_c.columns) return;
  ++m_shapeChanges;
  m_c.cells.EraseColumn(col);
  m_c.columnSpecs.erase(m_c.columnSpecs.begin() + col);
  --m_c.columns;
  if (col < m_c.fixedColumns) --m_c.fixedColumns;
  std::erase_if(m_c.merges, [&](CellRange& m) {
    return !DeleteFromSpan(m.left, m.right, col) || m.IsSingleCell();
  });
  std::erase_if(m_c.sums, [&](ColumnSum& s) {
    // A sum on the deleted column is removed, and sums to its right shift left.
    if (s.column == col) return true;
    if (s.column > col) --s.column;
    return false;
  });
  std::erase_if(m_c.products, [&](ColumnProduct& p) {
    // A product is removed when the deleted column is its result or either factor; the others
    // shift left past it.
    if (p.column == col || p.factorA == col || p.factorB == col) return true;
    if (p.column > col) --p.column;
    if (p.factorA > col) --p.factorA;
    if (p.factorB > col) --p.factorB;
    return false;
  });
  if (m_cursorCol > col) --m_cursorCol;
  if (!m_selection.IsEmpty()) {
    if (!DeleteFromSpan(m_selection.left, m_selection.right, col)) m_selection = {};
  }
  FixCursorAfterShape();
  Notify(Change::Layout);
}

void GridModel::Clear() {
  // Only the cells and the merge, sum and product lists are reset. The shape, column specs, row
  // heights and look stay.
  m_c.cells.Assign(m_c.rows, m_c.columns);
  m_c.merges.clear();
  m_c.sums.clear();
  m_c.products.clear();
  Notify(Change::Layout);
}

// --- contents ---

std::string GridModel::CellText(int row, int col) const {
  if (!IsCell(row, col)) return {};
  const std::string_view text = m_c.cells.Text(row, col);
  // Non-text kinds and fixed header cells give the stored text. Body text cells go through the
  // column's display rule, so in a Number column with 2 decimals "3.5" shows as "3.50".
  if (m_c.cells.Kind(row, col) != ValueKind::Text || row < m_c.fixedRows || col < m_c.fixedColumns)
    return std::string(text);
  return ShownValueText(m_c.columnSpecs[col], text);
}

void GridModel::AppendCellText(int row, int col, std::string& out) const {
  if (!IsCell(row, col)) return;
  const std::string_view text = m_c.cells.Text(row, col);
  // This gives the same result as CellText, appended to `out` without building a temporary string.
  if (m_c.cells.Kind(row, col) != ValueKind::Text || row < m_c.fixedRows || col < m_c.fixedColumns)
    out += text;
  else
    AppendShownValueText(m_c.columnSpecs[col], text, out);
}

std::string_view GridModel::RawText(int row, int col) const {
  // The stored text, without the column's display rule.
  return IsCell(row, col) ? m_c.cells.Text(row, col) : std::string_view{};
}

void GridModel::SetCellText(int row, int col, std::string_view text) {
  if (!IsCell(row, col)) return;
  // SetValue drops any byte set and the figure mark but keeps the format. RecalculateFed then
  // refreshes every sum and product this cell feeds.
  m_c.cells.SetValue(row, col, ValueKind::Text, text);
  RecalculateFed(row, col);
  Notify(Change::Content);
}

void GridModel::WriteValue(int row, int col, std::string_view text) {
  // This writes without recalculating or notifying. The recalculation paths use it to store their
  // results without re-entering RecalculateFed.
  if (IsCell(row, col)) m_c.cells.SetValue(row, col, ValueKind::Text, text);
}

double GridModel::CellValue(int row, int col) const {
  if (!IsCell(row, col)) return 0.0;
  // A check cell counts as 1 or 0 by IsCheckedText; any other kind is read as a number.
  if (m_c.cells.Kind(row, col) == ValueKind::Check) return IsCheckedText(m_c.cells.Text(row, col)) ? 1.0 : 0.0;
  return text::TextToNumber(m_c.cells.Text(row, col));
}

void GridModel::SetCellNumber(int row, int col, double value) {
  SetCellText(row, col, text::NumberToText(value));
}

void GridModel::SetCellFigure(int row, int col, std::string_view text) {
  if (!IsCell(row, col)) return;
  m_c.cells.SetValue(row, col, ValueKind::Text, text);
  // The mark must come after SetValue, because any write of the value drops it.
  m_c.cells.MarkFigure(row, col);
  RecalculateFed(row, col);
  Notify(Change::Content);
}

ValueKind GridModel::CellKind(int row, int col) const {
  return IsCell(row, col) ? m_c.cells.Kind(row, col) : ValueKind::Text;
}

bool GridModel::CellCheck(int row, int col) const {
  // The text is read as a check value whatever the cell's kind is.
  return IsCell(row, col) && IsCheckedText(m_c.cells.Text(row, col));
}

void GridModel::SetCellCheck(int row, int col, bool checked) {
  if (!IsCell(row, col)) return;
  // A check cell stores its state as the text "1" or "0".
  m_c.cells.SetValue(row, col, ValueKind::Check, checked ? "1" : "0");
  RecalculateFed(row, col);
  Notify(Change::Content);
}

const std::string& GridModel::CellBytes(int row, int col) const {
  return IsCell(row, col) ? m_c.cells.Bytes(row, col) : EmptyBytes();
}

void GridModel::SetCellBytes(int row, int col, std::string bytes) {
  if (!IsCell(row, col)) return;
  // The text is emptied, so only the byte set carries the content.
  m_c.cells.SetText(row, col, {});
  m_c.cells.SetKind(row, col, ValueKind::Bytes);
  m_c.cells.SetBytes(row, col, std::move(bytes));
  RecalculateFed(row, col);
  Notify(Change::Content);
}

// Clearing writes an empty text value, so the kind returns to Text while the format stays.
void GridModel::ClearCell(int row, int col) { SetCellText(row, col, {}); }

// --- columns ---

const ColumnSpec& GridModel::Column(int col) const {
  // An out-of-range column gets the default spec, so callers never index past the vector.
  return col >= 0 && col < m_c.columns ? m_c.columnSpecs[col] : DefaultColumn();
}

void GridModel::SetColumnType(int col, ColumnType type) {
  if (col < 0 || col >= m_c.columns || !IsValidColumnType(static_cast<int>(type))) return;
  m_c.columnSpecs[col].type = type;
  Notify(Change::Content);
}

void GridModel::SetColumnDecimals(int col, int decimals) {
  if (col < 0 || col >= m_c.columns) return;
  // Decimals are clamped to 0..10, the same bounds the file reader accepts.
  m_c.columnSpecs[col].decimals = std::clamp(decimals, 0, 10);
  Notify(Change::Content);
}

void GridModel::SetColumnDateFormat(int col, int format) {
  if (col < 0 || col >= m_c.columns || format < 1 || format > DateFormatCount) return;
  m_c.columnSpecs[col].dateFormat = format;
  Notify(Change::Content);
}

void GridModel::SetColumnCurrencyPrefix(int col, int code, std::string_view custom) {
  if (col < 0 || col >= m_c.columns || !IsValidCurrencyPrefix(code)) return;
  m_c.columnSpecs[col].currencyPrefix = code;
  // The custom text changes only for code 4. Other codes leave the previous custom text stored,
  // unused.
  if (code == 4) m_c.columnSpecs[col].customPrefix = std::string(custom);
  Notify(Change::Content);
}

void GridModel::SetColumnPictureMode(int col, int mode) {
  if (col < 0 || col >= m_c.columns || mode < 1 || mode > PictureModeCount) return;
  m_c.columnSpecs[col].pictureMode = mode;
  Notify(Change::Content);
}

void GridModel::SetColumnItems(int col, std::vector<std::string> items) {
  if (col < 0 || col >= m_c.columns) return;
  m_c.columnSpecs[col].items = std::move(items);
  Notify(Change::Content);
}

void GridModel::SetColumnLocked(int col, bool locked) {
  if (col < 0 || col >= m_c.columns) return;
  m_c.columnSpecs[col].locked = locked;
  Notify(Change::Content);
}

void GridModel::SetListItems(std::vector<std::string> items) {
  m_c.listItems = std::move(items);
  Notify(Change::Content);
}

const std::vector<std::string>& GridModel::ItemsFor(int col) const {
  const ColumnSpec& spec = Column(col);
  // A List column without its own items falls back to the grid-wide list.
  if (spec.type == ColumnType::List && spec.items.empty()) return m_c.listItems;
  return spec.items;
}

// --- formats ---

const CellFormat& GridModel::Format(int row, int col) const {
  return IsCell(row, col) ? m_c.cells.Format(row, col) : DefaultFormat();
}

std::string GridModel::FontName(int row, int col) const {
  const CellFormat& f = Format(row, col);
  // An empty font name, a size of 0 and NoColour all mean the grid's look supplies the value.
  return f.fontName.empty() ? m_c.look.fontName : f.fontName;
}

int GridModel::FontSize(int row, int col) const {
  const CellFormat& f = Format(row, col);
  return f.fontSizePt > 0 ? f.fontSizePt : m_c.look.fontSizePt;
}

int GridModel::FontStyle(int row, int col) const { return Format(row, col).fontStyle; }

Colour GridModel::TextColour(int row, int col) const {
  const CellFormat& f = Format(row, col);
  return f.textColour != NoColour ? f.textColour : m_c.look.textColour;
}

Colour GridModel::BackColour(int row, int col) const {
  const CellFormat& f = Format(row, col);
  if (f.backColour != NoColour) return f.backColour;
  // With no colour of their own, header cells (fixed rows or columns) take the header colour.
  if (row < m_c.fixedRows || col < m_c.fixedColumns) return m_c.look.headerBackColour;
  return m_c.look.backColour;
}

int GridModel::Alignment(int row, int col) const {
  // The result is -1 outside the grid. A cell's own 1..3 wins; otherwise headers give 2, Number
  // and Currency columns 3, Check and Picture 2, and all other types 1.
  if (!IsCell(row, col)) return -1;
  const CellFormat& f = Format(row, col);
  if (f.align >= 1 && f.align <= 3) return f.align;
  if (row < m_c.fixedRows || col < m_c.fixedColumns) return 2;
  switch (m_c.columnSpecs[col].type) {
    case ColumnType::Number:
    case ColumnType::Currency: return 3;
    case ColumnType::Check:
    case ColumnType::Picture: return 2;
    default: return 1;
  }
}

int GridModel::Margin(int row, int col) const {
  const CellFormat& f = Format(row, col);
  // A negative margin means none is set, which gives 2 px.
  return f.marginPx >= 0 ? f.marginPx : 2;
}

bool GridModel::IsLocked(int row, int col) const {
  // Either the cell's own format or its column can lock it.
  return IsCell(row, col) && (m_c.cells.Format(row, col).locked || m_c.columnSpecs[col].locked);
}

bool GridModel::IsEditable(int row, int col) const {
  if (!m_c.look.allowEdit || !IsCell(row, col)) return false;
  if (row < m_c.fixedRows || col < m_c.fixedColumns) return false;
  // A covered cell of a merge is judged by its anchor's lock and column type.
  auto [ar, ac] = AnchorOf(row, col);
  if (IsLocked(ar, ac)) return false;
  return m_c.columnSpecs[ac].type != ColumnType::Picture;
}

bool GridModel::IsComputed(int row, int col) const {
  // A cell counts as computed when it is a sum's total cell, or any body row of a product's result
  // column.
  for (const ColumnSum& sum : m_c.sums)
    if (sum.column == col && sum.totalRow == row) return true;
  for (const ColumnProduct& product : m_c.products)
    if (product.column == col && row >= m_c.fixedRows) return true;
  return false;
}

std::string GridModel::TypingRefusal(int row, int col) const {
  // The first reason that applies is returned, and an empty text means typing is allowed. This
  // check goes by the cell itself and refuses merge parts outright, where IsEditable goes by the
  // anchor.
  if (!IsCell(row, col)) return "表格以外的单元格";
  if (row < m_c.fixedRows || col < m_c.fixedColumns) return "表头";
  if (!m_c.look.allowEdit) return "不能修改的表格";
  if (ColumnWidth(col) <= 0) return "隐藏的列";
  if (RowHeight(row) <= 0) return "隐藏的行";
  if (AnchorOf(row, col) != std::pair{row, col}) return "合并单元格的一部分";
  if (IsLocked(row, col)) return "锁定的单元格";
  if (IsComputed(row, col)) return "由公式算出的单元格";
  const ColumnType type = m_c.columnSpecs[col].type;
  if (type == ColumnType::Picture) return "图片列";
  if (type == ColumnType::Check || CellKind(row, col) == ValueKind::Check) return "勾选框";
  return {};
}

void GridModel::SetFontName(const CellRange& r, std::string_view name) {
  ForRange(r, [&](CellFormat& f) { f.fontName = std::string(name); });
}
void GridModel::SetFontSize(const CellRange& r, int sizePt) {
  // Negative sizes become 0, which means the grid's font size is used.
  ForRange(r, [&](CellFormat& f) { f.fontSizePt = std::max(sizePt, 0); });
}
void GridModel::SetFontStyle(const CellRange& r, int style) {
  // Only the low four style bits are kept, the same 0..15 range the file accepts.
  ForRange(r, [&](CellFormat& f) { f.fontStyle = style & 15; });
}
void GridModel::SetTextColour(const CellRange& r, Colour colour) {
  ForRange(r, [&](CellFormat& f) { f.textColour = colour; });
}
void GridModel::SetBackColour(const CellRange& r, Colour colour) {
  ForRange(r, [&](CellFormat& f) { f.backColour = colour; });
}
void GridModel::SetAlignment(const CellRange& r, int align) {
  // Values outside 0..3 are ignored; 0 returns the cell to its column's default alignment.
  if (align < 0 || align > 3) return;
  ForRange(r, [&](CellFormat& f) { f.align = align; });
}
void GridModel::SetMargin(const CellRange& r, int px) {
  // Margins are clamped to 0..200, so this setter cannot return a cell to the 2 px default.
  ForRange(r, [&](CellFormat& f) { f.marginPx = std::clamp(px, 0, 200); });
}
void GridModel::SetDiagonal(const CellRange& r, int type) {
  if (type < 0 || type > 3) return;
  ForRange(r, [&](CellFormat& f) { f.diagonal = type; });
}
void GridModel::SetLocked(const CellRange& r, bool locked) {
  ForRange(r, [&](CellFormat& f) { f.locked = locked; });
}

// --- merges ---

bool GridModel::Merge(const CellRange& range) {
  // The range is normalised, and any part outside the grid refuses the merge. SplitRange first
  // removes every merge it touches, so a single-cell range only splits. SplitRange notifies too,
  // so Layout is sent twice.
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  if (r.top < 0 || r.left < 0 || r.bottom >= m_c.rows || r.right >= m_c.columns) return false;
  SplitRange(r);
  if (!r.IsSingleCell()) m_c.merges.push_back(r);
  // The cursor moves to the new anchor if the merge now covers it.
  if (m_cursorRow >= 0) {
    auto [ar, ac] = AnchorOf(m_cursorRow, m_cursorCol);
    m_cursorRow = ar;
    m_cursorCol = ac;
  }
  Notify(Change::Layout);
  return true;
}

bool GridModel::SplitAt(int row, int col) {
  // Merges never overlap, so at most one can contain the cell; false means there was none.
  auto it = std::find_if(m_c.merges.begin(), m_c.merges.end(),
                         [&](const CellRange& m) { return m.Contains(row, col); });
  if (it == m_c.merges.end()) return false;
  m_c.merges.erase(it);
  Notify(Change::Layout);
  return true;
}

void GridModel::SplitRange(const CellRange& range) {
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  // Any merge that touches the range is removed whole, including cells of it outside the range.
  std::erase_if(m_c.merges, [&](const CellRange& m) { return m.Intersects(r); });
  Notify(Change::Layout);
}

CellRange GridModel::MergeAt(int row, int col) const {
  for (const auto& m : m_c.merges) {
    if (m.Contains(row, col)) return m;
  }
  // Without a merge the cell stands alone as a one-cell range.
  return CellRange{row, col, row, col};
}

std::pair<int, int> GridModel::AnchorOf(int row, int col) const {
  CellRange m = MergeAt(row, col);
  return {m.top, m.left};
}

CellRange GridModel::GrowToMerges(CellRange r) const {
  bool grown = true;
  // The loop repeats until nothing grows, because reaching one merge can bring another into reach.
  // Row 0 cols 0..1 meeting a merge over rows 0..2 col 1 grows to rows 0..2; that then meets rows
  // 2..3 col 0 and grows to rows 0..3.
  while (grown) {
    grown = false;
    for (const auto& m : m_c.merges) {
      if (!m.Intersects(r)) continue;
      CellRange u = Normalised(std::min(r.top, m.top), std::min(r.left, m.left),
                               std::max(r.bottom, m.bottom), std::max(r.right, m.right));
      if (!(u == r)) {
        r = u;
        grown = true;
      }
    }
  }
  return r;
}

// --- sizes ---

int GridModel::RowHeight(int row) const {
  // Out-of-range rows and columns have size 0.
  return row >= 0 && row < m_c.rows ? m_c.rowHeights[row] : 0;
}

int GridModel::ColumnWidth(int col) const {
  return col >= 0 && col < m_c.columns ? m_c.columnSpecs[col].widthPx : 0;
}

void GridModel::SetRowHeight(int row, int px) {
  if (row < 0 || row >= m_c.rows) return;
  // Sizes are clamped to 0..10000, the file's MaxPx; 0 hides the row or column (see
  // TypingRefusal).
  m_c.rowHeights[row] = std::clamp(px, 0, 10000);
  Notify(Change::Layout);
}

void GridModel::SetColumnWidth(int col, int px) {
  if (col < 0 || col >= m_c.columns) return;
  m_c.columnSpecs[col].widthPx = std::clamp(px, 0, 10000);
  Notify(Change::Layout);
}

void GridModel::SetAllRowHeights(int px) {
  px = std::clamp(px, 0, 10000);
  // The default also changes, so rows added later get the same height.
  m_c.look.defaultRowHeightPx = px;
  std::fill(m_c.rowHeights.begin(), m_c.rowHeights.end(), px);
  Notify(Change::Layout);
}

void GridModel::SetAllColumnWidths(int px) {
  px = std::clamp(px, 0, 10000);
  m_c.look.defaultColumnWidthPx = px;
  for (auto& spec : m_c.columnSpecs) spec.widthPx = px;
  Notify(Change::Layout);
}

int GridModel::TotalWidth() const { return ColumnX(m_c.columns); }
int GridModel::TotalHeight() const { return RowY(m_c.rows); }

int GridModel::ColumnX(int col) const {
  // The widths of all columns before `col` are added up, so this costs one step per column. A col
  // past the end gives the total width, and a negative one gives 0.
  int x = 0;
  col = std::min(col, m_c.columns);
  for (int c = 0; c < col; ++c) x += m_c.columnSpecs[c].widthPx;
  return x;
}

int GridModel::RowY(int row) const {
  int y = 0;
  row = std::min(row, m_c.rows);
  for (int r = 0; r < row; ++r) y += m_c.rowHeights[r];
  return y;
}

// --- column sums ---

bool GridModel::SetColumnSum(int col, int firstRow, int lastRow, int totalRow) {
  // The same rules as the file's SumsSound apply. A valid sum replaces any earlier sum on its
  // column and writes its total at once.
  if (col < 0 || col >= m_c.columns) return false;
  if (firstRow < 0 || lastRow >= m_c.rows || firstRow > lastRow) return false;
  if (totalRow < 0 || totalRow >= m_c.rows) return false;
  if (totalRow >= firstRow && totalRow <= lastRow) return false;
  std::erase_if(m_c.sums, [&](const ColumnSum& s) { return s.column == col; });
  ColumnSum s{col, firstRow, lastRow, totalRow};
  m_c.sums.push_back(s);
  RecalculateSum(s);
  Notify(Change::Content);
  return true;
}

void GridModel::SetColumnSums(const std::vector<ColumnSum>& sums) {
  std::vector<ColumnSum> added;
  for (const ColumnSum& s : sums) {
    // Invalid entries are skipped silently. A later entry for a column replaces an earlier one
    // both in the model and in `added`.
    if (s.column < 0 || s.column >= m_c.columns) continue;
    if (s.firstRow < 0 || s.lastRow >= m_c.rows || s.firstRow > s.lastRow) continue;
    if (s.totalRow < 0 || s.totalRow >= m_c.rows) continue;
    if (s.totalRow >= s.firstRow && s.totalRow <= s.lastRow) continue;
    std::erase_if(m_c.sums, [&](const ColumnSum& o) { return o.column == s.column; });
    std::erase_if(added, [&](const ColumnSum& o) { return o.column == s.column; });
    m_c.sums.push_back(s);
    added.push_back(s);
  }
  if (added.empty()) return;
  // A sum reads and writes only its own column, so the totals do not depend
  // on each other; each is added up in row order, as RecalculateSum does.
  int first = m_c.rows, last = -1;
  // The rows are walked once over the union of all ranges. For sums over rows 1..3 and 2..6, the
  // loop runs from 1 to 6.
  for (const ColumnSum& s : added) {
    first = std::min(first, s.firstRow);
    last = std::max(last, s.lastRow);
  }
  std::vector<double> totals(added.size(), 0.0);
  for (int r = first; r <= last; ++r) {
    for (std::size_t i = 0; i < added.size(); ++i) {
      if (r >= added[i].firstRow && r <= added[i].lastRow) totals[i] += CellValue(r, added[i].column);
    }
  }
  for (std::size_t i = 0; i < added.size(); ++i) {
    // Rounding to 10 places hides float noise: 0.1 + 0.2 is written as "0.3".
    WriteValue(added[i].totalRow, added[i].column, text::NumberToText(text::RoundTo(totals[i], 10)));
  }
  Notify(Change::Content);
}

void GridModel::RemoveColumnSum(int col) {
  // The total cell keeps its last text, and no notice is sent.
  std::erase_if(m_c.sums, [&](const ColumnSum& s) { return s.column == col; });
}

void GridModel::RemoveAllSums() { m_c.sums.clear(); }

void GridModel::Recalculate() {
  // Products first, in an order where a product's factors are done before
  // it (ProductsSound rules out loops), then the sums that may read them.
  std::vector<bool> done(m_c.products.size(), false);
  // Each pass completes at least one product whose factors are all done. Because loops are ruled
  // out, as many passes as there are products suffice.
  for (std::size_t pass = 0; pass < m_c.products.size(); ++pass) {
    for (std::size_t i = 0; i < m_c.products.size(); ++i) {
      if (done[i]) continue;
      const ColumnProduct& p = m_c.products[i];
      bool ready = true;
      for (std::size_t j = 0; j < m_c.products.size(); ++j) {
        // A product waits while any unfinished product writes one of its factor columns.
        if (!done[j] && j != i &&
            (m_c.products[j].column == p.factorA || m_c.products[j].column == p.factorB)) {
          ready = false;
        }
      }
      if (!ready) continue;
      // Products fill body rows only, never the fixed header rows.
      for (int r = m_c.fixedRows; r < m_c.rows; ++r) RecalculateProduct(p, r);
      done[i] = true;
    }
  }
  // The sums run last so they read finished products.
  for (const auto& s : m_c.sums) RecalculateSum(s);
  Notify(Change::Content);
}

void GridModel::RecalculateSum(const ColumnSum& s) {
  double total = 0.0;
  // The rows are added in order and the total is rounded to 10 places before it is stored as text.
  for (int r = s.firstRow; r <= s.lastRow; ++r) total += CellValue(r, s.column);
  WriteValue(s.totalRow, s.column, text::NumberToText(text::RoundTo(total, 10)));
}

void GridModel::RecalculateFed(int row, int col) {
  for (const auto& s : m_c.sums) {
    // Sums are refreshed even for header rows. Products, below, skip them.
    if (s.column == col && row >= s.firstRow && row <= s.lastRow) RecalculateSum(s);
  }
  if (row < m_c.fixedRows) return;
  // A product cell feeds further products and sums; products never loop, so
  // this ends.
  for (const auto& p : m_c.products) {
    if (p.factorA == col || p.factorB == col) {
      RecalculateProduct(p, row);
      // The recursion follows the product's result column to whatever that column feeds in turn.
      RecalculateFed(row, p.column);
    }
  }
}

// --- column products ---

bool ProductsSound(const std::vector<ColumnProduct>& products, int columns) {
  // First the shape rules: every column is inside the grid, a result is never its own factor, and
  // there is one product per result column.
  for (const auto& p : products) {
    for (int c : {p.column, p.factorA, p.factorB}) {
      if (c < 0 || c >= columns) return false;
    }
    if (p.column == p.factorA || p.column == p.factorB) return false;
    for (const auto& o : products) {
      if (&o != &p && o.column == p.column) return false;
    }
  }
  // Follow factor links from every product; reaching its own column again is
  // a loop. Each column is visited once per start.
  auto productOf = [&](int col) -> const ColumnProduct* {
    for (const auto& p : products) {
      if (p.column == col) return &p;
    }
    return nullptr;
  };
  for (const auto& start : products) {
    // Indexing `seen` is in bounds because the loop above has already checked every column.
    std::vector<bool> seen(static_cast<std::size_t>(columns), false);
    std::vector<int> stack{start.factorA, start.factorB};
    while (!stack.empty()) {
      int c = stack.back();
      stack.pop_back();
      // With C = A × B and A = C × D, starting at C pushes A and B. A is a product, so C and D are
      // pushed, and popping C again reports the loop.
      if (c == start.column) return false;
      if (seen[c]) continue;
      seen[c] = true;
      if (const ColumnProduct* q = productOf(c)) {
        stack.push_back(q->factorA);
        stack.push_back(q->factorB);
      }
    }
  }
  return true;
}

bool GridModel::SetColumnProduct(int col, int factorA, int factorB) {
  // The change is tried on a copy, so a refused product leaves the current list untouched. An
  // existing product on `col` is replaced.
  std::vector<ColumnProduct> next = m_c.products;
  std::erase_if(next, [&](const ColumnProduct& p) { return p.column == col; });
  ColumnProduct p{col, factorA, factorB};
  next.push_back(p);
  if (!ProductsSound(next, m_c.columns)) return false;
  m_c.products = std::move(next);
  for (int r = m_c.fixedRows; r < m_c.rows; ++r) {
    RecalculateProduct(p, r);
    // Each new result also feeds the sums and products that read `col`.
    RecalculateFed(r, col);
  }
  Notify(Change::Content);
  return true;
}

void GridModel::RemoveColumnProduct(int col) {
  // The result cells keep their last values, and no notice is sent.
  std::erase_if(m_c.products, [&](const ColumnProduct& p) { return p.column == col; });
}

void GridModel::RemoveAllProducts() { m_c.products.clear(); }

void GridModel::RecalculateProduct(const ColumnProduct& p, int row) {
  if (!IsCell(row, p.column) || row < m_c.fixedRows) return;
  auto isEmpty = [&](int col) {
    // Only Text cells that are blank or whitespace count as empty, so a check or byte cell always
    // counts as filled.
    return !IsCell(row, col) ||
           (m_c.cells.Kind(row, col) == ValueKind::Text && text::Trim(m_c.cells.Text(row, col)).empty());
  };
  // Both factors empty leaves the result empty; a single empty factor still takes part in the
  // multiplication.
  if (isEmpty(p.factorA) && isEmpty(p.factorB)) {
    WriteValue(row, p.column, {});
    return;
  }
  int decimals = m_c.columnSpecs[p.column].decimals;
  double product = CellValue(row, p.factorA) * CellValue(row, p.factorB);
  // The product is rounded to the result column's decimals: 3 × 2.5 in a column with 2 decimals
  // gives "7.50".
  WriteValue(row, p.column, text::FormatFixed(text::RoundTo(product, decimals), decimals));
}

// --- grid-wide look ---

void GridModel::SetLook(const GridLook& look) {
  // The whole look is replaced at once. It includes the default sizes and font, so a Layout notice
  // is sent.
  m_c.look = look;
  Notify(Change::Layout);
}
void GridModel::SetGridLines(int type) {
  // Types outside 0..3 are ignored, the same range the file accepts.
  if (type < 0 || type > 3) return;
  m_c.look.gridLines = type;
  Notify(Change::Content);
}
void GridModel::SetGridLineColour(Colour c) {
  m_c.look.gridLineColour = c;
  Notify(Change::Content);
}
void GridModel::SetGridBackColour(Colour c) {
  m_c.look.backColour = c;
  Notify(Change::Content);
}
void GridModel::SetGridTextColour(Colour c) {
  m_c.look.textColour = c;
  Notify(Change::Content);
}
void GridModel::SetHighlightColour(Colour c) {
  m_c.look.highlightColour = c;
  Notify(Change::Content);
}
void GridModel::SetHeaderBackColour(Colour c) {
  m_c.look.headerBackColour = c;
  Notify(Change::Content);
}
void GridModel::SetSelectedTextColour(Colour c) {
  m_c.look.selectedTextColour = c;
  Notify(Change::Content);
}
void GridModel::SetZebra(int mode, Colour odd, Colour even) {
  m_c.look.zebraMode = std::clamp(mode, 0, 2);
  m_c.look.zebraOddColour = odd;
  m_c.look.zebraEvenColour = even;
  Notify(Change::Content);
}
// These switches change no drawing, so no notice is sent.
void GridModel::SetAllowEdit(bool on) { m_c.look.allowEdit = on; }
void GridModel::SetAllowRowResize(bool on) { m_c.look.allowRowResize = on; }
void GridModel::SetAllowColumnResize(bool on) { m_c.look.allowColumnResize = on; }
void GridModel::SetAllowBlockSelection(bool on) { m_c.look.allowBlockSelection = on; }
void GridModel::SetDefaultFont(std::string_view name, int sizePt) {
  // An empty name or a non-positive size keeps the current value.
  if (!name.empty()) m_c.look.fontName = std::string(name);
  if (sizePt > 0) m_c.look.fontSizePt = sizePt;
  Notify(Change::Content);
}

// --- print settings ---

void GridModel::SetPrintTitle(std::string_view text, std::string_view fontName, int sizePt,
                              bool bold, int align) {
  m_c.print.title = std::string(text);
  // An empty font name keeps the current one. The size and alignment are clamped to the bounds
  // ReadPrint enforces.
  if (!fontName.empty()) m_c.print.titleFontName = std::string(fontName);
  m_c.print.titleFontSizePt = std::clamp(sizePt, 1, 200);
  m_c.print.titleBold = bold;
  m_c.print.titleAlign = std::clamp(align, 0, 3);
}

void GridModel::SetPageSetupValue(int index, int value) {
  // The index runs from 1 to 7 and maps onto pageSetup[0..6]; other indices are ignored.
  if (index < 1 || index > 7) return;
  m_c.print.pageSetup[index - 1] = std::clamp(value, 0, 2000);
}

int GridModel::PageSetupValue(int index) const {
  return index >= 1 && index <= 7 ? m_c.print.pageSetup[index - 1] : 0;
}

void GridModel::SetPageMargins(int left, int right, int top, int bottom) {
  // The slot order is 1 left, 2 top, 3 right and 4 bottom, which is not the order of the
  // parameters.
  SetPageSetupValue(1, left);
  SetPageSetupValue(3, right);
  SetPageSetupValue(2, top);
  SetPageSetupValue(4, bottom);
}

// --- the fields the columns edit ---

std::optional<text::FieldKind> GridModel::ColumnField(int col) const {
  // The column's own field is returned, else the default, which may itself be nullopt.
  const auto it = m_columnFields.find(col);
  if (it != m_columnFields.end()) return it->second;
  return m_defaultField;
}

// --- cursor and selection ---

void GridModel::SetCursor(int row, int col) {
  // (-1, -1) clears the cursor and selection; any other address outside the grid is ignored.
  if (row == -1 && col == -1) {
    m_cursorRow = m_cursorCol = -1;
    m_selection = {};
    Notify(Change::Cursor);
    return;
  }
  if (!IsCell(row, col)) return;
  auto [ar, ac] = AnchorOf(row, col);
  m_cursorRow = ar;
  m_cursorCol = ac;
  // The selection becomes the merge under the cursor, or the cursor's single cell.
  m_selection = MergeAt(ar, ac);
  Notify(Change::Cursor);
}

CellRange GridModel::Selection() const {
  if (!m_selection.IsEmpty()) return m_selection;
  // Without an explicit selection, the cursor's cell or merge counts as the selection.
  if (m_cursorRow >= 0) return MergeAt(m_cursorRow, m_cursorCol);
  return {};
}

void GridModel::Select(const CellRange& range) {
  // The range is clipped and then grown to whole merges, and the cursor goes to the anchor at its
  // top-left.
  CellRange r = Clip(range);
  if (r.IsEmpty()) return;
  r = GrowToMerges(r);
  auto [ar, ac] = AnchorOf(r.top, r.left);
  m_cursorRow = ar;
  m_cursorCol = ac;
  m_selection = r;
  Notify(Change::Cursor);
}

void GridModel::SelectFrom(int cursorRow, int cursorCol, const CellRange& range) {
  CellRange r = Clip(range);
  // The cursor must lie inside the clipped range; otherwise nothing changes.
  if (r.IsEmpty() || !r.Contains(cursorRow, cursorCol)) return;
  r = GrowToMerges(r);
  auto [ar, ac] = AnchorOf(cursorRow, cursorCol);
  m_cursorRow = ar;
  m_cursorCol = ac;
  m_selection = r;
  Notify(Change::Cursor);
}

void GridModel::SelectAll() {
  // A grid with no rows or no columns has nothing to select.
  if (m_c.rows == 0 || m_c.columns == 0) return;
  const CellRange whole{0, 0, m_c.rows - 1, m_c.columns - 1};
  // The cursor stays on its cell, as a spreadsheet's select-all leaves it:
  // a window whose cursor row names the record shown keeps naming it.
  if (m_cursorRow >= 0 && m_cursorCol >= 0)
    SelectFrom(m_cursorRow, m_cursorCol, whole);
  else
    Select(whole);
}

}  // namespace yj::grid
