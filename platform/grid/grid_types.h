// The value types of the advanced grid: colours, column value types, cell
// formats, ranges, and the grid-wide and print settings.
//
// Rows and columns count from 0. A range is inclusive on all four sides and
// normalised (top <= bottom, left <= right). Colours are Windows colour values
// (0x00BBGGRR: 255 is pure red), as the windows of the system pass and read
// them. Texts are GBK bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace yj::grid {

using Colour = std::uint32_t;
// A colour that is not set: the grid-wide colour applies.
constexpr Colour NoColour = 0xFFFFFFFFu;
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// Column value types as the windows number them.
enum class ColumnType : int {
  Text = 1,
  Number = 2,    // number with decimals, right-aligned
  Date = 3,      // shown in the column's date format 1..8
  List = 4,      // drop-down list: the column's items, else the grid-wide list
  Check = 5,     // check box
  Picture = 6,   // picture from the cell's byte set, in the column's mode 1..5
  Currency = 7,  // number with a currency prefix
  DropDown = 8,  // editable drop-down over the column's own items
};
bool IsValidColumnType(int type);

// Value kinds of a cell's content.
enum class ValueKind : int { Text = 1, Check = 5, Bytes = 6 };

// Font style flags.
enum FontStyleFlag : int { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8 };

// Horizontal alignment: 0 = the default of the cell (by column type).
enum class HAlign : int { Default = 0, Left = 1, Center = 2, Right = 3 };

// Diagonal lines drawn across a cell.
enum class Diagonal : int { None = 0, Single = 1, Double = 2, Cross = 3 };

// Grid lines: 0 none, 1 horizontal, 2 vertical, 3 full grid.
enum class GridLines : int { None = 0, Horizontal = 1, Vertical = 2, Full = 3 };

// Zebra stripes: 0 off, 1 by rows, 2 by columns.
enum class ZebraMode : int { Off = 0, Rows = 1, Columns = 2 };

// Date formats 1..8 and the patterns they show (see grid_display.cpp).
constexpr int DateFormatCount = 8;
// Currency prefix codes: 1 dollar, 2 euro, 3 pound, 4 the column's own text,
// 8 renminbi.
bool IsValidCurrencyPrefix(int code);
// Picture modes: 1 stretch, 2 centre, 3 top left, 4 fit, 5 tile.
constexpr int PictureModeCount = 5;

struct CellRange {
  int top = -1, left = -1, bottom = -1, right = -1;
  bool IsEmpty() const { return top < 0 || left < 0 || bottom < top || right < left; }
  bool Contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
  bool Intersects(const CellRange& o) const {
    return !(o.bottom < top || o.top > bottom || o.right < left || o.left > right);
  }
  bool IsSingleCell() const { return top == bottom && left == right; }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};
// A range with its corners put in order.
CellRange Normalised(int row1, int col1, int row2, int col2);

// A box in pixels (a cell on screen, an editor's place).
struct GridRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

// What a cell shows beyond its content. Unset fields (empty name, size 0,
// NoColour, alignment 0, margin -1) take the grid-wide value.
struct CellFormat {
  std::string fontName;         // GBK
  int fontSizePt = 0;
  int fontStyle = 0;            // FontStyleFlag bits
  Colour textColour = NoColour;
  Colour backColour = NoColour;
  int align = 0;                // HAlign
  int marginPx = -1;            // inner margin left and right of the text
  int diagonal = 0;             // Diagonal
  bool locked = false;
  bool IsDefault() const {
    return fontName.empty() && fontSizePt == 0 && fontStyle == 0 && textColour == NoColour &&
           backColour == NoColour && align == 0 && marginPx < 0 && diagonal == 0 && !locked;
  }
  friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

struct ColumnSpec {
  ColumnType type = ColumnType::Text;
  int decimals = 2;               // number and currency columns
  int dateFormat = 1;             // 1..8
  int currencyPrefix = 8;         // 1, 2, 3, 4, 8
  std::string customPrefix;       // prefix text of code 4 (GBK)
  int pictureMode = 1;            // 1..5
  std::vector<std::string> items; // the column's drop-down items (GBK)
  int widthPx = 60;
  bool locked = false;            // every cell of the column, present and future
  friend bool operator==(const ColumnSpec&, const ColumnSpec&) = default;
};

// A column-sum formula: the cells of rows firstRow..lastRow of a column
// summed into row totalRow of the same column.
struct ColumnSum {
  int column = 0;
  int firstRow = 0;
  int lastRow = 0;
  int totalRow = 0;
  friend bool operator==(const ColumnSum&, const ColumnSum&) = default;
};

// A column-product formula: in every row below the fixed rows, the cell of
// `column` holds the product of the cells of columns factorA and factorB of
// that row, written with the column's decimals; empty when both factors are
// empty.
struct ColumnProduct {
  int column = 0;
  int factorA = 0;
  int factorB = 0;
  friend bool operator==(const ColumnProduct&, const ColumnProduct&) = default;
};

// Grid-wide look and permissions.
struct GridLook {
  int gridLines = 3;                       // GridLines
  Colour gridLineColour = Rgb(192, 192, 192);
  Colour backColour = Rgb(255, 255, 255);
  Colour textColour = Rgb(0, 0, 0);
  Colour highlightColour = Rgb(213, 230, 250);  // background of selected cells
  Colour headerBackColour = Rgb(236, 236, 236);
  Colour selectedTextColour = NoColour;    // NoColour: selected text keeps its colour
  int zebraMode = 0;                       // ZebraMode
  Colour zebraOddColour = Rgb(255, 255, 255);
  Colour zebraEvenColour = Rgb(240, 245, 255);
  std::string fontName = "宋体";           // GBK
  int fontSizePt = 9;
  int defaultRowHeightPx = 22;
  int defaultColumnWidthPx = 60;
  bool allowEdit = true;
  bool allowRowResize = true;
  bool allowColumnResize = true;
  bool allowBlockSelection = true;
  friend bool operator==(const GridLook&, const GridLook&) = default;
};

// What printing the grid uses. Lengths are page units: tenths of a
// millimetre.
struct PrintSettings {
  std::string title;              // GBK
  std::string titleFontName = "宋体";
  int titleFontSizePt = 16;
  bool titleBold = true;
  int titleAlign = 2;             // 0 none chosen (centred), 1 left, 2 centre, 3 right
  // Page-setup values 1..7 in the order the windows pass them: left, top,
  // right and bottom margin, gap under the title, gap of the page-number line
  // above the bottom edge, gap between the title and the top margin.
  std::array<int, 7> pageSetup = {200, 150, 200, 150, 40, 80, 0};
  bool previewShowsPrintButton = true;
  bool showPrintDialog = false;
  int fitMode = 1;                // 1 actual size, 2 fit page width, 3 fit the whole page
  int colourMode = 1;             // 1 colour, 2 greys, 3 black on white
  int repeatFixedRows = 1;        // 1 the fixed rows head every page, 0 only the first
  bool landscape = false;
  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

}  // namespace yj::grid
