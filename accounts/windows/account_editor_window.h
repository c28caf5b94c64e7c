// The first-level account editor 一级科目编辑: a plain form (380 x 261) that
// the chart window keeps beside itself, owned by it and not modal. It has no
// list of its own: it reads the account under the chart grid's cursor and
// keeps the grid in step after every change. 保存 adds, 修改 modifies (a
// rename reaches every table that keys on the name), 删除 deletes after a
// question, 打印 previews 一级科目设置表.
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
  GeneralAccountInput Input() const;
  void SetInput(const GeneralAccountInput& input);

  // Handlers.
  void SaveClicked();    // 保存 (按钮1)
  void ModifyClicked();  // 修改 (按钮14)
  void DeleteClicked();  // 删除 (按钮4)
  void PrintClicked();   // 打印 (按钮5)
  void SideClicked();    // 单选框1 / 单选框2

 private:
  void PlaceFormControls();
  void WireEvents();

  ChartOfAccountsWindow& m_chart;
  forms::Edit* m_number = nullptr;    // 编号框
  forms::Edit* m_shortcut = nullptr;  // 快捷框
  forms::Edit* m_name = nullptr;      // 名称框
  forms::RadioButton* m_asset = nullptr;      // 单选框1 资产类
  forms::RadioButton* m_liability = nullptr;  // 单选框2 负债权益类
  forms::RadioButton* m_threeColumn = nullptr;  // 三栏框
  forms::RadioButton* m_multiColumn = nullptr;  // 多栏框
};

// The grid printed by 打印: the chart grid without its hidden 属性 column.
void CopyChartForPrint(const grid::GridModel& chart, grid::GridModel& printed);

}  // namespace yj::accounts
