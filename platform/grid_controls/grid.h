// The advanced grid control as windows use it: the grid's state and
// operations (GridModel), its notifications, its place in a window, its own
// file, and printing with its own preview. No Qt in this header; texts are
// GBK, colours Windows colour values, sizes pixels, rows and columns from 0.
//
// Notifications report what the user did (a click, a key, an edit); calls
// made by the program change the grid without notifying. During an edit they
// come in this order: beforeEdit (may cancel) -> the user types -> on Enter,
// Tab, a click elsewhere or leaving the grid: beforeChange (may cancel) ->
// the text is stored (column sums follow at once) -> changed -> newText
// (list and drop-down columns only) -> editEnded. A typed text that equals
// what the cell showed stores nothing and gives editEnded alone; a choice
// from a list always counts. Escape ends the edit with editEnded alone. A
// check box toggled by a click or the space bar gives beforeChange, changed;
// Delete on a cell with content gives beforeEdit, beforeChange (empty text),
// changed. A paste (Ctrl+V) and an undo (Ctrl+Z) take the path typing takes,
// for all their cells at once: only cells that take typing
// (`GridModel::TakesTyping`), each value through its column's field rule,
// beforeEdit and beforeChange for every cell before any is written, then
// per cell the store, changed and newText; one refusal refuses the whole
// action, and the reason is said.
// The grid does not move the cursor on Enter: the window decides.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"

namespace yj::grid {

struct GridEvents {
  // The user moved the cursor to another cell (click, keys).
  std::function<void(int row, int col)> cursorMoved;
  // The user dragged a row's height / a column's width.
  std::function<void(int row)> rowResized;
  std::function<void(int col)> columnResized;
  // Enter while no cell is being edited.
  std::function<void(int row, int col)> enter;
  // A double click on a cell; x and y are the click in grid coordinates.
  std::function<void(int row, int col, int x, int y)> doubleClick;
  // A click on a fixed (header) cell.
  std::function<void(int row, int col)> headerClick;
  std::function<void(int row, int col, bool& cancel)> beforeEdit;
  std::function<void(int row, int col, const std::string& newText, bool& cancel)> beforeChange;
  std::function<void(int row, int col)> changed;
  std::function<void(int row, int col)> editEnded;
  // A text chosen or typed into a list or drop-down cell.
  std::function<void(int row, int col, const std::string& text)> newText;
  // An item chosen from a list or drop-down cell's list (never a typed
  // text, a paste or an undo), last of the change's notifications; `before`
  // is what the cell held. What the handler makes of the cell is what Ctrl+Z
  // takes back.
  std::function<void(int row, int col, const std::string& before)> itemChosen;
};

class Grid : public GridModel {
 public:
  // Needs the application object (the view is a widget); starts hidden with
  // no parent window, 2 rows and 2 columns of which 1 and 1 are fixed.
  Grid();
  ~Grid() override;

  GridEvents& Events();

  // --- its own file ---
  FileResult Save(std::string_view path) const;
  // A file that does not load leaves the grid as it was.
  FileResult Load(std::string_view path);

  // --- place in the window ---
  void SetGeometry(int x, int y, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // Width and height of the area the cells are shown in (without frame and
  // scroll bars).
  int ClientWidth() const;
  int ClientHeight() const;
  void SetVisible(bool visible);
  bool IsVisible() const;
  void SetFocus();
  bool HasFocus() const;
  // The box of a cell (of its merged range) in the coordinates of the grid's
  // parent, as the grid shows it now (scrolling included), so a window can
  // lay a box over it; all 0 for a cell outside the grid or hidden.
  GridRect CellRect(int row, int col) const;
  // The same in the grid's own coordinates.
  GridRect CellRectInGrid(int row, int col) const;
  // Column widths as fractions of the client width, applied now and after
  // every resize of the grid; an empty list stops it. Columns beyond the
  // list keep their widths.
  void SetColumnWidthFractions(std::vector<double> fractions);
  // Scrolls so the cell is in view.
  void ShowCell(int row, int col);

  // --- editing ---
  // Starts editing the cursor cell as the user would (F2); false when the
  // cell is not editable or beforeEdit refused.
  bool BeginEdit();
  bool IsEditing() const;
  // Ends the current edit, storing the text when `commit`. False when the
  // text typed is refused by the cell's field rule: the grid says why, as it
  // does for an edit ended by Enter, and the cell keeps what it held. True
  // when no cell was being edited.
  bool EndEdit(bool commit);

  // --- printing (settings: Print(), SetPrintTitle, SetPageSetupValue ...) ---
  int PrintPageCount() const;
  // The print preview window (modal); its print button prints.
  void PrintPreview();
  // Prints to the default printer (with the print dialog when the settings
  // ask for it); false when cancelled or nothing could be printed.
  bool PrintDirect();
  FileResult PrintToPdf(std::string_view path) const;

  // The grid as it shows now, as a PNG file (for looking at it).
  bool RenderPng(std::string_view path) const;

  struct Impl;
  Impl& GetImpl() { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::grid
