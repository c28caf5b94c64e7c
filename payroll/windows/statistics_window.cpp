// The wage statistics window. See statistics_window.h.
#include "payroll/windows/statistics_window.h"

#include <algorithm>

#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_host.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/grid_print.h"
#include "uikit/skin_message_box.h"

namespace yj::payroll {

namespace {

// Pads month and day to two digits but leaves the year as it is, so {2026, 3, 7} gives
// "2026-03-07".
std::string DateText(const forms::Date& d) {
  auto two = [](int v) { return (v < 10 ? "0" : "") + text::IntToText(v); };
  return text::IntToText(d.year) + "-" + two(d.month) + "-" + two(d.day);
}

}  // namespace

StatisticsWindow::StatisticsWindow(PayrollWindow& payroll)
    : shell::WindowFrame("工资统计窗", "工资统计", 900, 560, forms::FormStyle{}),
      m_context(payroll.Context()),
      m_grid(std::make_unique<grid::Grid>()) {
  // PlaceFormControls has to run first, because it fills m_sets, m_employees, m_from and m_to
  // through the pointers in its table, and WireEvents and ShowFirstData dereference them.
  PlaceFormControls();
  WireEvents();
  ShowFirstData(payroll);
}

// The tool buttons, the period, the set and employee lists on the left and
// the result grid beside them.
void StatisticsWindow::PlaceFormControls() {
  forms::Form& f = Form();
  using enum shell::EntryKind;
  shell::PlaceControls(f, {
      {Button, "工具条1_1", "总体累计", 8, 6, 84, 26},
      {Button, "工具条1_2", "单帐套累计", 96, 6, 84, 26},
      {Button, "工具条1_3", "单人累计", 184, 6, 84, 26},
      {Button, "工具条1_4", "打印", 284, 6, 84, 26},
      {GroupBox, "分组框1", "指定时段", 8, 40, 180, 90},
      {Label, "标签1", "开始时间", 16, 62, 56, 20},
      {DatePicker, "日期框1", "", 76, 60, 104, 22, {}, &m_from},
      {Label, "标签2", "结束时间", 16, 96, 56, 20},
      {DatePicker, "日期框2", "", 76, 94, 104, 22, {}, &m_to},
      {GroupBox, "分组框2", "指定帐套", 8, 136, 180, 150},
      {ListBox, "帐套框", "", 16, 156, 164, 122, {}, &m_sets},
      {GroupBox, "分组框3", "指定职工", 8, 292, 180, 260},
      {ListBox, "职工表", "", 16, 312, 164, 200, {}, &m_employees},
      {Button, "按钮2", "清空", 16, 518, 76, 26},
      {Button, "按钮4", "编辑", 104, 518, 76, 26},
  });
  // The grid sits just right of the 180-wide group boxes that start at x 8, and it is 696 wide;
  // Print uses that same 696 as the smallest print width.
  grid::PlaceGridInWindow(*m_grid, f.Handle(), 196, 40, 696, 512);
  m_grid->SetAllowEdit(false);
}

void StatisticsWindow::WireEvents() {
  forms::Form& f = Form();
  shell::OnButtonClick(f, "工具条1_1", [this] { Overall(); });
  shell::OnButtonClick(f, "工具条1_2", [this] { OneSet(); });
  shell::OnButtonClick(f, "工具条1_3", [this] { OneEmployee(); });
  shell::OnButtonClick(f, "工具条1_4", [this] { Print(); });
  m_sets->OnDoubleClick = [this] { OneSet(); };
  m_employees->OnDoubleClick = [this] { OneEmployee(); };
  // 清空 empties both the employee list kept for 编辑 and the box, so the next 编辑 starts from no
  // employees.
  shell::OnButtonClick(f, "按钮2", [this] {
    m_list = {};
    m_employees->Clear();
  });
  shell::OnButtonClick(f, "按钮4", [this] { EditEmployees(); });
  // The destructor relies on this handler: the grid leaves the window while the form is still
  // being destroyed, before m_grid itself goes.
  f.OnDestroying = [this] { grid::TakeGridOutOfWindow(*m_grid); };
}

// The sets of the payroll, the employees of the roster and the period from
// the first of this year to today.
void StatisticsWindow::ShowFirstData(const PayrollWindow& payroll) {
  for (const std::string& name : payroll.SetNames()) m_sets->AddItem(name);
  std::string leftOut;
  const personnel::RosterEmployees roster =
      personnel::ReadRosterEmployees(m_context.personnelFolder, m_context.books.databasePassword, leftOut);
  // A roster that fails to read is reported as an error and leaves the employee list empty;
  // records that were passed over are only warned about, and the rest are still listed.
  if (!roster) Say(roster.error(), shell::Icon::Error);
  if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
  for (const personnel::RosterEmployee& e : roster ? *roster : std::vector<personnel::RosterEmployee>{}) {
    m_list.names.push_back(e.name);
    m_list.numbers.push_back(e.number);
    m_employees->AddItem(e.name);
  }
  // The end box's date when the window opens is taken as today, so the period starts on 1 January
  // of that year.
  const forms::Date today = m_to->Value();
  m_from->SetValue({today.year, 1, 1});
}

StatisticsWindow::~StatisticsWindow() {
  // The window goes while its grid still stands: its destroy handler takes
  // the grid out of it.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

grid::Grid& StatisticsWindow::ResultGrid() { return *m_grid; }

// Both days are set to 1 because Period reads only the year and the month.
void StatisticsWindow::SetPeriod(const WagePeriod& p) {
  m_from->SetValue({p.fromYear, p.fromMonth, 1});
  m_to->SetValue({p.toYear, p.toMonth, 1});
}

WagePeriod StatisticsWindow::Period() const {
  const forms::Date a = m_from->Value(), b = m_to->Value();
  return {a.year, a.month, b.year, b.month};
}

StatisticsWindow::Run StatisticsWindow::RunOfPeriodBoxes(Run::Kind kind) const {
  Run run;
  run.kind = kind;
  run.period = Period();
  // The heading shows the full dates, days included, e.g. "2026-01-01-2026-12-01".
  run.periodText = DateText(m_from->Value()) + "-" + DateText(m_to->Value());
  return run;
}

bool StatisticsWindow::WorkOut(const Run& run) {
  using enum Run::Kind;
  // 总体累计 ignores the set and the employee; the other two commands pass the set, and an employee
  // that is empty for 单帐套累计.
  const WageStatistics s = run.kind == Overall ? OverallWageStatistics(m_context, run.period)
                                               : MonthWageStatistics(m_context, run.set, run.period, run.employee);
  // On failure the grid, the print headings and m_shownRun all keep the previous statistic.
  if (!s) {
    Say(s.error());
    return false;
  }
  ShowWageStatistics(*m_grid, *s);
  if (!s->leftOut.empty()) Say(s->leftOut, shell::WarningIcon);
  m_title = run.kind == Overall ? "工资总体累计表" : "工资统计表";
  m_subtitle = run.kind == Overall ? "" : run.kind == OneSet ? "指定帐套" : "指定职工";
  // For example, 单帐套累计 of 管理人员 prints the subtitle 指定帐套 with "帐套：管理人员" on the left.
  m_left = run.kind == Overall ? "" : run.kind == OneSet ? "帐套：" + run.set : "职工：" + run.employee;
  m_period = run.periodText;
  m_shownRun = run;
  return true;
}

void StatisticsWindow::FollowWageSave() {
  // Runs the same command, set, employee and period again; if that fails, WorkOut reports why and
  // leaves the figures that were shown.
  if (m_shownRun) WorkOut(Run(*m_shownRun));
}

bool StatisticsWindow::FollowStoredSets() {
  const WageSetList sets = ReadWageSets(m_context);
  // A set table that does not read leaves the list as it stands, said.
  if (!sets) {
    Say(sets.error(), shell::Icon::Error);
    // Returning true still lets the wage save rework the statistic shown.
    return true;
  }
  std::vector<std::string> names;
  for (const StoredWageSet& s : sets->sets) names.push_back(s.set.name);
  std::vector<std::string> listed;
  for (int i = 0; i < m_sets->ItemCount(); ++i) listed.push_back(m_sets->Item(i));
  // The list is rebuilt only when the stored names differ in content or in order.
  if (names != listed) {
    // The set chosen stays chosen while a stored set has its name (the
    // same one of namesakes, counted from the top).
    const int chosen = m_sets->ListIndex();
    const std::string chosenName = chosen >= 0 ? listed[static_cast<std::size_t>(chosen)] : std::string();
    // nth counts the namesakes above the chosen item. With A, B, A and the third item chosen, nth
    // is 1, so the second A of the new names is chosen again. With nothing chosen, the count runs
    // over no items and nth is 0.
    const auto nth =
        static_cast<std::size_t>(std::count(listed.begin(), listed.begin() + std::max(chosen, 0), chosenName));
    m_sets->Clear();
    int again = -1;
    std::size_t seen = 0;
    for (const std::string& name : names) {
      // Because of the short-circuit, seen grows only for matching names while a set is chosen.
      if (chosen >= 0 && name == chosenName && seen++ == nth) again = m_sets->ItemCount();
      m_sets->AddItem(name);
    }
    // again stays -1 when too few namesakes remain, so the list is left with nothing chosen.
    m_sets->SetListIndex(again);
    if (!sets->leftOut.empty()) Say(sets->leftOut, shell::WarningIcon);
  }
  // A statistic of a set no longer stored leaves the grid.
  if (m_shownRun && m_shownRun->kind != Run::Kind::Overall &&
      std::find(names.begin(), names.end(), m_shownRun->set) == names.end()) {
    ClearShownStatistic();
    return false;
  }
  return true;
}

void StatisticsWindow::ClearShownStatistic() {
  // The sum rows are removed before the cells are cleared.
  m_grid->RemoveAllSums();
  m_grid->Clear();
  m_title.clear();
  m_subtitle.clear();
  m_left.clear();
  m_period.clear();
  m_shownRun.reset();
}

void StatisticsWindow::Overall() { WorkOut(RunOfPeriodBoxes(Run::Kind::Overall)); }

void StatisticsWindow::OneSet() {
  if (m_sets->ListIndex() < 0) {
    Say("请选择统计帐套");
    return;
  }
  Run run = RunOfPeriodBoxes(Run::Kind::OneSet);
  run.set = m_sets->Item(m_sets->ListIndex());
  WorkOut(run);
}

void StatisticsWindow::OneEmployee() {
  // 单人累计 needs both an employee and a set; the employee is checked first.
  if (m_employees->ListIndex() < 0) {
    Say("请选择一个职工姓名");
    return;
  }
  if (m_sets->ListIndex() < 0) {
    Say("请选择统计帐套");
    return;
  }
  Run run = RunOfPeriodBoxes(Run::Kind::OneEmployee);
  run.set = m_sets->Item(m_sets->ListIndex());
  run.employee = m_employees->Item(m_employees->ListIndex());
  WorkOut(run);
}

// The statistic shown, worked out again: a wage saved in 工资管理 since it
// was shown is in the print (and on the screen after it).
void StatisticsWindow::Print() {
  // With nothing shown yet, the grid is printed as it stands, with empty headings. A rerun that
  // fails prints nothing.
  if (m_shownRun && !WorkOut(Run(*m_shownRun))) return;
  shell::GridPrintRequest request;
  request.title = m_title;
  request.subtitle = m_subtitle;
  request.leftText = m_left;
  request.rightText = m_period;
  request.pageOption = 2;
  request.grid = m_grid.get();
  // The width is the larger of the placed width and the columns' total width, so columns wider
  // than the control still fit the print.
  request.gridWidthPx = std::max(696, m_grid->TotalWidth());  // the grid control's width
  shell::OpenGridPrintWindow(request);
}

void StatisticsWindow::EditEmployees() {
  // When nothing is chosen, both the list and the box keep what they held.
  if (!ChooseEmployees(m_context, Handle(), m_list)) return;
  m_employees->Clear();
  for (const auto& n : m_list.names) m_employees->AddItem(n);
}

void OpenStatisticsWindow(PayrollWindow& payroll) {
  // The payroll window keeps a shared pointer to the window, so it outlives this call; it is shown
  // owned by the payroll window's handle.
  auto window = std::make_shared<StatisticsWindow>(payroll);
  window->Form().Show(payroll.Handle());
  payroll.Own(window);
}

}  // namespace yj::payroll
