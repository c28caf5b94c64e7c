// The payslips of a wage grid: one slip per grid row (the 累计 row too), each
// with its own two-level column titles, the slips separated by a thin grey
// band. Built from a copy of the grid, so the report outlives the grid.
#pragma once

#include <memory>
#include <string>

namespace yj::grid {
class GridModel;
}
namespace yj::report {
class Report;
}

namespace yj::payroll {

std::shared_ptr<report::Report> BuildPayslipReport(const grid::GridModel& grid, const std::string& title,
                                                   int gridWidthPx);

}  // namespace yj::payroll
