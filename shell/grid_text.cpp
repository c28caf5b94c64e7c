// Serialising a grid's data rows.
#include "shell/grid_text.h"

#include <vector>

#include "shell/delimited_text.h"

namespace yj::shell {

std::string GridToText(const GridTextSource& grid, std::string_view rowSeparator, std::string_view cellSeparator,
                       int mode) {
  const int firstRow = mode == GridTwoHeaderRows ? 2 : 1;
  std::vector<std::string> rows;
  std::vector<std::string> cells;
  for (int row = firstRow; row < grid.RowCount(); ++row) {
    cells.clear();
    for (int column = 1; column < grid.ColumnCount(); ++column) cells.push_back(grid.CellText(row, column));
    rows.push_back(JoinTextArray(cells, cellSeparator));
  }
  return JoinTextArray(rows, rowSeparator);
}

}  // namespace yj::shell
