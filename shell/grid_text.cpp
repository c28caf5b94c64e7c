// Serialising a grid's data rows.
#include "shell/grid_text.h"

#include "shell/delimited_text.h"

namespace yj::shell {

std::string GridToText(const GridTextSource& grid, std::string_view rowSeparator, std::string_view cellSeparator,
                       int mode) {
  // As JoinTextArray of the rows, each JoinTextArray of its cells, written
  // straight into one text.
  const int firstRow = mode == GridTwoHeaderRows ? 2 : 1;
  std::string joined;
  std::string line;
  for (int row = firstRow; row < grid.RowCount(); ++row) {
    line.clear();
    for (int column = 1; column < grid.ColumnCount(); ++column) {
      if (column > 1) line += cellSeparator;
      line += grid.CellText(row, column);
    }
    if (EndsWithSeparator(line, cellSeparator)) line += ' ';
    if (row > firstRow) joined += rowSeparator;
    // Room for rows about as long as the first one.
    if (row == firstRow) joined.reserve((line.size() + rowSeparator.size()) * static_cast<std::size_t>(grid.RowCount()));
    joined += line;
  }
  if (EndsWithSeparator(joined, rowSeparator)) joined += ' ';
  return joined;
}

}  // namespace yj::shell
