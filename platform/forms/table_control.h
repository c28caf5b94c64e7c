// The table control: a simple grid of text cells with column widths, row
// heights, merged ranges, locked cells, cell backgrounds and a per-cell mark, saved to and
// loaded from a file in its own text format (see docs/window-system.md).
// Rows and columns are 1-based. A cell holds its text as the GBK bytes it
// was given (Cell gives back exactly what was set or typed); its in-place
// editor follows the column's field (`SetColumnField`) through the one
// typed-text rule of the boxes and grid cells: a character without a GBK
// form is refused and named, a pasted tab or line break becomes a space,
// typing stops at the width. A column without a declared field takes no
// edit (its cells show what the program sets).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"
#include "platform/text/field_kind.h"

namespace yj::forms {

struct CellRange {
  int row = 1;
  int column = 1;
  int rows = 1;
  int columns = 1;
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

class TableControl : public Control {
 public:
  void SetSize(int rows, int columns);
  int Rows() const;
  int Columns() const;

  std::string Cell(int row, int column) const;
  void SetCell(int row, int column, std::string_view text);
  // The field the column's cells are edited as (its caption, kind, width).
  void SetColumnField(int column, const text::FieldKind& field);
  // The declared field, nullopt where none is (the column takes no edit).
  std::optional<text::FieldKind> ColumnField(int column) const;
  // Opens the cell's in-place editor, as a double-click does; false for a
  // locked cell, a cell of a column without a field, or one outside the
  // table.
  bool EditCell(int row, int column);
  void SetColumnWidth(int column, int widthPx);
  int ColumnWidth(int column) const;
  void SetRowHeight(int row, int heightPx);
  int RowHeight(int row) const;

  // Merging hides the covered cells; the range's first cell shows.
  bool Merge(const CellRange& range);
  void Unmerge(int row, int column);
  std::vector<CellRange> Merges() const;

  // A locked cell cannot be edited by the user.
  void SetLocked(int row, int column, bool locked);
  bool Locked(int row, int column) const;
  // A free mark per cell (the card's input mark).
  void SetMark(int row, int column, int mark);
  int Mark(int row, int column) const;
  void SetCellAlignment(int row, int column, int align);  // 0 left, 1 centre, 2 right
  void SetCellBold(int row, int column, bool bold);
  // Background of one cell as COLORREF (0x00BBGGRR); a cell never painted
  // reads white, 0xFFFFFF.
  void SetCellBackground(int row, int column, Colour colour);
  Colour CellBackground(int row, int column) const;

  int CurrentRow() const;
  int CurrentColumn() const;
  void SetCurrent(int row, int column);
  // Zoom in percent of the normal size.
  void SetZoom(int percent);
  int Zoom() const;
  void SetGridLines(bool shown);

  // Whole content (cells, sizes, merges, locks, marks, alignment, backgrounds) as text /
  // from text; false when the text is not a table of this format.
  std::string SaveToText() const;
  bool LoadFromText(std::string_view text);
  bool SaveToFile(std::string_view path) const;
  bool LoadFromFile(std::string_view path);

  // A cell's text was changed by the user (row, column).
  std::function<void(int row, int column)> OnCellChanged;
  std::function<void(int row, int column)> OnCurrentChanged;

 protected:
  TableControl(Form& form, std::string name);
  friend class Container;
};

}  // namespace yj::forms
