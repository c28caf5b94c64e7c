// The registration card's table (see card_model.h for the invariants).
#include "platform/grid/card_model.h"
#include "platform/grid/span_edit.h"

#include <algorithm>
#include <cmath>

namespace yj::grid {

namespace {

// Cells outside the card read as this one static empty string, so CellText and CellPicture can
// return a const reference in every case without building a temporary.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

// No moving notice is sent before the swap. The current cell and the selection are cleared because
// their old addresses may not exist in the new content.
void CardModel::ReplaceContent(CardContent content) {
  m_c = std::move(content);
  m_row = m_col = 0;
  m_selection = {};
  Notify(true);
}

// Converts the 1-based card address to 0-based vector indices. It returns null for (0, 0) or
// anything outside the card, so every setter below ignores such calls without notifying.
CardCell* CardModel::At(int row, int col) {
  return IsCell(row, col) ? &m_c.cells[row - 1][col - 1] : nullptr;
}

const CardCell* CardModel::CellAt(int row, int col) const {
  return IsCell(row, col) ? &m_c.cells[row - 1][col - 1] : nullptr;
}

// Negative counts become 0. New rows get `columns` default cells and DefaultRowHeight.
void CardModel::SetRows(int rows) {
  NotifyMoving();
  rows = std::max(rows, 0);
  m_c.cells.resize(rows, std::vector<CardCell>(m_c.columns));
  m_c.rowHeights.resize(rows, DefaultRowHeight);
  m_c.rows = rows;
  // A merge starting below the new last row is dropped, and the others are cut at that row. One
  // cut down to a single cell is dropped too, e.g. rows 3..5 in one column with SetRows(3) leaves
  // 3..3 and disappears.
  std::erase_if(m_c.merges, [&](CellRange& m) {
    if (m.top > rows) return true;
    m.bottom = std::min(m.bottom, rows);
    return m.IsSingleCell();
  });
  // The selection is not cleared here; only the current cell is pulled back inside the card and
  // onto the top-left of any merge it now falls in.
  FixCurrent();
  Notify(true);
}

void CardModel::SetColumns(int columns) {
  NotifyMoving();
  columns = std::max(columns, 0);
  // Each existing row grows with default cells or loses its trailing cells.
  for (auto& row : m_c.cells) row.resize(columns);
  m_c.columnWidths.resize(columns, DefaultColumnWidth);
  m_c.columns = columns;
  std::erase_if(m_c.merges, [&](CellRange& m) {
    if (m.left > columns) return true;
    m.right = std::min(m.right, columns);
    return m.IsSingleCell();
  });
  FixCurrent();
  Notify(true);
}

void CardModel::InsertRow(int at) {
  NotifyMoving();
  // An out-of-range position appends: with 5 rows, at 0 or at 9 becomes 6.
  if (at < 1 || at > m_c.rows + 1) at = m_c.rows + 1;
  m_c.cells.insert(m_c.cells.begin() + (at - 1), std::vector<CardCell>(m_c.columns));
  // The new row takes the height of the row it is inserted at (or the last).
  int height = m_c.rows > 0 ? m_c.rowHeights[std::min(at, m_c.rows) - 1] : DefaultRowHeight;
  // With 5 rows and at 6, the height read above is rowHeights[4], the last row's. On an empty card
  // it is DefaultRowHeight.
  m_c.rowHeights.insert(m_c.rowHeights.begin() + (at - 1), height);
  ++m_c.rows;
  for (auto& m : m_c.merges) InsertIntoSpan(m.top, m.bottom, at);
  // The current cell keeps pointing at the same cell: with current row 4 and at 4, it becomes 5
  // because the new row sits before it.
  if (m_row >= at) ++m_row;
  // The selection is dropped rather than shifted.
  m_selection = {};
  Notify(true);
}

void CardModel::InsertColumn(int at) {
  NotifyMoving();
  if (at < 1 || at > m_c.columns + 1) at = m_c.columns + 1;
  for (auto& row : m_c.cells) row.insert(row.begin() + (at - 1), CardCell{});
  int width = m_c.columns > 0 ? m_c.columnWidths[std::min(at, m_c.columns) - 1]
                              : DefaultColumnWidth;
  m_c.columnWidths.insert(m_c.columnWidths.begin() + (at - 1), width);
  ++m_c.columns;
  for (auto& m : m_c.merges) InsertIntoSpan(m.left, m.right, at);
  if (m_col >= at) ++m_col;
  m_selection = {};
  Notify(true);
}

void CardModel::DeleteRow(int row) {
  NotifyMoving();
  // Rows outside 1..Rows() change nothing.
  if (row < 1 || row > m_c.rows) return;
  m_c.cells.erase(m_c.cells.begin() + (row - 1));
  m_c.rowHeights.erase(m_c.rowHeights.begin() + (row - 1));
  --m_c.rows;
  std::erase_if(m_c.merges, [&](CellRange& m) {
    // A merge is removed when DeleteFromSpan returns false or when what is left of it is one cell,
    // keeping every stored merge at two cells or more.
    return !DeleteFromSpan(m.top, m.bottom, row) || m.IsSingleCell();
  });
  // A current row below the deleted one moves up. If the current row itself was deleted, it keeps
  // its number and so lands on the next row, or FixCurrent clamps it when it was the last.
  if (m_row > row) --m_row;
  m_selection = {};
  FixCurrent();
  Notify(true);
}

void CardModel::DeleteColumn(int col) {
  NotifyMoving();
  if (col < 1 || col > m_c.columns) return;
  for (auto& r : m_c.cells) r.erase(r.begin() + (col - 1));
  m_c.columnWidths.erase(m_c.columnWidths.begin() + (col - 1));
  --m_c.columns;
  std::erase_if(m_c.merges, [&](CellRange& m) {
    return !DeleteFromSpan(m.left, m.right, col) || m.IsSingleCell();
  });
  if (m_col > col) --m_col;
  m_selection = {};
  FixCurrent();
  Notify(true);
}

void CardModel::FixCurrent() {
  // (0, 0) means no current cell and stays that way.
  if (m_row == 0 && m_col == 0) return;
  if (m_c.rows == 0 || m_c.columns == 0) {
    m_row = m_col = 0;
    return;
  }
  m_row = std::clamp(m_row, 1, m_c.rows);
  m_col = std::clamp(m_col, 1, m_c.columns);
  // Keeps the current cell on the top-left of its merge: (3, 4) inside rows 2..3, columns 3..5
  // becomes (2, 3).
  CellRange a = MergeAt(m_row, m_col);
  m_row = a.top;
  m_col = a.left;
}

const std::string& CardModel::CellText(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c ? c->text : EmptyText();
}

void CardModel::SetCellText(int row, int col, std::string_view text) {
  if (CardCell* c = At(row, col)) {
    c->text = std::string(text);
    Notify(false);
  }
}

CardCellKind CardModel::CellKind(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c ? c->kind : CardCellKind::Text;
}

void CardModel::SetCellKind(int row, int col, CardCellKind kind) {
  if (CardCell* c = At(row, col)) {
    c->kind = kind;
    // Switching back to text discards the picture bytes. Switching to Picture keeps the text.
    if (kind == CardCellKind::Text) c->picture.clear();
    Notify(false);
  }
}

const std::string& CardModel::CellPicture(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c ? c->picture : EmptyText();
}

void CardModel::SetCellPicture(int row, int col, std::string bytes) {
  // Even empty bytes make the cell a picture cell.
  if (CardCell* c = At(row, col)) {
    c->kind = CardCellKind::Picture;
    c->picture = std::move(bytes);
    Notify(false);
  }
}

bool CardModel::IsLocked(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c && c->locked;
}

void CardModel::SetLocked(int row, int col, bool locked) {
  if (CardCell* c = At(row, col)) {
    c->locked = locked;
    Notify(false);
  }
}

bool CardModel::HasInputMark(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c && c->inputMark;
}

void CardModel::SetInputMark(int row, int col, bool on) {
  if (CardCell* c = At(row, col)) {
    c->inputMark = on;
    Notify(false);
  }
}

std::uint8_t CardModel::Borders(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c ? c->borders : 0;
}

void CardModel::SetBorders(int row, int col, std::uint8_t edges) {
  if (CardCell* c = At(row, col)) {
    // Bits above the four edges are masked off: 0x1F is stored as 15.
    c->borders = edges & BorderAll;
    Notify(false);
  }
}

void CardModel::RuleBorders(const CellRange& range) {
  // The loops are clamped to the card, so a range partly outside touches only the cells inside.
  // One notice covers the whole range.
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  for (int row = std::max(r.top, 1); row <= std::min(r.bottom, m_c.rows); ++row) {
    for (int col = std::max(r.left, 1); col <= std::min(r.right, m_c.columns); ++col) {
      m_c.cells[row - 1][col - 1].borders = BorderAll;
    }
  }
  Notify(false);
}

void CardModel::SetCellFont(const CellRange& range, int sizePt, int style) {
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  for (int row = std::max(r.top, 1); row <= std::min(r.bottom, m_c.rows); ++row) {
    for (int col = std::max(r.left, 1); col <= std::min(r.right, m_c.columns); ++col) {
      // The size is clamped to 0..200 and the style keeps its low four bits, e.g. style 0x13 is
      // stored as 3.
      m_c.cells[row - 1][col - 1].fontSizePt = std::clamp(sizePt, 0, 200);
      m_c.cells[row - 1][col - 1].fontStyle = style & 15;
    }
  }
  Notify(false);
}

void CardModel::SetCellAlignment(const CellRange& range, int align) {
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  for (int row = std::max(r.top, 1); row <= std::min(r.bottom, m_c.rows); ++row) {
    for (int col = std::max(r.left, 1); col <= std::min(r.right, m_c.columns); ++col) {
      // Values are clamped, e.g. 7 is stored as 3 and -1 as 0.
      m_c.cells[row - 1][col - 1].align = std::clamp(align, 0, 3);
    }
  }
  Notify(false);
}

bool CardModel::IsEditable(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c && !c->locked && c->kind == CardCellKind::Text;
}

bool CardModel::IsPictureInput(int row, int col) const {
  const CardCell* c = CellAt(row, col);
  return c && !c->locked && c->kind == CardCellKind::Picture;
}

std::pair<int, int> CardModel::NextEditableCell(int row, int col, bool forward) const {
  // Cells are walked as one row-major index, at = (row - 1) * columns + (col - 1). Stepping back
  // adds count - 1 modulo count so the index never goes negative: on a 3 x 4 card, backward from
  // (1, 1) goes from 0 to 11, which is (3, 4).
  const int count = m_c.rows * m_c.columns;
  if (count == 0) return {0, 0};
  // A start outside the card is treated as (1, 1). A start inside a merge begins from its
  // top-left.
  const CellRange here = IsCell(row, col) ? MergeAt(row, col) : CellRange{1, 1, 1, 1};
  int at = (here.top - 1) * m_c.columns + (here.left - 1);
  // At most count - 1 steps, so the walk stops before returning to its start.
  for (int step = 1; step < count; ++step) {
    at = (at + (forward ? 1 : count - 1)) % count;
    const int r = at / m_c.columns + 1, c = at % m_c.columns + 1;
    const CellRange range = MergeAt(r, c);
    if (range.top != r || range.left != c) continue;  // inside a merged range
    if (range.top == here.top && range.left == here.left) continue;
    if (IsEditable(r, c)) return {r, c};
  }
  return {0, 0};
}

bool CardModel::Merge(const CellRange& range) {
  NotifyMoving();
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  // The whole normalised range must lie inside the card; otherwise the merges are left unchanged.
  if (r.top < 1 || r.left < 1 || r.bottom > m_c.rows || r.right > m_c.columns) return false;
  // Every merge touching the new range is dissolved first, so merges never overlap. Merging a
  // single cell does only this dissolving.
  std::erase_if(m_c.merges, [&](const CellRange& m) { return m.Intersects(r); });
  if (!r.IsSingleCell()) m_c.merges.push_back(r);
  // The current cell may now lie inside the new merge and is moved to its top-left.
  FixCurrent();
  Notify(true);
  return true;
}

void CardModel::Split(const CellRange& range) {
  NotifyMoving();
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  // No bounds check is needed: a range outside the card touches no merge. The current cell stays
  // valid because every cell is a top-left once its merge is gone.
  std::erase_if(m_c.merges, [&](const CellRange& m) { return m.Intersects(r); });
  Notify(true);
}

// Linear search. Since merges never overlap, at most one matches. Any other address, even one
// outside the card, comes back as a one-cell range.
CellRange CardModel::MergeAt(int row, int col) const {
  for (const auto& m : m_c.merges) {
    if (m.Contains(row, col)) return m;
  }
  return CellRange{row, col, row, col};
}

int CardModel::RowHeight(int row) const {
  return row >= 1 && row <= m_c.rows ? m_c.rowHeights[row - 1] : 0;
}

int CardModel::ColumnWidth(int col) const {
  return col >= 1 && col <= m_c.columns ? m_c.columnWidths[col - 1] : 0;
}

void CardModel::SetRowHeight(int row, int units) {
  if (row < 1 || row > m_c.rows) return;
  // Heights are clamped to 0..100000.
  m_c.rowHeights[row - 1] = std::clamp(units, 0, 100000);
  Notify(true);
}

void CardModel::SetColumnWidth(int col, int units) {
  if (col < 1 || col > m_c.columns) return;
  m_c.columnWidths[col - 1] = std::clamp(units, 0, 100000);
  Notify(true);
}

void CardModel::SetZoom(int percent) {
  m_zoom = std::clamp(percent, CardMinZoom, CardMaxZoom);
  Notify(true);
}

int CardModel::UnitsToPixels(int units) const {
  // 62 units at zoom 100 gives 62 / 2.6 = 23.85, rounded to 24 px. At zoom 200 it gives 47.69,
  // rounded to 48 px.
  return static_cast<int>(std::lround(units / CardUnitsPerPixel * m_zoom / 100.0));
}

void CardModel::SetCurrentCell(int row, int col) {
  // (0, 0) clears both the current cell and the selection.
  if (row == 0 && col == 0) {
    m_row = m_col = 0;
    m_selection = {};
    Notify(false);
    return;
  }
  if (!IsCell(row, col)) return;
  CellRange a = MergeAt(row, col);
  m_row = a.top;
  m_col = a.left;
  // The selection becomes the whole merge, so Selection() covers it.
  m_selection = a;
  Notify(false);
}

CellRange CardModel::Selection() const {
  // A stored selection wins. Otherwise the current cell's merged range is used, or an empty range
  // when there is no current cell.
  if (!m_selection.IsEmpty()) return m_selection;
  if (m_row > 0) return MergeAt(m_row, m_col);
  return {};
}

void CardModel::Select(const CellRange& range) {
  CellRange r = Normalised(range.top, range.left, range.bottom, range.right);
  r.top = std::max(r.top, 1);
  r.left = std::max(r.left, 1);
  r.bottom = std::min(r.bottom, m_c.rows);
  r.right = std::min(r.right, m_c.columns);
  // A range entirely outside the card is ignored.
  if (r.bottom < r.top || r.right < r.left) return;
  // A current cell inside the clamped range stays. Otherwise it moves to the range's top-left
  // cell, or to the top-left of the merge containing it.
  if (m_row < r.top || m_row > r.bottom || m_col < r.left || m_col > r.right) {
    CellRange a = MergeAt(r.top, r.left);
    m_row = a.top;
    m_col = a.left;
  }
  m_selection = r;
  Notify(false);
}

}  // namespace yj::grid
