// Tables of texts and the split of a text into one.
#include "shell/text_table.h"

#include <algorithm>

#include "shell/delimited_text.h"

namespace yj::shell {

// Counts below 1 are raised to 1, so the table is never empty even where the assert is compiled
// out. m_cells starts with rows x columns empty strings, row after row.
TextTable::TextTable(int rows, int columns)
    : m_rows(std::max(rows, 1)),
      m_columns(std::max(columns, 1)),
      m_cells(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns)) {
  assert(rows >= 1 && columns >= 1);
}

// A row is the slice of m_cells that starts at Index(row, 0) and is ColumnCount long. In a 3 x 4
// table, Row(1) copies cells 4 to 7.
std::vector<std::string> TextTable::Row(int row) const {
  const std::size_t first = Index(row, 0);
  return {m_cells.begin() + static_cast<std::ptrdiff_t>(first),
          m_cells.begin() + static_cast<std::ptrdiff_t>(first + static_cast<std::size_t>(m_columns))};
}

TextTable SplitTextToTable(std::string_view text, std::string_view rowSeparator, std::string_view columnSeparator,
                           int rowCount, int columnCount) {
  assert(rowCount >= 0 && columnCount >= 0);
  const bool rowsGiven = rowCount > 0;
  const bool columnsGiven = columnCount > 0;
  // A given count gets one added to it: rowCount 2 gives 3 rows. A count of 0 means not given and
  // starts from 1.
  const int givenRows = rowsGiven ? rowCount + 1 : 1;
  const int givenColumns = columnsGiven ? columnCount + 1 : 1;

  if (text.empty()) return TextTable(givenRows, givenColumns);

  std::vector<std::string> rowParts = SplitText(text, rowSeparator);
  if (rowsGiven) {
    // resize drops surplus row parts or pads with empty row texts. Each padded row becomes a row
    // of empty cells below.
    rowParts.resize(static_cast<std::size_t>(givenRows));
  } else if (rowParts.empty()) {
    return TextTable(1, givenColumns);
  }

  std::vector<std::vector<std::string>> rows;
  rows.reserve(rowParts.size());
  for (const std::string& rowPart : rowParts) rows.push_back(SplitText(rowPart, columnSeparator));

  // Without a given count the first row fixes the width; a first row without
  // parts still needs one column.
  const int columns = columnsGiven ? givenColumns : std::max<int>(static_cast<int>(rows.front().size()), 1);

  // Cells past the width are dropped, and missing ones stay empty as the constructor made them.
  // With width 3, the row "a!b" fills columns 0 and 1, and column 2 stays empty.
  TextTable table(static_cast<int>(rows.size()), columns);
  for (int row = 0; row < table.RowCount(); ++row) {
    std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
    const int used = std::min<int>(static_cast<int>(cells.size()), columns);
    for (int column = 0; column < used; ++column) table.At(row, column) = std::move(cells[static_cast<std::size_t>(column)]);
  }
  return table;
}

}  // namespace yj::shell
