// The table control with a data source (the personnel registration card) as
// plain C++: a ruled form of cells with texts or pictures, locks, input
// marks, merged ranges and sizes in data-source units. No Qt.
//
// Rows and columns count from 1, as the card windows address them; 0 means
// "none" for the current cell. Sizes are data-source units: at zoom 100 a
// unit is 1/2.6 pixel (the windows divide by 2.6 to get pixels).
//
// Invariants: every row has `columns` cells; row heights and column widths
// match the counts; merged ranges lie inside the card, cover two cells or
// more and never overlap; the current cell is (0, 0) or inside the card and
// is the top-left cell of its merged range.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/grid/grid_types.h"

namespace yj::grid {

enum class CardCellKind : int { Text = 0, Picture = 1 };

// Border edges of a cell.
enum CardBorder : std::uint8_t { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8,
                                 BorderAll = 15 };

constexpr double CardUnitsPerPixel = 2.6;
constexpr int CardMinZoom = 10;
constexpr int CardMaxZoom = 400;

struct CardCell {
  std::string text;      // GBK
  CardCellKind kind = CardCellKind::Text;
  std::string picture;   // bytes of a JPEG, BMP, GIF or PNG file
  bool locked = false;
  bool inputMark = false;
  std::uint8_t borders = 0;
  int fontSizePt = 0;    // 0: the card's font size
  int fontStyle = 0;     // FontStyleFlag bits
  int align = 0;         // 0 left, 1 left, 2 centre, 3 right
  bool IsDefault() const {
    return text.empty() && kind == CardCellKind::Text && picture.empty() && !locked &&
           !inputMark && borders == 0 && fontSizePt == 0 && fontStyle == 0 && align == 0;
  }
  friend bool operator==(const CardCell&, const CardCell&) = default;
};

// Everything the card file holds.
struct CardContent {
  int rows = 0;
  int columns = 0;
  std::vector<std::vector<CardCell>> cells;  // [row - 1][column - 1]
  std::vector<int> rowHeights;               // data-source units
  std::vector<int> columnWidths;             // data-source units
  std::vector<CellRange> merges;             // 1-based
  std::string fontName = "宋体";
  int fontSizePt = 10;
  friend bool operator==(const CardContent&, const CardContent&) = default;
};

class CardModel {
 public:
  static constexpr int DefaultRowHeight = 62;     // about 24 px
  static constexpr int DefaultColumnWidth = 200;  // about 77 px

  CardModel() = default;
  virtual ~CardModel() = default;
  CardModel(const CardModel&) = delete;
  CardModel& operator=(const CardModel&) = delete;

  void SetObserver(std::function<void(bool layout)> observer) { m_observer = std::move(observer); }
  // Told before rows, columns or merged ranges move, while every cell is
  // still where it was (the card's open editor stores its text into the
  // cell it was typed in, not into the cell that takes that place).
  void SetMovingObserver(std::function<void()> observer) { m_moving = std::move(observer); }
  const CardContent& Content() const { return m_c; }
  // Replaces everything; the current cell becomes (0, 0).
  void ReplaceContent(CardContent content);

  int Rows() const { return m_c.rows; }
  int Columns() const { return m_c.columns; }
  void SetRows(int rows);
  void SetColumns(int columns);
  // Inserts a row before `at` (Rows() + 1 appends); merged ranges follow
  // their cells and grow when the new row falls inside them.
  void InsertRow(int at);
  void InsertColumn(int at);
  void DeleteRow(int row);
  void DeleteColumn(int col);

  bool IsCell(int row, int col) const {
    return row >= 1 && col >= 1 && row <= m_c.rows && col <= m_c.columns;
  }
  const std::string& CellText(int row, int col) const;
  void SetCellText(int row, int col, std::string_view text);
  CardCellKind CellKind(int row, int col) const;
  void SetCellKind(int row, int col, CardCellKind kind);
  const std::string& CellPicture(int row, int col) const;
  // Makes the cell a picture cell holding the bytes (empty removes the
  // picture, the cell stays a picture cell).
  void SetCellPicture(int row, int col, std::string bytes);
  bool IsLocked(int row, int col) const;
  void SetLocked(int row, int col, bool locked);
  bool HasInputMark(int row, int col) const;
  void SetInputMark(int row, int col, bool on);
  std::uint8_t Borders(int row, int col) const;
  // Rules every cell of the range on all four edges.
  void RuleBorders(const CellRange& r);
  void SetBorders(int row, int col, std::uint8_t edges);
  void SetCellFont(const CellRange& r, int sizePt, int style);
  void SetCellAlignment(const CellRange& r, int align);
  const CardCell* CellAt(int row, int col) const;
  // A user may type into the cell: a text cell that is not locked.
  bool IsEditable(int row, int col) const;
  // A user may choose the cell's picture: a picture cell that is not locked.
  bool IsPictureInput(int row, int col) const;
  // The next cell (forward) or the one before it that a user may type into,
  // in reading order (row by row, left to right; a merged range counts
  // once, by its top-left cell), from the cell at (row, col); wraps round
  // the card. (0, 0) when no other cell takes typing.
  std::pair<int, int> NextEditableCell(int row, int col, bool forward) const;

  const std::vector<CellRange>& Merges() const { return m_c.merges; }
  // Merges the range into one cell after dissolving the merged ranges it
  // touches; false when the range is not inside the card.
  bool Merge(const CellRange& r);
  // Dissolves every merged range that touches the range.
  void Split(const CellRange& r);
  CellRange MergeAt(int row, int col) const;

  int RowHeight(int row) const;
  int ColumnWidth(int col) const;
  void SetRowHeight(int row, int units);
  void SetColumnWidth(int col, int units);

  // Zoom in per cent, cut to 10..400 (a zoom of 0 or below would make the
  // card vanish or paint upside down).
  int Zoom() const { return m_zoom; }
  void SetZoom(int percent);
  // Pixels of a length in data-source units at the current zoom.
  int UnitsToPixels(int units) const;

  int CurrentRow() const { return m_row; }
  int CurrentColumn() const { return m_col; }
  // Moves the current cell (to the top-left cell of its merged range);
  // (0, 0) clears it; other cells outside the card are ignored.
  void SetCurrentCell(int row, int col);
  // The selected range: from the current cell to the far corner the user
  // stretched it to; the current cell alone when nothing larger.
  CellRange Selection() const;
  void Select(const CellRange& r);

 protected:
  void Notify(bool layout) const {
    if (m_observer) m_observer(layout);
  }
  void NotifyMoving() const {
    if (m_moving) m_moving();
  }

 private:
  CardCell* At(int row, int col);
  void FixCurrent();

  CardContent m_c;
  int m_zoom = 100;
  int m_row = 0, m_col = 0;
  CellRange m_selection;
  std::function<void(bool)> m_observer;
  std::function<void()> m_moving;
};

}  // namespace yj::grid
