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

// Fills `grid` (its look kept) with the stored table of (set, year, month)
// and answers its earning count (分割号); failed with the reason, `grid` as
// it was, when gzjl.edb or gzzt.edb is there and does not open or read.
Result<int> FillStoredWageGrid(grid::GridModel& grid, const PayrollContext& context, std::string_view setName, int year,
                               int month);

}  // namespace yj::payroll
