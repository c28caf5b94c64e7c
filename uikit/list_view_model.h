// The data of the window-less list view: columns, rows, the current row and
// the selection, and what a click, a right press and keyboard activation do
// to them. No window, no drawing: SkinListView (skin_list_view.h) feeds it
// the window's messages and paints what it holds.
//
// Rows and columns are numbered from 1; a row number 0 means "no row" and is
// never stored as a row (not in the selection, not as the current row).
//
// Invariants:
// - A row's texts and icons hold one entry per column that existed when the
//   row was inserted; columns go in before the first row.
// - The rows shown selected are exactly the rows in the selection list, in
//   the order they were added; each row is listed once.
// - Every stored row number (current row, hot and pressed rows, selection
//   entries) names an existing row: deleting a row drops its number and
//   moves the numbers of the rows after it down by one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/colors.h"

namespace yj::uikit {

struct ListColumn {
  std::string caption;
  int width = 50;
  // 3 left, 4 centred, 5 right, each centred vertically.
  int alignment = 3;
  int imageIndex = 0;
  bool imageOnRight = false;
};

struct ListRow {
  std::vector<std::string> texts;
  std::vector<int> images;
  Argb textColor = 0;  // 0: the list's colour
  int data = 0;
};

// How a row is painted; only "selected" is kept (in the selection list).
enum class ListRowState : int { Normal = 0, Hot = 1, Pressed = 2, Selected = 3 };

class ListViewModel {
 public:
  // ---- Columns ------------------------------------------------------------
  // Alignment 0, 1, 2 become 3, 4, 5. Without a position the column is
  // appended and the answer is the new count; with one it goes before that
  // column (count + 1 appends) and the answer is the position, also when it
  // was out of range and nothing was inserted.
  int InsertColumn(std::optional<int> position, std::string_view caption, int width = 50, int alignment = 0,
                   int imageIndex = 0, bool imageOnRight = false);
  bool DeleteColumn(int column);
  int ColumnCount() const { return int(m_columns.size()); }
  const ListColumn* Column(int column) const;
  ListColumn* Column(int column);

  // ---- Rows ---------------------------------------------------------------
  // 0 (nothing inserted) without columns. Inserting drops the selection.
  // Positions as for columns.
  int InsertRow(std::optional<int> position, std::string_view firstText, Argb textColor = 0, int imageIndex = 0,
                int data = 0);
  bool DeleteRow(int row);
  // Rows and selection go; the columns stay.
  void ClearRows();
  // Columns, rows and selection go.
  void Clear();
  int RowCount() const { return int(m_rows.size()); }
  const ListRow* Row(int row) const;
  ListRow* Row(int row);
  bool IsValidRow(int row) const { return row >= 1 && row <= RowCount(); }
  bool IsValidColumn(int column) const { return column >= 1 && column <= ColumnCount(); }
  // Each given number must be valid; true when none is given.
  bool IsValidCell(std::optional<int> row, std::optional<int> column) const;
  // "" / 0 for a cell the row does not hold.
  std::string CellText(int row, int column) const;
  bool SetCellText(int row, int column, std::string_view text);
  int CellImage(int row, int column) const;
  bool SetCellImage(int row, int column, int image);

  // First row from `startRow` whose cell matches: `whole` compares the whole
  // cell, otherwise its first bytes; column -1 compares every cell (only
  // column 1 while `onlyFirstColumn`). 0 when none matches.
  int FindRowByText(std::string_view text, int startRow = 1, bool whole = true, int column = 1,
                    bool onlyFirstColumn = false) const;
  int FindRowByData(int startRow, int value) const;

  // ---- Selection ----------------------------------------------------------
  int CurrentRow() const { return m_currentRow; }
  // Makes the row the current row and the whole selection; a number that is
  // not a row clears both. Answers the current row.
  int SelectRow(int row);
  bool SingleSelection() const { return m_single; }
  void SetSingleSelection(bool single) { m_single = single; }
  // Multiple selection only: adds the row (once). False otherwise.
  bool AddToSelection(int row);
  // Takes the row out of the selection (the current row keeps its number).
  bool RemoveFromSelection(int row);
  const std::vector<int>& Selection() const { return m_selection; }
  bool IsSelected(int row) const;
  // 1-based place of the row in the selection; count + 1 when absent.
  int SelectionIndexOf(int row) const;
  // Selected (true) or not: the row joins or leaves the selection.
  bool SetRowSelected(int row, bool selected);

  int HotRow() const { return m_hotRow; }
  void SetHotRow(int row) { m_hotRow = IsValidRow(row) ? row : 0; }
  int PressedRow() const { return m_pressedRow; }
  void SetPressedRow(int row) { m_pressedRow = IsValidRow(row) ? row : 0; }
  // The look of a row now: selected, else pressed, else hot (the current
  // row never looks hot), else normal.
  ListRowState LookOf(int row) const;

  // A click released on `hit` (0: no row) or a right press on it, with the
  // modifier keys held. Answers whether the row routine is to be called
  // (with `hit`). A click on no row changes nothing; a release on another
  // row than the one pressed (unless that one was selected) changes nothing
  // and calls nothing. A right press changes nothing either (neither the
  // selection nor the current row): it only reports the row under the
  // pointer, so a list whose left click loads a record never highlights a
  // row the window did not load.
  struct ClickResult {
    bool callRoutine = false;
    int row = 0;
  };
  ClickResult Click(int hit, bool shift, bool ctrl, bool rightButton);
  // Enter, Space or a mnemonic: the current row is reported; nothing else
  // changes.
  ClickResult KeyboardActivate() const { return ClickResult{true, m_currentRow}; }

 private:
  void RenumberAfterDelete(int row);

  std::vector<ListColumn> m_columns;
  std::vector<ListRow> m_rows;
  std::vector<int> m_selection;
  int m_currentRow = 0;
  int m_hotRow = 0;
  int m_pressedRow = 0;
  bool m_single = true;
};

}  // namespace yj::uikit
