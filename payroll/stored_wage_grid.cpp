// The stored wage table in a grid. See stored_wage_grid.h.
#include "payroll/stored_wage_grid.h"

#include <string>

#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/wage_sets.h"

namespace yj::payroll {

Result<FilledWageGrid> FillStoredWageGrid(grid::GridModel& grid, const PayrollContext& context,
                                          std::string_view setName, int year, int month) {
  using Answer = Result<FilledWageGrid>;
  const Result<std::optional<StoredMonthWages>> kept = ReadMonthWages(context, setName, year, month);
  // A failed read returns before the grid is touched, so the caller's grid stays as it was.
  if (!kept) return Answer::Failed(kept.error());
  if (const std::optional<StoredMonthWages>& month = *kept) {
    // A stored month is laid out from its own header, data and 分割号, whatever the set holds now.
    FillWageGrid(grid, month->header, month->data, month->earningCount);
    return Answer::Ok({month->earningCount, true});
  }
  const WageSetList sets = ReadWageSets(context);
  if (!sets) return Answer::Failed(sets.error());
  const WageAccountSet* stored = sets->Find(setName);
  // A set missing from gzzt.edb still gets an empty table: no employees or items, only the
  // asked-for name, and an earning count of zero.
  WageAccountSet set = stored ? *stored : WageAccountSet{};
  set.name = std::string(setName);
  BuildEmptyWageGrid(grid, set);
  return Answer::Ok({set.EarningCount(), false});
}

}  // namespace yj::payroll
