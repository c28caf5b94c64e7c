// The fields of grid columns and card cells. See grid_fields.h.
#include "platform/grid/grid_fields.h"

#include "platform/draw/qt_bridge.h"
#include "platform/grid/card.h"
#include "platform/grid/card_qt.h"
#include "platform/grid/card_view.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_qt.h"
#include "platform/grid/grid_view.h"

namespace yj::grid {

namespace {
// The dynamic_cast yields null for a GridModel that is not a Grid control, such as one a test
// fills. The callers then do nothing or answer nullopt, and GridViewOf's result is checked for
// null in the same way.
GridView* ViewOf(GridModel& model) {
  auto* grid = dynamic_cast<Grid*>(&model);
  return grid ? GridViewOf(*grid) : nullptr;
}
}  // namespace

void SetColumnField(GridModel& grid, int col, const text::FieldKind& kind) {
  // The declaration is stored on the view, not in the model's content.
  if (GridView* view = ViewOf(grid)) view->SetColumnField(col, kind);
}

void SetDefaultField(GridModel& grid, const text::FieldKind& kind) {
  if (GridView* view = ViewOf(grid)) view->SetDefaultField(kind);
}

std::optional<text::FieldKind> ColumnField(GridModel& grid, int col) {
  GridView* view = ViewOf(grid);
  // No view means no declaration, so the answer is nullopt.
  return view ? view->ColumnField(col) : std::nullopt;
}

void TypeText(Grid& grid, std::string_view text) {
  // The false flag enters the text as typing, while PasteText passes true to enter it as one
  // paste.
  if (GridView* view = GridViewOf(grid)) view->PutIntoEditor(draw::ToQString(text), false);
}

void PasteText(Grid& grid, std::string_view text) {
  if (GridView* view = GridViewOf(grid)) view->PutIntoEditor(draw::ToQString(text), true);
}

void SetEditorFields(Card& card, std::function<std::optional<text::FieldKind>(int row, int col)> fields) {
  // The callback is moved into the view, which calls it whenever the card's editor starts on a
  // cell.
  if (CardView* view = CardViewOf(card)) view->SetEditorFields(std::move(fields));
}

}  // namespace yj::grid
