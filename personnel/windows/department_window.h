// The department window (title "部门分类"): the department tree rsbm.edb in a
// tree box; 加同级, 加下级 (both then ask the name), 修改 (rename), 删除
// (asked first; the roster keeps its values) and 保存. A double click (or
// Enter) on a node asks its new name. A name a sibling bears is refused
// ("部门名称重复"), as are a blank name, one over the 60 bytes of 标题, one
// holding "\" or a control character, and a new path that employees of a
// deleted department still carry (naming them), for a renamed node and a
// new one alike. Every edit stays in the window until 保存, which writes
// the tree and the roster's 部门 paths of the renamed branches as one change
// (SaveDepartmentTree); closing with edits not saved asks first.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "personnel/department_tree.h"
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
  bool HasUnsavedEdits() const { return m_edited; }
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
  // A node added at `index`: it has no saved path, and it takes the first
  // free name of its siblings.
  void NodeAdded(int index);
  void RememberSavedPaths();
  // The paths the roster names that `nodes` (the window's tree, or the tree
  // as an edit would leave it) would rename, and the paths of its new nodes.
  DepartmentEdits Edits(const shell::TreeNodes& nodes) const;
  // The name node `index` takes for `typed` (the 修改 prompt, a label typed in
  // place), or nothing after saying why not: the name rule of the tree
  // (AcceptDepartmentName) and no path of a deleted department's employees.
  std::optional<std::string> NameFor(int index, std::string_view typed);
  // Closing, or a reload: true when nothing unsaved would go or the
  // operator drops it.
  bool MayClose();
  PersonnelContext& m_context;
  forms::TreeBox* m_tree = nullptr;
  shell::TreeBoxItems m_items;
  // Per node, the path it had at the last load or save (none for a node
  // added since): what the roster's 部门 values still name.
  std::vector<std::optional<std::string>> m_savedPaths;
  bool m_edited = false;  // the tree differs from rsbm.edb
};

}  // namespace yj::personnel
