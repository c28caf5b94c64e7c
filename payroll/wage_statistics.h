// Wage statistics over the saved wage tables of gzjl.edb: per set (应发,
// 应扣, their difference), per month of one set (the 累计 row of each
// month), and per month of one employee in one set. One pass over gzjl.edb.
//
// The period runs from (fromYear, fromMonth) to (toYear, toMonth) inclusive,
// compared as year x 12 + month. Months of the same number in different
// years share one row; rows follow the calendar order of their first month.
// A month whose 数据 is empty, or which does not list the employee, is left
// out. The per-month statistics read each month by its own 表头 and 分割号
// (ReadWageMonthText): a cell counts under the item of that title on its
// side, an item a month lacks counts 0, 合计 is the month's own; the columns
// are the set's items, then on each side the items months hold that the set
// no longer has. The month rows are also written to lsk\xcsjk.edb (double
// fields), replacing the former statistic as one step; when that table
// cannot be written the statistic stops with the reason, then "数据结构错误",
// and the former statistic stays as it was.
#pragma once

#include <string>
#include <vector>

#include "payroll/payroll_context.h"
#include "platform/text/result.h"
#include "platform/text/status.h"

namespace yj::grid {
class GridModel;
}

namespace yj::payroll {

struct WagePeriod {
  int fromYear = 0, fromMonth = 0, toYear = 0, toMonth = 0;
  bool Contains(double year, double month) const;
};

// Failed, with the message that stopped it, when a table did not open or
// the month table could not be written.
struct WageStatisticsTable {
  int headerRows = 1;                // 1 overall, 2 per month
  std::vector<std::string> columns;  // overall: the three titles; per month: the items
  int earningCount = 0;
  std::vector<std::string> rowTitles;       // set names or month texts
  std::vector<std::vector<double>> values;  // per row: one value per column (+ 合计 for months)
  // The damaged month records the figures lack ("gzjl.edb 有 N 行已损坏，未计入
  // （请用数据修复）"; "" when none), said beside them.
  std::string leftOut;
};

using WageStatistics = Result<WageStatisticsTable>;

WageStatistics OverallWageStatistics(const PayrollContext& context, const WagePeriod& period);
// `employee` empty: the set's month totals; else that employee's rows.
WageStatistics MonthWageStatistics(const PayrollContext& context, const std::string& setName,
                                   const WagePeriod& period, const std::string& employee = {});

// Shows a statistic in a grid: its header rows, one row per result row and a
// 累计 row of column sums.
void ShowWageStatistics(grid::GridModel& grid, const WageStatisticsTable& statistics);

}  // namespace yj::payroll
