// The in-cell editors of the grid and the card. See editors.h.
#include "platform/grid_controls/editors.h"

#include "platform/draw/qt_bridge.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/grid_controls/card_view.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/win/qt_window.h"

namespace yj::grid {

// Does nothing when the grid has no view; false makes the view put the text in one character at a
// time, as typing would.
void TypeText(Grid& grid, std::string_view text) {
  if (GridView* view = GridViewOf(grid)) view->PutIntoEditor(draw::ToQString(text), false);
}

void PasteText(Grid& grid, std::string_view text) {
  if (GridView* view = GridViewOf(grid)) view->PutIntoEditor(draw::ToQString(text), true);
}

// A card without a view drops the function, so later CellField calls for it answer nullopt.
void SetEditorFields(Card& card, std::function<std::optional<text::FieldKind>(int row, int col)> fields) {
  if (CardView* view = CardViewOf(card)) view->SetEditorFields(std::move(fields));
}

// Nullopt covers two cases alike: the card has no view, or the view was given no field function or
// that function states none for the cell.
std::optional<text::FieldKind> CellField(Card& card, int row, int col) {
  CardView* view = CardViewOf(card);
  return view ? view->CellField(row, col) : std::nullopt;
}

void TypeText(Card& card, std::string_view text) {
  if (CardView* view = CardViewOf(card)) view->PutIntoEditor(draw::ToQString(text), false);
}

void PasteText(Card& card, std::string_view text) {
  if (CardView* view = CardViewOf(card)) view->PutIntoEditor(draw::ToQString(text), true);
}

// Empty when the handle maps to no widget; findChildren searches the whole widget tree below the
// host, and a view whose model is not a Grid is skipped.
std::vector<Grid*> GridsInWindow(win::Hwnd window) {
  std::vector<Grid*> grids;
  QWidget* host = win::WidgetOf(window);
  if (!host) return grids;
  for (QWidget* child : host->findChildren<QWidget*>()) {
    if (auto* view = dynamic_cast<GridView*>(child)) {
      if (auto* grid = dynamic_cast<Grid*>(&view->Model())) grids.push_back(grid);
    }
  }
  return grids;
}

// Same search as GridsInWindow, keeping CardView widgets whose model is a Card.
std::vector<Card*> CardsInWindow(win::Hwnd window) {
  std::vector<Card*> cards;
  QWidget* host = win::WidgetOf(window);
  if (!host) return cards;
  for (QWidget* child : host->findChildren<QWidget*>()) {
    if (auto* view = dynamic_cast<CardView*>(child)) {
      if (auto* card = dynamic_cast<Card*>(&view->Model())) cards.push_back(card);
    }
  }
  return cards;
}

}  // namespace yj::grid
