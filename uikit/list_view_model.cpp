// The list view's data and selection rules. See list_view_model.h.
#include "uikit/list_view_model.h"

#include <algorithm>

namespace yj::uikit {

int ListViewModel::InsertColumn(std::optional<int> position, std::string_view caption, int width, int alignment,
                                int imageIndex, bool imageOnRight) {
  ListColumn column;
  column.caption = std::string(caption);
  column.width = width;
  // 0, 1 and 2 map to 3, 4 and 5; values 3 and above are stored unchanged.
  column.alignment = alignment < 3 ? alignment + 3 : alignment;
  column.imageIndex = imageIndex;
  column.imageOnRight = imageOnRight;
  if (!position) {
    m_columns.push_back(std::move(column));
    return ColumnCount();
  }
  const int p = *position;
  // Rows that already exist are not widened and keep one entry per earlier column, which is why
  // the cell accessors check each row's own size.
  if (p >= 1 && p <= ColumnCount() + 1) m_columns.insert(m_columns.begin() + (p - 1), std::move(column));
  return p;
}

bool ListViewModel::DeleteColumn(int column) {
  if (!IsValidColumn(column)) return false;
  m_columns.erase(m_columns.begin() + (column - 1));
  for (ListRow& row : m_rows) {
    // The size checks skip rows that hold fewer entries than the column number, such as rows
    // inserted before later columns were added.
    if (std::size_t(column) <= row.texts.size()) row.texts.erase(row.texts.begin() + (column - 1));
    if (std::size_t(column) <= row.images.size()) row.images.erase(row.images.begin() + (column - 1));
  }
  return true;
}

const ListColumn* ListViewModel::Column(int column) const {
  return IsValidColumn(column) ? &m_columns[std::size_t(column - 1)] : nullptr;
}

ListColumn* ListViewModel::Column(int column) {
  return IsValidColumn(column) ? &m_columns[std::size_t(column - 1)] : nullptr;
}

int ListViewModel::InsertRow(std::optional<int> position, std::string_view firstText, Argb textColor,
                             int imageIndex, int data) {
  if (m_columns.empty()) return 0;
  // Clearing the selection and current row first means the renumbering below only has to shift the
  // hot and pressed rows.
  SelectRow(0);
  ListRow row;
  row.texts.assign(m_columns.size(), std::string());
  row.images.assign(m_columns.size(), 0);
  row.texts[0] = std::string(firstText);
  row.images[0] = imageIndex;
  row.textColor = textColor;
  row.data = data;
  if (!position) {
    m_rows.push_back(std::move(row));
    return RowCount();
  }
  const int p = *position;
  if (p >= 1 && p <= RowCount() + 1) {
    m_rows.insert(m_rows.begin() + (p - 1), std::move(row));
    // Rows at and after p moved down by one.
    auto shift = [p](int& r) {
      if (r >= p) ++r;
    };
    shift(m_hotRow);
    shift(m_pressedRow);
  }
  return p;
}

void ListViewModel::RenumberAfterDelete(int row) {
  // Deleting row 2 turns 2 into 0, 5 into 4, and leaves 1 as it is.
  auto fix = [row](int r) { return r == row ? 0 : (r > row ? r - 1 : r); };
  m_currentRow = fix(m_currentRow);
  m_hotRow = fix(m_hotRow);
  m_pressedRow = fix(m_pressedRow);
  std::vector<int> kept;
  for (int r : m_selection) {
    // The deleted row is dropped from the selection instead of being stored as 0, since 0 is never
    // kept as a row.
    if (r != row) kept.push_back(fix(r));
  }
  m_selection = std::move(kept);
}

bool ListViewModel::DeleteRow(int row) {
  if (!IsValidRow(row)) return false;
  m_rows.erase(m_rows.begin() + (row - 1));
  RenumberAfterDelete(row);
  return true;
}

void ListViewModel::ClearRows() {
  m_rows.clear();
  m_selection.clear();
  m_currentRow = 0;
  m_hotRow = 0;
  m_pressedRow = 0;
}

void ListViewModel::Clear() {
  ClearRows();
  m_columns.clear();
}

const ListRow* ListViewModel::Row(int row) const { return IsValidRow(row) ? &m_rows[std::size_t(row - 1)] : nullptr; }

ListRow* ListViewModel::Row(int row) { return IsValidRow(row) ? &m_rows[std::size_t(row - 1)] : nullptr; }

bool ListViewModel::IsValidCell(std::optional<int> row, std::optional<int> column) const {
  if (row && !IsValidRow(*row)) return false;
  if (column && !IsValidColumn(*column)) return false;
  return true;
}

std::string ListViewModel::CellText(int row, int column) const {
  const ListRow* r = Row(row);
  if (!r || !IsValidColumn(column) || std::size_t(column) > r->texts.size()) return std::string();
  return r->texts[std::size_t(column - 1)];
}

bool ListViewModel::SetCellText(int row, int column, std::string_view text) {
  ListRow* r = Row(row);
  if (!r || !IsValidColumn(column) || std::size_t(column) > r->texts.size()) return false;
  r->texts[std::size_t(column - 1)] = std::string(text);
  return true;
}

int ListViewModel::CellImage(int row, int column) const {
  const ListRow* r = Row(row);
  if (!r || !IsValidColumn(column) || std::size_t(column) > r->images.size()) return 0;
  return r->images[std::size_t(column - 1)];
}

bool ListViewModel::SetCellImage(int row, int column, int image) {
  ListRow* r = Row(row);
  if (!r || !IsValidColumn(column) || std::size_t(column) > r->images.size()) return false;
  r->images[std::size_t(column - 1)] = image;
  return true;
}

int ListViewModel::FindRowByText(std::string_view text, int startRow, bool whole, int column,
                                 bool onlyFirstColumn) const {
  const bool everyColumn = column == -1 && !onlyFirstColumn;
  // With onlyFirstColumn set, column -1 searches column 1 only.
  if (column == -1) column = 1;
  if (!everyColumn && !IsValidColumn(column)) return 0;
  auto matches = [&](const std::string& cell) {
    if (whole) return cell == text;
    // A prefix test: an empty text matches every cell in this mode, and with `whole` it matches
    // only empty cells.
    return cell.size() >= text.size() && std::string_view(cell).substr(0, text.size()) == text;
  };
  // A start below 1 begins the search at row 1.
  for (int r = std::max(startRow, 1); r <= RowCount(); ++r) {
    const ListRow& row = m_rows[std::size_t(r - 1)];
    if (everyColumn) {
      for (const std::string& cell : row.texts) {
        if (matches(cell)) return r;
      }
    } else if (std::size_t(column) <= row.texts.size() && matches(row.texts[std::size_t(column - 1)])) {
      return r;
    }
  }
  return 0;
}

int ListViewModel::FindRowByData(int startRow, int value) const {
  for (int r = std::max(startRow, 1); r <= RowCount(); ++r) {
    if (m_rows[std::size_t(r - 1)].data == value) return r;
  }
  return 0;
}

int ListViewModel::SelectRow(int row) {
  m_selection.clear();
  m_currentRow = IsValidRow(row) ? row : 0;
  if (m_currentRow != 0) m_selection.push_back(m_currentRow);
  return m_currentRow;
}

bool ListViewModel::AddToSelection(int row) {
  // Single selection refuses the call and leaves the selection untouched.
  if (!IsValidRow(row) || m_single) return false;
  if (!IsSelected(row)) m_selection.push_back(row);
  return true;
}

bool ListViewModel::RemoveFromSelection(int row) {
  if (!IsValidRow(row)) return false;
  auto it = std::find(m_selection.begin(), m_selection.end(), row);
  if (it != m_selection.end()) m_selection.erase(it);
  return true;
}

bool ListViewModel::IsSelected(int row) const {
  return std::find(m_selection.begin(), m_selection.end(), row) != m_selection.end();
}

int ListViewModel::SelectionIndexOf(int row) const {
  auto it = std::find(m_selection.begin(), m_selection.end(), row);
  // A row that is not found yields the end iterator, which gives the selection size + 1.
  return int(it - m_selection.begin()) + 1;
}

bool ListViewModel::SetRowSelected(int row, bool selected) {
  if (!IsValidRow(row)) return false;
  if (selected) {
    if (!IsSelected(row)) m_selection.push_back(row);
  } else {
    RemoveFromSelection(row);
  }
  return true;
}

ListRowState ListViewModel::LookOf(int row) const {
  if (IsSelected(row)) return ListRowState::Selected;
  // Pressed looks are checked after selected ones, so a selected row never looks pressed.
  if (row == m_pressedRow) return ListRowState::Pressed;
  if (row == m_hotRow && row != m_currentRow) return ListRowState::Hot;
  return ListRowState::Normal;
}

ListViewModel::ClickResult ListViewModel::Click(int hit, bool shift, bool ctrl, bool rightButton) {
  // An out-of-range hit is handled as a click on no row.
  if (!IsValidRow(hit)) hit = 0;
  // A right press only names the row under the pointer: the highlight moves
  // through the left click alone, the one way a window hears and loads.
  if (rightButton) return ClickResult{true, hit};
  const int pressed = m_pressedRow;
  // Any release clears the pressed row, whatever the outcome of the click.
  m_pressedRow = 0;
  // Pressed on one row, released on another: no click, unless the pressed
  // row was selected.
  if (pressed != 0 && hit != pressed && !IsSelected(pressed)) return ClickResult{false, 0};
  // A left release on no row calls the routine with 0 and keeps the selection.
  if (hit == 0) return ClickResult{true, 0};

  if (m_single) {
    SelectRow(hit);
    return ClickResult{true, hit};
  }
  if (shift) {
    if (m_selection.empty()) {
      m_selection.push_back(hit);
    } else if (hit != m_selection.front()) {
      // The first selection entry is the anchor, and the selection becomes the run from the anchor
      // to the hit: anchor 5 and hit 2 give [5, 4, 3, 2]. A shift click on the anchor itself keeps
      // the selection.
      const int anchor = m_selection.front();
      m_selection.assign(1, anchor);
      const int step = anchor > hit ? -1 : 1;
      for (int r = anchor + step; r != hit + step; r += step) m_selection.push_back(r);
    }
  } else if (ctrl) {
    if (IsSelected(hit)) {
      // A ctrl click on a selected row deselects it, calls nothing and leaves the current row as
      // it was.
      RemoveFromSelection(hit);
      return ClickResult{false, 0};
    }
  } else {
    m_selection.clear();
  }
  // A row already listed, such as the end of a shift range, is not added a second time.
  if (!IsSelected(hit)) m_selection.push_back(hit);
  m_currentRow = hit;
  return ClickResult{true, hit};
}

}  // namespace yj::uikit
