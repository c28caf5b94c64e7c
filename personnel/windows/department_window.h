// The department window (title "部门分类"): the department tree rsbm.edb in a
// tree box; 加同级, 加下级 (both then ask the name), 修改 (rename: the roster's
// 部门 paths of that branch are rewritten at once), 删除 (asked first; the
// roster keeps its values) and 保存 (the tree as one step, and lsk\cmfl.dat).
// A double click (or Enter) on a node asks its new name.
#pragma once

#include <memory>

#include "personnel/personnel_context.h"
#include "platform/forms/tree_box.h"
#include "shell/windows/tree_table.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class TreeBox;
}  // namespace yj::forms

namespace yj::personnel {

class DepartmentWindow : public shell::WindowFrame {
 public:
  explicit DepartmentWindow(PersonnelContext& context);
  ~DepartmentWindow();
  shell::TreeBoxItems& Items() { return m_items; }

  void AddSibling();
  void AddChild();
  void Rename();
  void Delete();
  void Save();
  // The form's menu 分类修改 (a right click on the tree) at a screen point.
  void EditMenu(int screenX, int screenY);

 private:
  void PlaceFormControls();
  void WireEvents();
  void Show(int select);
  // Add a node and select it; its index, -1 when none was selected (a
  // sibling is then added at the top level, unselected).
  int AddSiblingNode();
  int AddChildNode();
  void EditLabel(int index);
  void LabelEdited(forms::TreeNode item);
  PersonnelContext& m_context;
  forms::TreeBox* m_tree = nullptr;
  shell::TreeBoxItems m_items;
};

}  // namespace yj::personnel
