// A table of texts cut from one text: rows at one separator, cells at another.
//
// Indexing: a TextTable is counted from 0 in both directions. A table of
// R x C cells has rows 0 .. R-1 and columns 0 .. C-1; the first part of the
// first row is At(0, 0). Where the system's documents speak of cell (i, j)
// counted from 1, the code reads At(i - 1, j - 1).
//
// Sizes: SplitTextToTable keeps the system's counting of given sizes: a row
// count N (or a column count N) given as more than 0 yields N + 1 rows (or
// columns), so SplitTextToTable(text, "&", "!", 0, 2) has three columns,
// 0, 1 and 2. A table always has at least one row and one column.
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <vector>

namespace yj::shell {

class TextTable {
 public:
  // One row of one empty cell.
  TextTable() : TextTable(1, 1) {}
  // rows x columns empty cells; both at least 1.
  TextTable(int rows, int columns);

  int RowCount() const { return m_rows; }
  int ColumnCount() const { return m_columns; }

  const std::string& At(int row, int column) const { return m_cells[Index(row, column)]; }
  std::string& At(int row, int column) { return m_cells[Index(row, column)]; }

  // The cells of one row, in column order.
  std::vector<std::string> Row(int row) const;

  bool operator==(const TextTable&) const = default;

 private:
  std::size_t Index(int row, int column) const {
    assert(row >= 0 && row < m_rows && column >= 0 && column < m_columns);
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column);
  }

  int m_rows;
  int m_columns;
  std::vector<std::string> m_cells;  // row after row
};

// Splits `text` into rows at `rowSeparator` and each row into cells at
// `columnSeparator` (the splitting rule of delimited_text.h).
//   - Empty text: (rowCount + 1) x (columnCount + 1) empty cells (a count of 0
//     means "not given" and contributes 1).
//   - rowCount > 0: the rows are cut or padded with empty rows to
//     rowCount + 1; otherwise there are as many rows as row parts (one empty
//     row when the text holds only a row separator).
//   - columnCount > 0: columnCount + 1 columns; otherwise the number of parts
//     of the first row, or 1 when the first row has no part.
//   - Each row's parts are cut or padded with empty cells to the width.
TextTable SplitTextToTable(std::string_view text, std::string_view rowSeparator, std::string_view columnSeparator,
                           int rowCount = 0, int columnCount = 0);

}  // namespace yj::shell
