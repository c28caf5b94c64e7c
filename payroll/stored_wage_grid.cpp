// The stored wage table in a grid. See stored_wage_grid.h.
#include "payroll/stored_wage_grid.h"

#include <string>

#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/wage_sets.h"

namespace yj::payroll {

Result<int> FillStoredWageGrid(grid::GridModel& grid, const PayrollContext& context, std::string_view setName, int year,
                               int month) {
  const Result<std::optional<StoredMonthWages>> kept = ReadMonthWages(context, setName, year, month);
  if (!kept) return Result<int>::Failed(kept.error());
  if (const std::optional<StoredMonthWages>& month = *kept) {
    FillWageGrid(grid, month->header, month->data, month->earningCount);
    return Result<int>::Ok(month->earningCount);
  }
  const WageSetList sets = ReadWageSets(context);
  if (!sets) return Result<int>::Failed(sets.error());
  const WageAccountSet* stored = sets->Find(setName);
  WageAccountSet set = stored ? *stored : WageAccountSet{};
  set.name = std::string(setName);
  BuildEmptyWageGrid(grid, set);
  return Result<int>::Ok(set.EarningCount());
}

}  // namespace yj::payroll
