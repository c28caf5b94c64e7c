// Test support for the accounts windows: a person's click on a grid cell,
// which moves the cursor there as the user does (the grid's cursorMoved
// follows).
#pragma once

#include <QtTest/QTest>

#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"

namespace yj::accounts::testing_support {

inline void ClickCell(grid::Grid& g, int row, int column) {
  g.ShowCell(row, column);
  grid::GridView* view = grid::GridViewOf(g);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellBox(row, column).center());
}

}  // namespace yj::accounts::testing_support
