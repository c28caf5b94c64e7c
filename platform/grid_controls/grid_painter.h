// Painting of the advanced grid with QPainter, shared by the on-screen view
// and the printer. Inside the platform layer only.
//
// The painter works in grid pixels: one unit is one pixel of the grid on a
// 96-dpi screen; the printer scales the painter to its device. It paints
// bands: runs of consecutive rows (and columns) placed at a y (x). A merged
// range is painted once per pair of bands it crosses, as one cell clipped to
// the bands, so frozen fixed rows and columns and page breaks cut it cleanly.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "platform/grid/grid_model.h"

class QPainter;

namespace yj::grid {

QColor ToQColor(Colour c);
Colour FromQColor(const QColor& c);
// A font of the grid: the family mapped to an installed face (宋体 and 黑体
// to their stand-ins), the size in points at 96 dpi given in pixels.
QFont GridFont(std::string_view gbkName, int sizePt, int style);

// The text a text cell is drawn with (a currency column's prefix joined to
// its figure) and whether the cell-text rule takes it as a figure, shown whole
// or as marks (platform/draw/cell_text.h): a figure the program worked out
// into the cell (GridModel::SetCellFigure), a cell of a number or currency
// column or of a declared number field, and where nothing tells (a fixed
// cell, an undeclared text column), a text that looks like a figure.
struct ShownCellText {
  QString text;
  bool figure = false;
};
ShownCellText CellTextToDraw(const GridModel& m, int row, int col);

// A run of consecutive rows or columns and where its first one starts.
struct Band {
  int first = 0;
  int last = -1;   // inclusive; last < first is an empty band
  int start = 0;   // y of the first row (x of the first column), grid pixels
  int extent = 0;  // total height (width) of the band's rows (columns)
  // Nothing of the band is painted before this y (x): scrolled rows stay
  // out of the frozen fixed rows above them.
  int clipFrom = INT_MIN;
  // The box the band may paint in along its axis.
  int ClipStart() const { return std::max(start, clipFrom); }
  int ClipEnd() const { return start + extent; }
};

struct PaintOptions {
  bool showSelection = true;
  bool showCursor = true;
  int colourMode = 1;  // 1 colour, 2 greys, 3 black on white (printing)
};

// Paints every pair (row band, column band), each clipped to its own box.
void PaintGridBands(QPainter& p, const GridModel& m, const std::vector<Band>& rowBands,
                    const std::vector<Band>& colBands, const PaintOptions& o);

// The band of rows first..last placed at `start`.
Band RowBand(const GridModel& m, int first, int last, int start);
Band ColumnBand(const GridModel& m, int first, int last, int start);

}  // namespace yj::grid
