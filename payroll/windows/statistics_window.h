// The wage statistics window ("工资统计"): 总体累计, 单帐套累计 and 单人累计
// over a period, shown in the grid 工资查询 and printed through the grid
// print. It writes nothing but its scratch table in lsk.
//
// It stays open beside 工资管理, where wages are saved meanwhile: once a
// save of gzjl.edb is over (announced by the wage save, shell::
// FollowTableSaves) the statistic shown is worked out again from the tables
// (the same command, sets, employee and period, one pass over each table)
// and shown, so the screen never keeps figures from before a save; 打印
// works it out again too and prints that. A statistic that cannot be worked
// out again prints nothing, said why.
//
// Its 指定帐套 list follows the sets as stored the same way: a set saved or
// deleted in 帐套设计 (a save of gzzt.edb announced by the set routines) lists
// the sets again, the one chosen staying chosen while a stored set has its
// name. A chosen set that is gone leaves the list unchosen, and a statistic
// of it shown leaves the grid: nothing of a set no longer stored is shown or
// printed under its name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "payroll/payroll_context.h"
#include "payroll/wage_statistics.h"
#include "payroll/windows/employee_filter_window.h"
#include "shell/windows/follow_table_saves.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ListBox;
class DatePicker;
}  // namespace yj::forms
namespace yj::grid {
class Grid;
}

namespace yj::payroll {

class PayrollWindow;

class StatisticsWindow : public shell::WindowFrame {
 public:
  explicit StatisticsWindow(PayrollWindow& payroll);
  ~StatisticsWindow();
  grid::Grid& ResultGrid();
  void SetPeriod(const WagePeriod& period);
  WagePeriod Period() const;

  void Overall();   // 总体累计
  void OneSet();    // 单帐套累计
  void OneEmployee();  // 单人累计
  void Print();     // 打印
  void EditEmployees();  // 编辑

 private:
  void PlaceFormControls();
  void WireEvents();
  void ShowFirstData(const PayrollWindow& payroll);
  // What a command works out: which statistic, of which set and employee,
  // over which period (and its heading text).
  struct Run {
    enum class Kind { Overall, OneSet, OneEmployee } kind = Kind::Overall;
    std::string set, employee;
    WagePeriod period;
    std::string periodText;
  };
  Run RunOfPeriodBoxes(Run::Kind kind) const;
  // Works the statistic out from the tables and shows it; false, having
  // said why, when it cannot be.
  bool WorkOut(const Run& run);
  // The statistic shown, worked out again after a wage save; nothing
  // before the first command.
  void FollowWageSave();
  // The sets as gzzt.edb holds them now in 指定帐套 (see above); false, with
  // the statistic shown taken off, when the set it is of is no longer stored.
  bool FollowStoredSets();
  // Takes the statistic shown off the grid (and its print headings).
  void ClearShownStatistic();
  std::optional<Run> m_shownRun;  // the statistic the grid shows
  PayrollContext m_context;
  forms::ListBox* m_sets = nullptr;
  forms::ListBox* m_employees = nullptr;
  forms::DatePicker* m_from = nullptr;
  forms::DatePicker* m_to = nullptr;
  std::unique_ptr<grid::Grid> m_grid;
  EmployeeList m_list;
  std::string m_title, m_subtitle, m_left, m_period;
  // A wage save (in 工资管理 beside it or any other window) works the
  // statistic shown out again once it is over, and a set saved or deleted
  // lists the sets again first; last, so it ends first.
  shell::FollowTableSaves m_wageSaves{
      [this] {
        return std::vector<std::string>{m_context.WageTablePath(), m_context.WageSetPath()};
      },
      [this] {
        if (FollowStoredSets()) FollowWageSave();
      }};
};

}  // namespace yj::payroll
