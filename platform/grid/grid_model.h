// The advanced grid's state as plain C++: cells with their contents and
// formats, columns, rows, merged ranges, column-sum formulas, the grid-wide
// look, print settings, cursor and selection. No Qt: tests drive it alone,
// and the view (grid_view.h) paints it and turns input into calls on it.
//
// Invariants kept by every operation:
// - rows >= 0, columns >= 0, 0 <= fixed rows <= rows, 0 <= fixed columns <=
//   columns; every row has exactly `columns` cells; row heights and column
//   specs match the counts.
// - merged ranges lie inside the grid, cover at least two cells and never
//   overlap; a merged range shows the content and format of its top-left
//   cell.
// - a column sum's rows lie inside the grid, firstRow <= lastRow and the
//   total row lies outside firstRow..lastRow; after any change of a source
//   cell (through this class) every total row holds the sum of its rows.
// - a column product's three columns lie inside the grid, the product column
//   is neither of its factors and no chain of products leads back to its own
//   column; after any change of a factor cell (through this class) the
//   product cell of that row is rewritten, and sums fed by it follow.
// - the cursor is (-1, -1) or a cell inside the grid; the selection is empty
//   or inside the grid.
// Out-of-range addresses are ignored by writers and read as empty / default.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/cell_store.h"
#include "platform/grid/grid_types.h"
#include "platform/text/field_kind.h"

namespace yj::grid {

// True when every product lies inside `columns` columns, no column has two,
// no product column is its own factor and no chain of products loops.
bool ProductsSound(const std::vector<ColumnProduct>& products, int columns);

// Everything the grid file holds.
struct GridContent {
  int rows = 0;
  int columns = 0;
  int fixedRows = 0;
  int fixedColumns = 0;
  // Each cell's text (GBK; "1" or "0" for a check value), value kind, byte
  // set (of a ValueKind::Bytes cell) and format.
  CellStore cells;
  std::vector<ColumnSpec> columnSpecs;
  std::vector<int> rowHeights;           // pixels
  std::vector<CellRange> merges;
  std::vector<ColumnSum> sums;
  std::vector<ColumnProduct> products;
  std::vector<std::string> listItems;    // the grid-wide drop-down list
  GridLook look;
  PrintSettings print;
  friend bool operator==(const GridContent&, const GridContent&) = default;
};

// What changed, so a view knows whether to re-lay out or only repaint.
enum class Change { Content, Layout, Cursor };

class GridModel {
 public:
  GridModel();
  virtual ~GridModel() = default;
  GridModel(const GridModel&) = delete;
  GridModel& operator=(const GridModel&) = delete;

  // Called after every change (view wiring).
  void SetObserver(std::function<void(Change)> observer) { m_observer = std::move(observer); }

  const GridContent& Content() const { return m_c; }
  // Replaces everything (a loaded file); cursor and selection are reset.
  void ReplaceContent(GridContent content);
  // Moves everything out, leaving an empty grid with the default look (as a
  // new model); a caller refilling the grid can reuse the block of the cell
  // store it gets back (CellStore::Assign keeps it).
  GridContent TakeContent();

  // --- shape ---
  int Rows() const { return m_c.rows; }
  int Columns() const { return m_c.columns; }
  // Growing adds empty rows (default height) or columns; shrinking drops them
  // with their contents, merges, sums and products that no longer fit.
  void SetRows(int rows);
  void SetColumns(int columns);
  int FixedRows() const { return m_c.fixedRows; }
  int FixedColumns() const { return m_c.fixedColumns; }
  void SetFixedRows(int n);
  void SetFixedColumns(int n);
  // Inserts before `at` (at == count, or -1, appends). Later rows move down;
  // merges, sums and products follow their cells, a merge or sum range that
  // the new row falls inside grows by it. Deleting a column that a product
  // uses (as factor or result) removes that product.
  void InsertRow(int at);
  void InsertColumn(int at);
  void AppendRow() { InsertRow(m_c.rows); }
  void AppendColumn() { InsertColumn(m_c.columns); }
  void DeleteRow(int row);
  void DeleteColumn(int col);
  // Empties every cell's content and format, merges, sums and products; keeps the
  // counts, sizes and column specs.
  void Clear();
  // Drops every row below the fixed rows ("cut back to the header row").
  void CutToFixedRows() { SetRows(m_c.fixedRows); }
  // Counts the changes that may move or drop cells: rows or columns
  // inserted, deleted or cut, and the content replaced or taken. A holder of
  // a cell by its row and column (an editor opened on it) knows by it that
  // the cell may no longer stand there.
  std::uint64_t ShapeChanges() const { return m_shapeChanges; }

  // --- contents ---
  bool IsCell(int row, int col) const {
    return row >= 0 && col >= 0 && row < m_c.rows && col < m_c.columns;
  }
  // The text as the grid shows it: numbers of number and currency columns
  // with the column's decimals (without the prefix), dates in the column's
  // format, check values "1"/"0". A merged range's covered cells read as the
  // text they hold themselves.
  std::string CellText(int row, int col) const;
  // CellText appended to `out` (no text of its own: for writing many cells).
  void AppendCellText(int row, int col, std::string& out) const;
  // The text as it was written (valid until the grid changes).
  std::string_view RawText(int row, int col) const;
  // Writes a text value (kind 1). Recalculates the sums the cell feeds.
  void SetCellText(int row, int col, std::string_view text);
  // The content read as a number: the leading number of the raw text, 0 when
  // there is none; a check value is 1 or 0.
  double CellValue(int row, int col) const;
  // Writes a number as its plain text.
  void SetCellNumber(int row, int col, double value);
  // Writes a text value that is a figure the program worked out (a report's
  // evaluated cell): it is drawn and printed by the figure rule, whole or as
  // marks, whatever the column declares. A later write drops the mark.
  void SetCellFigure(int row, int col, std::string_view text);
  bool CellIsFigure(int row, int col) const { return IsCell(row, col) && m_c.cells.IsFigure(row, col); }
  ValueKind CellKind(int row, int col) const;
  bool CellCheck(int row, int col) const;
  void SetCellCheck(int row, int col, bool checked);
  const std::string& CellBytes(int row, int col) const;
  // A byte set (kind 6), e.g. the bytes of a picture file.
  void SetCellBytes(int row, int col, std::string bytes);
  // Empties the content of a cell (its format stays).
  void ClearCell(int row, int col);

  // --- columns ---
  const ColumnSpec& Column(int col) const;
  ColumnType ColumnTypeOf(int col) const { return Column(col).type; }
  void SetColumnType(int col, ColumnType type);
  void SetColumnDecimals(int col, int decimals);   // cut to 0..10
  void SetColumnDateFormat(int col, int format);   // 1..8, others ignored
  // Codes 1, 2, 3, 8; 4 with `custom` as the prefix text.
  void SetColumnCurrencyPrefix(int col, int code, std::string_view custom = {});
  void SetColumnPictureMode(int col, int mode);    // 1..5
  void SetColumnItems(int col, std::vector<std::string> items);
  void SetColumnLocked(int col, bool locked);
  const std::vector<std::string>& ListItems() const { return m_c.listItems; }
  void SetListItems(std::vector<std::string> items);
  // The items a list or drop-down cell of the column offers.
  const std::vector<std::string>& ItemsFor(int col) const;

  // --- formats ---
  const CellFormat& Format(int row, int col) const;
  // Effective values (the cell's own, else the grid's).
  std::string FontName(int row, int col) const;
  int FontSize(int row, int col) const;
  int FontStyle(int row, int col) const;
  Colour TextColour(int row, int col) const;
  // The cell's own background, else the header background in fixed cells,
  // else the grid background.
  Colour BackColour(int row, int col) const;
  // 1 left, 2 centre, 3 right; the default is centred in fixed cells, right
  // in number and currency columns, centred in check and picture columns,
  // else left. -1 for an address outside the grid.
  int Alignment(int row, int col) const;
  int Margin(int row, int col) const;  // pixels; default 2
  int DiagonalOf(int row, int col) const { return Format(row, col).diagonal; }
  // Locked by the cell or by its column.
  bool IsLocked(int row, int col) const;
  // True when a user may edit the cell: editing allowed, not locked, not a
  // fixed cell, not a picture column.
  bool IsEditable(int row, int col) const;
  // A cell whose value the grid works out: a column sum's total, a cell of a
  // product column.
  bool IsComputed(int row, int col) const;
  // The one rule of the cells a user's typing, paste, Delete or undo may
  // write: editable, shown (its column and row have a size), the top-left
  // cell of its merged range, neither a check box nor computed. Empty when
  // the cell takes typing, else what the cell is ("隐藏的列", "锁定的单元格"),
  // for the message that refuses the action.
  std::string TypingRefusal(int row, int col) const;
  bool TakesTyping(int row, int col) const { return TypingRefusal(row, col).empty(); }

  // Each applies to every cell of the range (cut to the grid).
  void SetFontName(const CellRange& r, std::string_view name);
  void SetFontSize(const CellRange& r, int sizePt);
  void SetFontStyle(const CellRange& r, int style);
  void SetTextColour(const CellRange& r, Colour c);
  void SetBackColour(const CellRange& r, Colour c);
  void SetAlignment(const CellRange& r, int align);  // 0..3
  void SetMargin(const CellRange& r, int px);
  void SetDiagonal(const CellRange& r, int type);    // 0 removes; 1..3
  void SetLocked(const CellRange& r, bool locked);

  // --- merges ---
  const std::vector<CellRange>& Merges() const { return m_c.merges; }
  // Merges the range into one cell; merged ranges it touches are dissolved
  // first. A single cell merges nothing. False when the range is not inside
  // the grid.
  bool Merge(const CellRange& r);
  // Dissolves the merged range that holds the cell; false when there is none.
  bool SplitAt(int row, int col);
  // Dissolves every merged range that touches the range.
  void SplitRange(const CellRange& r);
  // The merged range holding the cell, or the cell alone.
  CellRange MergeAt(int row, int col) const;
  // The top-left cell of the merged range holding the cell (the cell itself
  // when unmerged).
  std::pair<int, int> AnchorOf(int row, int col) const;

  // --- sizes ---
  int RowHeight(int row) const;
  int ColumnWidth(int col) const;
  void SetRowHeight(int row, int px);      // cut to >= 0
  void SetColumnWidth(int col, int px);    // cut to >= 0; 0 hides the column
  // The uniform sizes: setting one gives every row / column that size, and
  // it is the size of rows / columns added later.
  int DefaultRowHeight() const { return m_c.look.defaultRowHeightPx; }
  int DefaultColumnWidth() const { return m_c.look.defaultColumnWidthPx; }
  void SetAllRowHeights(int px);
  void SetAllColumnWidths(int px);
  int TotalWidth() const;
  int TotalHeight() const;
  // x of the left edge of a column, y of the top edge of a row, from the
  // grid's top-left corner, without scrolling.
  int ColumnX(int col) const;
  int RowY(int row) const;

  // --- column sums ---
  const std::vector<ColumnSum>& Sums() const { return m_c.sums; }
  // Sums rows firstRow..lastRow of the column into totalRow; a column has
  // one formula (a new one replaces it). False when the rows are out of the
  // grid, reversed, or the total row lies inside them.
  bool SetColumnSum(int col, int firstRow, int lastRow, int totalRow);
  // Sets several formulas as SetColumnSum does (those it would refuse are
  // left out; of two for one column the later holds), the totals computed in
  // one pass over the rows instead of a walk down every column.
  void SetColumnSums(const std::vector<ColumnSum>& sums);
  void RemoveColumnSum(int col);
  void RemoveAllSums();
  // Sums and products recomputed over the whole grid.
  void Recalculate();

  // --- column products ---
  const std::vector<ColumnProduct>& Products() const { return m_c.products; }
  // Every row below the fixed rows of `col` holds factorA x factorB of that
  // row, now and after every change of a factor cell; rows added later carry
  // it. A column has one product (a new one replaces it). False when a
  // column is outside the grid, the column is one of its factors, or the
  // products would form a loop.
  bool SetColumnProduct(int col, int factorA, int factorB);
  void RemoveColumnProduct(int col);
  void RemoveAllProducts();

  // --- grid-wide look ---
  const GridLook& Look() const { return m_c.look; }
  void SetLook(const GridLook& look);
  void SetGridLines(int type);   // 0..3
  void SetGridLineColour(Colour c);
  void SetGridBackColour(Colour c);
  void SetGridTextColour(Colour c);
  void SetHighlightColour(Colour c);
  void SetHeaderBackColour(Colour c);
  void SetSelectedTextColour(Colour c);
  void SetZebra(int mode, Colour odd, Colour even);
  void SetAllowEdit(bool on);
  void SetAllowRowResize(bool on);
  void SetAllowColumnResize(bool on);
  void SetAllowBlockSelection(bool on);
  void SetDefaultFont(std::string_view name, int sizePt);

  // --- print settings ---
  const PrintSettings& Print() const { return m_c.print; }
  PrintSettings& MutablePrint() { return m_c.print; }
  void SetPrintTitle(std::string_view text, std::string_view fontName, int sizePt, bool bold,
                     int align);
  // Page-setup value 1..7.
  void SetPageSetupValue(int index, int value);
  int PageSetupValue(int index) const;
  void SetPageMargins(int left, int right, int top, int bottom);

  // --- the fields the columns edit (platform/text/field_kind.h) ---
  // Stated by whoever lays the grid out (a window, or the rules that build
  // a grid's columns). The grid's in-cell editor types and pastes by the
  // column's field, and an edit that ends on a text that is not a value of a
  // number, date or code field keeps the cell's text and says the field's
  // message, so a cell never holds what its save would refuse. A grid of
  // free texts states one default field for every column that states none.
  // The fields belong to the grid, not to its content: they stay when the
  // content is replaced, taken or loaded from a file, and they are kept by
  // column number (an inserted or deleted column does not move them).
  void SetColumnField(int col, const text::FieldKind& kind) { m_columnFields[col] = kind; }
  void SetDefaultField(const text::FieldKind& kind) { m_defaultField = kind; }
  // The column's field, else the default; nullopt when neither is stated.
  std::optional<text::FieldKind> ColumnField(int col) const;

  // --- cursor and selection ---
  int CursorRow() const { return m_cursorRow; }
  int CursorColumn() const { return m_cursorCol; }
  // Moves the cursor to a cell (to the anchor of its merged range) and
  // selects that cell; (-1, -1) removes it. Out-of-range cells are ignored.
  void SetCursor(int row, int col);
  // The selection; the cursor cell when nothing larger is selected; empty
  // (all -1) without a cursor.
  CellRange Selection() const;
  // Selects the range, grown to cover the merged ranges it touches; the
  // cursor goes to its top-left cell.
  void Select(const CellRange& r);
  // Selects the range (grown to merges) keeping the cursor at a cell inside
  // it: a selection stretched from the cursor by mouse or Shift+arrow.
  void SelectFrom(int cursorRow, int cursorCol, const CellRange& r);
  void SelectAll();

 protected:
  void Notify(Change c) const {
    if (m_observer) m_observer(c);
  }

 private:
  template <class F>
  void ForRange(const CellRange& r, F&& f);
  // Writes a value computed by a formula.
  void WriteValue(int row, int col, std::string_view text);
  CellRange Clip(const CellRange& r) const;
  CellRange GrowToMerges(CellRange r) const;
  void RecalculateFed(int row, int col);
  void RecalculateSum(const ColumnSum& s);
  void RecalculateProduct(const ColumnProduct& p, int row);
  void FixCursorAfterShape();
  void DropOutside();

  GridContent m_c;
  std::map<int, text::FieldKind> m_columnFields;
  std::optional<text::FieldKind> m_defaultField;
  int m_cursorRow = -1;
  int m_cursorCol = -1;
  CellRange m_selection;
  std::function<void(Change)> m_observer;
  std::uint64_t m_shapeChanges = 0;
};

}  // namespace yj::grid
