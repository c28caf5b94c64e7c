// Serialising a grid's data rows.
#include "platform/text/grid_text.h"

#include "platform/text/delimited_text.h"

namespace yj::text {

std::string GridToText(const GridTextSource& grid, std::string_view rowSeparator, std::string_view cellSeparator,
                       int mode) {
  // As JoinTextArray of the rows, each JoinTextArray of its cells, written
  // straight into one text.
  const int firstRow = mode == GridTwoHeaderRows ? 2 : 1;
  const int rows = grid.RowCount();
  std::string joined;
  for (int row = firstRow; row < rows; ++row) {
    if (row > firstRow) joined += rowSeparator;
    const std::size_t lineStart = joined.size();
    for (int column = 1; column < grid.ColumnCount(); ++column) {
      if (column > 1) joined += cellSeparator;
      grid.AppendCellText(row, column, joined);
    }
    if (EndsWithSeparator(std::string_view(joined).substr(lineStart), cellSeparator)) joined += ' ';
    // Room for rows up to twice as long as the first one, so that the text
    // is written once, not copied as it grows (room never written costs
    // nothing).
    if (row == firstRow)
      joined.reserve(2 * (joined.size() + rowSeparator.size()) * static_cast<std::size_t>(rows - firstRow));
  }
  if (EndsWithSeparator(joined, rowSeparator)) joined += ' ';
  return joined;
}

}  // namespace yj::text
