// A small designed grid for the designer's tests (here and in
// windows/tests): five rows by three columns, numbered rows, one fixed row
// and column, a text in the second data cell.
#pragma once

#include "platform/grid/grid_model.h"
#include "reports/designer_editing.h"

namespace yj::reports::testing_support {

inline void Design(grid::GridModel& g) {
  g.SetColumns(3);
  g.SetRows(5);
  g.SetFixedRows(1);
  g.SetFixedColumns(1);
  NumberGridRows(g);
  g.SetCellText(2, 1, "乙");
}

}  // namespace yj::reports::testing_support
