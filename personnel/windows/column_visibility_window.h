// The column-visibility window (caption "表格列显示与否设置", 220 x 419): one
// ticked item per roster column; 全选 ticks or clears them all; 保存设置
// writes the shown flags to 字段名 and refreshes the roster. 默认 has no
// action of its own (全选 clears it).
#pragma once

#include <memory>

#include "personnel/personnel_context.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ListBox;
class CheckBox;
}  // namespace yj::forms

namespace yj::personnel {

class ColumnVisibilityWindow : public shell::WindowFrame {
 public:
  explicit ColumnVisibilityWindow(PersonnelContext& context);
  ~ColumnVisibilityWindow();
  void SelectAllClicked();
  void SaveClicked();

 private:
  void ShowColumns();
  PersonnelContext& m_context;
  forms::ListBox* m_list = nullptr;
  forms::CheckBox* m_all = nullptr;
  forms::CheckBox* m_default = nullptr;
};

}  // namespace yj::personnel
