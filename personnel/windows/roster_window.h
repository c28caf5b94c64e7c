// The roster window (caption "花名册", 800 x 600, skinned, opened maximised):
// the roster (or the last query's result) as a report in a viewer, the
// eight toolbar buttons 新建 修改 删除 打印 打印设置 查询 表格扩展 列调整 and
// the five settings buttons 设置栏目 设置卡片 设置部门 设置选填内容 应用扩展
// (the birthday reminder). The module's context lives here while the window
// is open; the other personnel windows read and change it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "personnel/personnel_context.h"
#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/window_frame.h"

namespace yj::report {
class ReportViewer;
}

namespace yj::personnel {

class RosterEditWindow;
class RosterQueryWindow;
class BirthdayWindow;

class RosterWindow : public shell::WindowFrame {
 public:
  explicit RosterWindow(PersonnelContext context);
  ~RosterWindow();
  RosterWindow(const RosterWindow&) = delete;
  RosterWindow& operator=(const RosterWindow&) = delete;

  PersonnelContext& Context() { return m_context; }
  report::ReportViewer& Viewer() { return *m_viewer; }

  // Toolbar actions 1..8 and settings windows 1..5.
  void ToolbarAction(int n);
  void OpenSettingWindow(int n);
  // Re-runs the report's events (after a query, a column change, a write).
  void Refresh();
  // The edit window while it is open.
  RosterEditWindow* EditWindow() { return m_edit.get(); }
  RosterQueryWindow* QueryWindow() { return m_query.get(); }

  struct Controls;

 private:
  void Layout(int width, int height);
  // Builds the report from the current column list and starts the viewer.
  void AttachReport();
  // Says why the shown table did not open at the last fetch, once.
  void SayUnreadableRoster();
  Result<FieldTexts> ChosenRecord(std::int64_t record) const;
  // The record number (in the shown table) that row `row` carries; 0 for none.
  std::int64_t RecordOfRow(int row) const;
  void DeleteCurrent();
  // Whether the operator still holds 人事档案 (said when not).
  bool MayRun();
  void RowDoubleClicked();
  void RowChanged();

  PersonnelContext m_context;
  std::unique_ptr<Controls> m_controls;
  std::unique_ptr<report::ReportViewer> m_viewer;
  RosterColumnTable m_reportColumns;  // the column list the shown report was built from
  std::unique_ptr<RosterEditWindow> m_edit;
  std::unique_ptr<RosterQueryWindow> m_query;
  std::unique_ptr<BirthdayWindow> m_birthdays;
  // The record (in the shown table) of the row the card shows, and a row
  // set back to it (否 to dropping the card's typed values) that is no row
  // change of the user.
  std::int64_t m_cardRecord = 0;
  bool m_restoringRow = false;
  bool m_refreshing = false;  // the viewer is being refilled: the card follows once, after
  // Puts the roster's row back on the card's employee (none: no row).
  void RestoreCardRow();
  // How the record's declaration names the employee of row `row` ("" none).
  std::string EmployeeOfRow(int row) const;
  // The employee the roster shows: the card's while it shows one (the row
  // that lists it, "" where none does), else the current row's.
  std::string ShownEmployee() const;
  // The row of the employee shown (ShownEmployee); -1 when no row holds one.
  int ShownRow() const;
  void DeclareShownEmployee();
  // The title (the label and the report's, shown and printed): the unit as
  // m_context.organizationName names it.
  void ShowUnitName();
  // 设置核算单位 renaming the unit logged in while the roster is open.
  shell::FollowOperatorRenames m_sessionFollower{m_context.session.operatorName};
  shell::FollowUnitRenames m_unitFollower{m_context.organizationName,
                                          [this](const std::string&, const std::string&) { ShowUnitName(); }};
};

}  // namespace yj::personnel
