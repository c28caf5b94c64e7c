// The first-level account editor 一级科目编辑: a plain form (380 x 261) that
// the chart window keeps beside itself, owned by it and not modal. It has no
// list of its own: it reads the account under the chart grid's cursor and
// keeps the grid in step after every change. Its 保存, 修改 and 删除 ask the
// chart's test of 科目设置 as they run (ChartOfAccountsWindow::MayRun) and
// write nothing when the right is gone. 保存 adds, 修改 modifies (a
// rename reaches every table that keys on the name), 删除 deletes after a
// question, 打印 previews 一级科目设置表. What is typed into the boxes and not
// yet saved goes only after the question "尚未保存的修改将会丢失，是否放弃修改？":
// at the editor's close, the chart's close (锁定 too) and a click on another
// chart row; 否 keeps the boxes and the chart's cursor on the row they show.
#pragma once

#include <memory>
#include <string>

#include "accounts/general_accounts.h"
#include "platform/win/win_types.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
class RadioButton;
}  // namespace yj::forms
namespace yj::grid {
class GridModel;
}

namespace yj::accounts {

class ChartOfAccountsWindow;

class AccountEditorWindow : public shell::WindowFrame {
 public:
  explicit AccountEditorWindow(ChartOfAccountsWindow& chart);
  ~AccountEditorWindow();

  void Show(win::Hwnd owner);

  // Copies chart row `row` into the boxes and radio buttons.
  void Fill(int row);
  // The kind the chart's lists stored for the account loaded: the kind
  // radios show it, and it is no edit of the operator's.
  void ShowStoredKind(AccountKind kind);
  GeneralAccountInput Input() const;
  void SetInput(const GeneralAccountInput& input);
  // The chart row the boxes were filled from (0 for none) and whether they
  // now hold something else, typed and not saved.
  int ShownRow() const { return m_shownRow; }
  // The account the editor loaded (filled from the chart, or saved or
  // modified here): 修改 and 删除 act on it, whatever row the chart
  // highlights; "" when none.
  std::string LoadedAccount() const { return m_shownRow == 0 ? std::string() : m_shown.name; }
  bool HasUnsavedEdits() const;
  // True when nothing is unsaved or the operator answered 是 to the question.
  bool MayDropEdits();

  // Handlers.
  void SaveClicked();                     // 保存 (按钮1)
  void ModifyClicked();                   // 修改 (按钮14)
  void DeleteClicked();                   // 删除 (按钮4)
  void PrintClicked();                    // 打印 (按钮5)
  void SideClicked();                     // 单选框1 / 单选框2
  void KindClicked(AccountKind clicked);  // 三栏框 / 多栏框

 private:
  void PlaceFormControls();
  void WireEvents();
  void DeclareLoadedAccount();
  // What the boxes show now is what the window holds as saved, from `row`.
  void KeepShown(int row);
  // The chart row of the loaded account (0 when none is loaded or the
  // chart no longer lists it), said when there is none.
  int LoadedRowOrSay();

  ChartOfAccountsWindow& m_chart;
  forms::Edit* m_number = nullptr;                // 编号框
  forms::Edit* m_shortcut = nullptr;              // 快捷框
  forms::Edit* m_name = nullptr;                  // 名称框
  forms::RadioButton* m_asset = nullptr;          // 单选框1 资产类
  forms::RadioButton* m_liability = nullptr;      // 单选框2 负债权益类
  forms::RadioButton* m_threeColumn = nullptr;    // 三栏框
  forms::RadioButton* m_multiColumn = nullptr;    // 多栏框
  AccountKind m_kindChosen = AccountKind::Plain;  // the kind the radios stood for after the last click
  int m_shownRow = 0;
  GeneralAccountInput m_shown;  // the boxes as filled or last saved
};

// The grid printed by 打印: the chart grid without its hidden 属性 column.
void CopyChartForPrint(const grid::GridModel& chart, grid::GridModel& printed);

}  // namespace yj::accounts
