// The employee filter ("职工筛选器"), in two forms: the chooser edits a list
// of employees (names with their 档案编号) that belongs to another window and
// writes it back on 确定; the adder adds the ticked employees as new rows of
// the payroll window's grid (none ticked: it says so). Both show the roster's department tree
// and the employees of the chosen department and the departments below it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/payroll_context.h"
#include "personnel/roster_employees.h"
#include "shell/windows/tree_table.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ListBox;
class TreeBox;
}  // namespace yj::forms

namespace yj::payroll {

class PayrollWindow;

// 添加 with no employee ticked in 所有名框.
inline constexpr std::string_view NoneTickedText = "请先在职工列表中勾选要添加的职工";

// The list a chooser edits: names and their numbers at the same positions.
struct EmployeeList {
  std::vector<std::string> names;
  std::vector<std::string> numbers;
};

class EmployeeFilterWindow : public shell::WindowFrame {
 public:
  // The chooser, starting from `chosen`.
  EmployeeFilterWindow(const PayrollContext& context, EmployeeList chosen);
  // The adder, adding to the payroll window's grid.
  explicit EmployeeFilterWindow(PayrollWindow& payroll);
  ~EmployeeFilterWindow();
  const EmployeeList& Chosen() const { return m_chosen; }
  bool Confirmed() const { return m_confirmed; }

  void ShowDepartment(const std::string& path);  // "" shows everyone
  void TakeMarked();                             // 添加 (chooser)
  void RemoveChosen();                           // 减除
  void ClearChosen();                            // 清空
  void CheckAll(bool on);                        // 全选
  void Confirm();                                // 确定
  void AddToWageGrid();                          // 添加 (adder)

 private:
  void Build(bool chooser);
  // The rows of 所有名框 ticked, in order; with none it says NoneTickedText.
  std::vector<int> TickedRows();
  void ShowChosen();
  PayrollContext m_context;
  PayrollWindow* m_payroll = nullptr;
  forms::TreeBox* m_tree = nullptr;
  forms::ListBox* m_shown = nullptr;
  forms::ListBox* m_chosenBox = nullptr;
  shell::TreeBoxItems m_treeItems;
  std::vector<personnel::RosterEmployee> m_roster;
  std::vector<personnel::RosterEmployee> m_showing;
  EmployeeList m_chosen;
  bool m_confirmed = false;
};

// The chooser, modal: true (and `list` replaced) on 确定.
bool ChooseEmployees(const PayrollContext& context, win::Hwnd owner, EmployeeList& list);

}  // namespace yj::payroll
