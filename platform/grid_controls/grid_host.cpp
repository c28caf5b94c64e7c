// Placing a grid in a window. See grid_host.h.
#include "platform/grid_controls/grid_host.h"

#include <QPointer>

#include <vector>

#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/win/qt_window.h"

namespace yj::grid {

bool PlaceGridInWindow(Grid& grid, win::Hwnd parent, int x, int y, int width, int height) {
  QWidget* host = win::WidgetOf(parent);
  QWidget* widget = GridWidget(grid);
  if (!host || !widget) return false;
  widget->setParent(host);
  grid.SetGeometry(x, y, width, height);
  grid.SetVisible(true);
  return true;
}

void TakeGridOutOfWindow(Grid& grid) {
  if (QWidget* widget = GridWidget(grid)) {
    widget->hide();
    widget->setParent(nullptr);
  }
}

bool TakeOpenEdits(win::Hwnd window) {
  QWidget* host = win::WidgetOf(window);
  if (!host) return true;
  // The grids are listed before any edit is taken: a cell's handlers may
  // rebuild the window's controls (a list column's items, a grid put in
  // another's place), so a widget found first may be gone by its turn.
  std::vector<QPointer<GridView>> views;
  for (QWidget* child : host->findChildren<QWidget*>())
    if (auto* view = dynamic_cast<GridView*>(child)) views.emplace_back(view);
  bool taken = true;
  for (const QPointer<GridView>& view : views)
    if (view && view->IsEditing() && !view->TakeEditForCommand()) taken = false;
  return taken;
}

}  // namespace yj::grid
