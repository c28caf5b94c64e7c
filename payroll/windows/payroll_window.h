// The payroll window (caption "砚霁工资管理"): the wage grid of the chosen
// set and month, the list of wage account sets, the year box with the
// twelve months, a toolbar (帐套管理, 工资统计, 打印设置; 自动填数, 工资导入,
// 打印工资, 打印工资条, 保存, 添加行, 删除行, 清空数据) and a status line with
// the month's totals.
//
// One payroll window at a time; the module's other windows work on its grid
// through the routines of wage_grid.h and close with it. The work is done by
// the plain routines of wage_sets.h, wage_grid.h and wage_save.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "payroll/payroll_context.h"
#include "payroll/wage_save.h"
#include "platform/text/hook_list.h"
#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/window_frame.h"
#include "uikit/geometry.h"

namespace yj::grid {
class Grid;
class GridModel;
}

namespace yj::payroll {

inline constexpr std::string_view PayrollWindowCaption = "砚霁工资管理";

// What 打印工资 and 打印工资条 say over typed work on a month of a set with
// no table stored: "帐套“管理人员”2026年11月没有保存的工资表，不能打印（尚未
// 保存的修改不会打印，请先保存）".
std::string NothingStoredToPrintText(std::string_view set, std::string_view year, int month);

class PayrollWindow : public shell::WindowFrame {
 public:
  explicit PayrollWindow(PayrollContext context);
  ~PayrollWindow();
  PayrollWindow(const PayrollWindow&) = delete;
  PayrollWindow& operator=(const PayrollWindow&) = delete;

  bool IsOpen() const;
  const PayrollContext& Context() const { return m_context; }

  // What the window holds.
  grid::Grid& WageGrid();
  int EarningCount() const { return m_earningCount; }
  std::string YearText() const;
  void SetYearText(const std::string& year);
  // What the lists highlight now.
  int SelectedMonth() const;  // 1..12, 0 none
  int SelectedSet() const;    // 1-based row of the set list, 0 none
  std::string SelectedSetName() const;
  // The table the grid shows: the set, year and month it was loaded for.
  // 保存, 打印工资, 工资导入 and 自动填数 act on it, never on a list's
  // highlight; the set is "" while no set's table is shown.
  const std::string& ShownSetName() const { return m_shownSetName; }
  const std::string& ShownYear() const { return m_shownYear; }
  int ShownMonth() const { return m_shownMonth; }
  std::vector<std::string> SetNames() const;
  std::string StatusText(int label) const;   // labels 1..11
  uikit::RectF StatusRect(int label) const;  // where label 1..11 stands
  int GridWidth() const { return m_gridWidth; }

  // The set list and loading. The lists 帐套列表 and 月份列表 move their
  // highlight only through SelectSet and SelectMonth, the window's load
  // path: a refused load (否 to the question) puts the highlight back on
  // the set and month shown.
  void LoadWageAccountSets();
  // 帐套设计 changed gzzt.edb (a set saved or deleted): the set list is read
  // again at once, nothing asked. The table shown stays, still highlighted,
  // while a stored set has its name; when none has, no set is shown any
  // more: the grid is emptied (the windows bound to it close) and the
  // commands on the table shown (all but 打印工资, which prints the empty
  // grid as it stands) refuse until a set is chosen. `deleted`
  // names the set just deleted, left out of the list as it was when the
  // table cannot be read again. Typed work of a set is never dropped here:
  // 帐套设计 refuses to delete a set whose typed month is held here
  // (UnsavedMonthOfSet).
  void FollowStoredSets(std::string_view deleted = {});
  // 帐套设计 closed after it saved gzzt.edb: while the window holds nothing
  // typed, the set list is read again (FollowStoredSets) and the month of
  // the set shown is shown again as stored, under the set's items as they
  // now stand; the set stays chosen while a stored set has its name. One
  // no longer stored is said ("帐套“车间”已不在帐套表中…") by every command
  // that asks for a set, until another is chosen.
  void FollowSetDesign();
  // The month of set `setName` whose typed work (wages typed, filled or
  // imported, or a bound window's typed amount) is not saved, as a refusal
  // names it ("2026年12月"); "" when the window holds none of that set.
  std::string UnsavedMonthOfSet(std::string_view setName) const;
  void SelectSet(int row);      // a click on the set list: loads its month
  void SelectMonth(int month);  // a click on the month list
  // Shows the stored table of (year, month) of the current set, or its empty
  // table; false (with the message) when no set is chosen or a table that is
  // there does not open (the grid is then left empty). The year and month
  // are read through their rule (text::ReadYearKey): a text it refuses
  // ("2026.", "２０２６", "+2026") loads nothing and is said with the box
  // named ("年度：必须是 1900 到 9999 之间的整数"); one it reads (" 2026",
  // "02026") loads, shows and titles the year's one form, "2026". A click on
  // a set or a month reads the year box so before anything is asked.
  bool LoadWageTable(const std::string& yearText, const std::string& monthText);
  // After a cell of `row` changed (typed, pasted, undone): its net and the
  // status line.
  void RefreshWageRow(int row);
  // After a fill or a row change: every row's net and the status line.
  void RefreshWageTotals();

  // The grid differs from the table last loaded or saved: a cell typed, a
  // fill, an added, deleted or cleared row, an imported month (or a window
  // watching the grid holds typed work, see WatchTypedWork). Loading
  // another set or month (or the same again), reading the set list again,
  // an import and closing the window (its close button, 锁定) ask the common
  // question first; 否 keeps the grid, its edits and the set and month
  // shown, and cancels the action.
  bool HasUnsavedEdits() const;
  // True when nothing typed would be dropped, or the operator answered 是
  // (asked in a box owned by `asker`, this window when none).
  bool MayDropWages(win::Hwnd asker = {});
  // 工资导入: the stored table of another period of the current set takes
  // the grid's place; the period shown, and so the month 保存 stores, stays
  // the window's own. Not an unchanged table: 保存 stores it.
  void ShowImportedWages(const StoredMonthWages& imported);

  // Buttons.
  void SaveClicked();
  void DeleteRowClicked();
  void ClearClicked();
  void PrintClicked();
  void PrintSetupClicked();
  void AutoFillClicked();
  void ImportClicked();
  void PayslipsClicked();
  void AddRowClicked();
  void SetDesignClicked();
  void StatisticsClicked();
  void Layout();

  // Other payroll windows owned by this one close with it.
  void Own(std::shared_ptr<void> window);

  // The grid's table is replaced when another set or month is loaded, a
  // month is imported or the set list is read again. Each replacement
  // counts one and calls the hooks added here, so a window bound to what
  // the grid showed (an item of that set and month) closes rather than act
  // on the next table's columns. A window that holds typed work of its own
  // (the auto-fill box's amount) says so through a hook of
  // WatchTypedWork: the question before a replacement or the close then
  // covers it too, and 否 keeps the table and that window as they are. Each
  // hook lasts as long as the handle its window keeps
  // (platform/text/hook_list.h).
  std::uint64_t GridVersion() const { return m_gridVersion; }
  HookHandle WatchGridReplaced(std::function<void()> replaced);
  HookHandle WatchTypedWork(std::function<bool()> holdsTypedWork);

 private:
  struct Controls;
  // Whether the operator still holds 工资管理 (said when not): asked first
  // by every command.
  bool MayRun();
  void PlaceFormControls();
  void WireGridEvents();
  void CreateDrawnControls();
  void ShowFirstData();
  void Click(int controlId, uikit::ControlKind kind);
  void ShowTotals();
  void LayOutStatusLine();
  void EmptyWageGrid();  // no rows, no items
  // The commands on the table shown: true, having said so, while no set's
  // table is shown.
  bool RefusedWithoutShownSet();
  // What a command that needs a set says while none is shown: the set the
  // set table lost named, when it was the one shown.
  std::string NoSetText() const;
  void ShowUnitName();  // the banner: the unit as books.organizationName names it
  // A load by a click: true, having said so and put the lists back on the
  // table shown, when the year box holds no year its rule reads.
  bool RefusedYearBox();
  void GridReplaced();
  std::string ShownWages() const;  // header, data and split as one text
  void MarkUnchanged();
  void DeclareShownTable();
  uikit::StoredRecord StoredWageTable();
  // Hands the grid to print to `print`: the grid shown, or over typed work
  // (after the question that names the table) the table stored; nothing on
  // 否 or when the stored table does not read (said).
  void PrintStoredWages(const std::function<void(const grid::GridModel& grid)>& print);

  PayrollContext m_context;
  std::unique_ptr<Controls> m_controls;
  int m_earningCount = 0;
  int m_gridWidth = 850;  // the grid control's width, for printed titles
  bool m_open = false;
  std::vector<std::shared_ptr<void>> m_owned;
  std::uint64_t m_gridVersion = 0;
  HookList<void()> m_gridReplaced;
  HookList<bool()> m_typedWork;
  // The year and month the table shown was loaded for (its title and the
  // printout's time); the boxes may have changed since.
  std::string m_shownYear;
  int m_shownMonth = 0;
  std::string m_shownSetName;  // the set the table shown is of; "" none
  std::string m_goneSetName;   // the set shown until the set table lost it; "" none
  std::string m_unchanged;     // ShownWages() when last loaded or saved
  // The operator, 制单 of the wage voucher, follows a rename of the operator
  // logged in while the window is open.
  shell::FollowOperatorRenames m_operatorFollower{m_context.books.operatorName};
  shell::FollowOperatorRenames m_sessionFollower{m_context.session.operatorName};
  // The unit's name follows a rename in 设置核算单位 while the window is
  // open: its banner, the printed title and the unit the save's question
  // names.
  shell::FollowUnitRenames m_unitNameFollower{m_context.unitName};
  shell::FollowUnitRenames m_unitFollower{m_context.books.organizationName,
                                          [this](const std::string&, const std::string&) { ShowUnitName(); }};
};

// Opens the window (or brings the open one to the front).
void OpenPayrollWindow(const PayrollContext& context);
// The open payroll window, or nullptr.
PayrollWindow* OpenedPayrollWindow();
// Closes the open payroll window (program end, tests).
void ClosePayrollWindow();

}  // namespace yj::payroll
