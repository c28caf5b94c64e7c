// The employee filter. See employee_filter_window.h.
#include "payroll/windows/employee_filter_window.h"

#include <algorithm>

#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_sets.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"

namespace yj::payroll {

namespace {

// The chooser picks a set's employees; the adder adds the ticked ones to the
// wage grid.
constexpr int FilterHeight = 380;
// The two forms differ in the first name handed to WindowFrame, while both constructors pass the
// same caption text "职工筛选器".
std::string FilterName(bool chooser) { return chooser ? "职工筛选器" : "职工添加器"; }
// The chooser needs 560 pixels for its chosen list and the 添加/减除 buttons placed from x 370 to 540;
// the adder has none of these, so 420 is enough.
int FilterWidth(bool chooser) { return chooser ? 560 : 420; }

}  // namespace

// The chooser starts from its own copy of `chosen`; m_payroll stays null, so AddToWageGrid does
// nothing in this form.
EmployeeFilterWindow::EmployeeFilterWindow(const PayrollContext& context, EmployeeList chosen)
    : shell::WindowFrame(FilterName(true), "职工筛选器", FilterWidth(true), FilterHeight, forms::FormStyle{}),
      m_context(context),
      m_chosen(std::move(chosen)) {
  Build(true);
}

// The adder leaves m_chosenBox null, so ShowChosen and RemoveChosen return at once, and m_chosen
// is never shown.
EmployeeFilterWindow::EmployeeFilterWindow(PayrollWindow& payroll)
    : shell::WindowFrame(FilterName(false), "职工筛选器", FilterWidth(false), FilterHeight, forms::FormStyle{}),
      m_context(payroll.Context()),
      m_payroll(&payroll) {
  Build(false);
}

EmployeeFilterWindow::~EmployeeFilterWindow() = default;

void EmployeeFilterWindow::Build(bool chooser) {
  const int width = FilterWidth(chooser);
  forms::Form& f = Form();
  using enum shell::EntryKind;
  // These controls are common to both forms; the group box is 364 high, which fits inside
  // FilterHeight 380.
  shell::PlaceControls(f, {
      {GroupBox, "分组框1", "筛选职工", 8, 8, width - 16, 364},
      {Label, "标签1", "部门列表", 20, 28, 160, 18},
      {TreeBox, "部门树型框", "", 20, 48, 180, 280, {}, &m_tree},
      {Label, "标签2", "职工列表", 212, 28, 150, 18},
      {CheckListBox, "所有名框", "", 212, 48, 150, 280, {}, &m_shown},
      {Button, "全部显示按钮", "全部显示", 20, 336, 88, 26},
  });
  // An empty path makes ShowDepartment list the whole roster.
  shell::OnButtonClick(f, "全部显示按钮", [this] { ShowDepartment(""); });
  if (chooser) {
    shell::PlaceControls(f, {
        {ListBox, "已选名框", "", 400, 48, 140, 250, {}, &m_chosenBox},
        {Button, "按钮2", "添加", 370, 60, 26, 60},
        {Button, "按钮3", "减除", 370, 130, 26, 60},
        {Button, "按钮4", "清空", 400, 304, 64, 24},
        {CheckBox, "选择框1", "全选", 212, 336, 64, 24},
        {Button, "按钮1", "确定", 460, 336, 80, 26},
    });
    shell::OnButtonClick(f, "按钮2", [this] { TakeMarked(); });
    shell::OnButtonClick(f, "按钮3", [this] { RemoveChosen(); });
    shell::OnButtonClick(f, "按钮4", [this] { ClearChosen(); });
    forms::CheckBox& all = *f.Get<forms::CheckBox>("选择框1");
    // CheckAll ticks or unticks every row now shown, following the box's new state.
    all.OnChange = [this, &all] { CheckAll(all.Checked()); };
    shell::OnButtonClick(f, "按钮1", [this] { Confirm(); });
  } else {
    shell::PlaceControls(f, {
        {Button, "全部显示按钮1", "清空", 120, 336, 64, 26},
        {Button, "按钮1", "添加", 282, 336, 80, 26},
    });
    // The list and m_showing are emptied together, so row i of 所有名框 keeps matching m_showing[i]; a
    // tree click or 全部显示 fills them again.
    shell::OnButtonClick(f, "全部显示按钮1", [this] {
      m_shown->Clear();
      m_showing.clear();
    });
    shell::OnButtonClick(f, "按钮1", [this] { AddToWageGrid(); });
  }
  shell::FillTreeFromTable(*m_tree, m_treeItems, fs::JoinPath(m_context.personnelFolder, shell::DepartmentTable.name),
                           m_context.books.databasePassword);
  // The node's path is joined with "\\"; DepartmentPathMatches decides which employees fall under
  // it, so the departments below the node are included.
  m_tree->OnSelect = [this](forms::TreeNode node) { ShowDepartment(m_tree->Path(node, "\\")); };
  std::string leftOut;
  personnel::RosterEmployees roster =
      personnel::ReadRosterEmployees(m_context.personnelFolder, m_context.books.databasePassword, leftOut);
  // When the roster fails, the error is said and m_roster is set to an empty list below, so the
  // window opens with nothing to show.
  if (!roster) Say(shell::Outcome::Failure(roster.error(), shell::Icon::Error));
  // What the department tree and the roster passed over, said once.
  if (!m_treeItems.leftOut.empty()) leftOut = m_treeItems.leftOut + (leftOut.empty() ? "" : "\n" + leftOut);
  if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
  m_roster = roster ? std::move(roster).value() : std::vector<personnel::RosterEmployee>{};
  ShowDepartment("");
  ShowChosen();
}

// Both the box and m_showing are rebuilt in roster order, and any earlier ticks are lost.
void EmployeeFilterWindow::ShowDepartment(const std::string& path) {
  m_shown->Clear();
  m_showing.clear();
  for (const auto& e : m_roster) {
    if (!path.empty() && !personnel::DepartmentPathMatches(path, e.department)) continue;
    m_showing.push_back(e);
    m_shown->AddItem(e.name);
  }
}

void EmployeeFilterWindow::ShowChosen() {
  if (!m_chosenBox) return;
  m_chosenBox->Clear();
  for (const auto& n : m_chosen.names) m_chosenBox->AddItem(n);
}

std::vector<int> EmployeeFilterWindow::TickedRows() {
  // The loop is bounded by both counts, so a returned index always addresses m_showing.
  std::vector<int> ticked;
  for (int i = 0; i < m_shown->ItemCount() && i < static_cast<int>(m_showing.size()); ++i)
    if (m_shown->Checked(i)) ticked.push_back(i);
  if (ticked.empty()) Say(std::string(NoneTickedText), shell::Icon::Information);
  return ticked;
}

void EmployeeFilterWindow::TakeMarked() {
  // With nothing ticked, TickedRows has already said so, and the loop adds nothing.
  for (const int i : TickedRows()) {
    const auto& e = m_showing[static_cast<std::size_t>(i)];
    // A set lists its employees by number: one already chosen stays once,
    // and another employee under a number already chosen is said, never
    // dropped unsaid.
    const auto same = std::find(m_chosen.numbers.begin(), m_chosen.numbers.end(), e.number);
    // An entry with the same number and the same name is skipped silently; if `holder` cannot be
    // found by position it is empty, so it differs and is said.
    if (same != m_chosen.numbers.end()) {
      const auto at = static_cast<std::size_t>(same - m_chosen.numbers.begin());
      const std::string holder = at < m_chosen.names.size() ? m_chosen.names[at] : std::string();
      if (holder != e.name)
        Say("职工“" + e.name + "”的编号“" + e.number + "”与已选的职工“" + holder +
            "”相同，不能选用；请先在花名册中改正编号");
      continue;
    }
    if (!IsStorableListText(e.name) || !IsStorableListText(e.number)) {
      Say("职工姓名“" + e.name + "”含有“!”或“&”，不能选用");
      continue;
    }
    // The name and number are pushed together, so they stay paired at the same position.
    m_chosen.names.push_back(e.name);
    m_chosen.numbers.push_back(e.number);
  }
  ShowChosen();
}

void EmployeeFilterWindow::RemoveChosen() {
  if (!m_chosenBox) return;
  const int at = m_chosenBox->ListIndex();
  if (at < 0 || at >= static_cast<int>(m_chosen.names.size())) return;
  // After the rebuild, the selection stays at the same index, which is now the next entry.
  // Removing B from A,B,C leaves C selected; removing C leaves no selection.
  m_chosen.names.erase(m_chosen.names.begin() + at);
  if (at < static_cast<int>(m_chosen.numbers.size())) m_chosen.numbers.erase(m_chosen.numbers.begin() + at);
  ShowChosen();
  if (at < m_chosenBox->ItemCount()) m_chosenBox->SetListIndex(at);
}

void EmployeeFilterWindow::ClearChosen() {
  m_chosen = {};
  ShowChosen();
}

void EmployeeFilterWindow::CheckAll(bool on) {
  for (int i = 0; i < m_shown->ItemCount(); ++i) m_shown->SetChecked(i, on);
}

void EmployeeFilterWindow::Confirm() {
  // The flag is set before the close, because ChooseEmployees reads it after ShowModal returns;
  // any other close leaves it false.
  m_confirmed = true;
  Form().Close(1);
}

// The adder's 添加 adds every ticked employee, in the list's order, each as
// a new row of the wage grid; with none ticked it says so and adds nothing.
void EmployeeFilterWindow::AddToWageGrid() {
  // Nothing happens unless this is the adder and the payroll window is still open.
  if (!m_payroll || !OpenedPayrollWindow()) return;
  grid::Grid& g = m_payroll->WageGrid();
  // A grid of two rows, which is how the payroll window leaves it with no table, takes no rows.
  if (g.Rows() < 3) return;
  const std::vector<int> ticked = TickedRows();
  for (const int i : ticked) {
    const std::string name = m_showing[static_cast<std::size_t>(i)].name;
    if (!IsStorableListText(name)) {
      Say("职工姓名“" + name + "”含有“!”或“&”，不能添加");
      continue;
    }
    // A namesake already in the grid is added only on OK.
    if (WageGridHasEmployee(g, name) && forms::MessageBox(Handle(), "姓名“" + name + "”重复，还要继续添加吗？",
                                                          "职工筛选器", win::MB_OKCANCEL) != win::IDOK)
      continue;
    // The payroll window's earning count is passed so the new row's cells follow the grid's
    // earning and deduction split.
    AddWageEmployee(g, name, m_payroll->EarningCount());
  }
  // Totals are refreshed once after the whole loop, and only when something was ticked.
  if (ticked.empty()) return;
  m_payroll->RefreshWageTotals();
}

bool ChooseEmployees(const PayrollContext& context, win::Hwnd owner, EmployeeList& list) {
  // The window works on a copy of `list`, so `list` is left untouched unless 确定 was pressed.
  EmployeeFilterWindow window(context, list);
  window.Form().ShowModal(owner);
  if (!window.Confirmed()) return false;
  list = window.Chosen();
  return true;
}

void OpenEmployeeAdder(PayrollWindow& payroll) {
  // Each click opens another adder; the payroll window holds it through Own until its own close
  // clears the owned windows.
  auto window = std::make_shared<EmployeeFilterWindow>(payroll);
  window->Form().Show(payroll.Handle());
  payroll.Own(window);
}

}  // namespace yj::payroll
