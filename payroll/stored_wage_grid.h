// The stored wage table of a set, year and month laid into a grid model as
// the payroll window lays it: the month's stored table, or the set's empty
// table when the month has none. What the print commands print over typed
// work (they print what is stored, never what is typed and not saved).
#pragma once

#include <string_view>

#include "payroll/payroll_context.h"
#include "platform/text/result.h"

namespace yj::grid {
class GridModel;
}

namespace yj::payroll {

// What a fill laid in: the earning count (分割号) of the table, and whether
// it is the month's stored table or the set's empty one (none stored).
struct FilledWageGrid {
  int earningCount = 0;
  bool stored = false;
};

// Fills `grid` (its look kept) with the stored table of (set, year, month);
// failed with the reason, `grid` as it was, when gzjl.edb or gzzt.edb is
// there and does not open or read.
Result<FilledWageGrid> FillStoredWageGrid(grid::GridModel& grid, const PayrollContext& context,
                                          std::string_view setName, int year, int month);

}  // namespace yj::payroll
