// The text form of a grid's data: cells joined by a cell separator, rows by a
// row separator, written so that it splits back by the splitting rule of
// delimited_text.h (a row or the whole text that would end with its
// separator gets one trailing blank).
//
// The grid is read through GridTextSource, so any grid (the grid control's
// adapter, a test's table) can be serialised. Row 0 and column 0 of the grid
// are headers, cells are addressed from 0.
#pragma once

#include <string>
#include <string_view>

namespace yj::text {

struct GridTextSource {
  virtual ~GridTextSource() = default;
  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string CellText(int row, int column) const = 0;
  // CellText appended to `out`; a source that can write in place overrides it.
  virtual void AppendCellText(int row, int column, std::string& out) const { out += CellText(row, column); }
};

// Mode 1: the grid has two header rows (data from row 2); any other mode:
// one header row (data from row 1).
inline constexpr int GridOneHeaderRow = 0;
inline constexpr int GridTwoHeaderRows = 1;

// Data rows (from row 1, or row 2 in mode 1, to the last row), each the
// texts of columns 1 .. last joined by `cellSeparator`; the rows joined by
// `rowSeparator`. A grid without data rows gives "".
std::string GridToText(const GridTextSource& grid, std::string_view rowSeparator, std::string_view cellSeparator,
                       int mode);

}  // namespace yj::text
