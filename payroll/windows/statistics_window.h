// The wage statistics window ("工资统计"): 总体累计, 单帐套累计 and 单人累计
// over a period, shown in the grid 工资查询 and printed through the grid
// print. It writes nothing but its scratch table in lsk.
#pragma once

#include <memory>
#include <string>

#include "payroll/windows/employee_filter_window.h"
#include "payroll/payroll_context.h"
#include "payroll/wage_statistics.h"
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
  void Show(const WageStatisticsTable& s, std::string title, std::string subtitle, std::string left);
  PayrollContext m_context;
  forms::ListBox* m_sets = nullptr;
  forms::ListBox* m_employees = nullptr;
  forms::DatePicker* m_from = nullptr;
  forms::DatePicker* m_to = nullptr;
  std::unique_ptr<grid::Grid> m_grid;
  EmployeeList m_list;
  std::string m_title, m_subtitle, m_left, m_period;
};

}  // namespace yj::payroll
