// The department window. See department_window.h.
#include "personnel/windows/department_window.h"

#include "personnel/windows/form_menu.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_queries.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"
#include "shell/books/book_tables.h"

namespace yj::personnel {

DepartmentWindow::DepartmentWindow(PersonnelContext& context)
    : shell::WindowFrame("部门分类窗", "部门分类", 360, 480, forms::FormStyle{}), m_context(context) {
  PlaceFormControls();
  WireEvents();
  shell::FillTreeFromTable(*m_tree, m_items, fs::JoinPath(m_context.personnelFolder, DepartmentTableName),
                           m_context.databasePassword);
  if (!m_items.leftOut.empty()) Say(m_items.leftOut, shell::WarningIcon);
}

void DepartmentWindow::PlaceFormControls() {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {Label, "标签2", "部门分类", 16, 8, 200, 24},
      {TreeBox, "部门树型框", "", 16, 36, 230, 400, {}, &m_tree},
      {Button, "按钮5", "加同级(&S)", 260, 36, 84, 28},
      {Button, "按钮6", "加下级(&D)", 260, 72, 84, 28},
      {Button, "按钮7", "修改", 260, 108, 84, 28},
      {Button, "按钮8", "删除", 260, 144, 84, 28},
      {Button, "按钮2", "保存(&W)", 260, 180, 84, 28},
      {Label, "透明标签1", "“加同级(S)”表示快捷键Alt+S", 16, 444, 330, 24},
  });
}

void DepartmentWindow::WireEvents() {
  forms::Form& f = Form();
  shell::OnButtonClick(f, "按钮5", [this] { AddSibling(); });
  shell::OnButtonClick(f, "按钮6", [this] { AddChild(); });
  shell::OnButtonClick(f, "按钮7", [this] { Rename(); });
  shell::OnButtonClick(f, "按钮8", [this] { Delete(); });
  shell::OnButtonClick(f, "按钮2", [this] { Save(); });
  m_tree->OnNodeDoubleClick = [this](forms::TreeNode) { Rename(); };
  m_tree->OnRightClick = [this](int x, int y) { EditMenu(x, y); };
  m_tree->OnNodeTextEdited = [this](forms::TreeNode item) { LabelEdited(item); };
}

DepartmentWindow::~DepartmentWindow() = default;

void DepartmentWindow::Show(int select) {
  shell::ShowTreeNodes(*m_tree, m_items);
  if (select >= 0 && select < static_cast<int>(m_items.items.size())) m_tree->Select(m_items.items[std::size_t(select)]);
}

int DepartmentWindow::AddSiblingNode() {
  const int current = m_items.CurrentIndex(*m_tree);
  const int added = shell::AddSiblingTreeNode(m_items.nodes, current);
  Show(current < 0 ? -1 : added);
  return current < 0 ? -1 : added;
}

int DepartmentWindow::AddChildNode() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0) return -1;
  const int added = shell::AddChildTreeNode(m_items.nodes, current);
  Show(added);
  return added;
}

void DepartmentWindow::AddSibling() {
  if (AddSiblingNode() >= 0) Rename();
}

void DepartmentWindow::AddChild() {
  if (AddChildNode() >= 0) Rename();
}

void DepartmentWindow::EditLabel(int index) {
  if (index < 0 || index >= static_cast<int>(m_items.items.size())) return;
  m_tree->EditNodeText(m_items.items[std::size_t(index)]);
}

// The label typed in place: a new node's name. Nothing in the roster names
// a node that was only just added, so no 部门 path is rewritten.
void DepartmentWindow::LabelEdited(forms::TreeNode item) {
  const int index = m_items.IndexOf(item);
  if (index < 0) return;
  std::string& title = m_items.nodes[std::size_t(index)].title;
  const std::string typed = m_tree->NodeText(item);
  if (typed.empty() || text::Find(typed, "\\") != std::string_view::npos) {
    m_tree->SetNodeText(item, title);
    if (!typed.empty()) Say("部门名称不能含有“\\”");
    return;
  }
  title = typed;
}

// 分类修改: 添加颜色同级 and 添加颜色下级 add a node and open its label for
// typing (no name prompt); 修改颜色 asks the new name; 删除颜色 deletes.
void DepartmentWindow::EditMenu(int screenX, int screenY) {
  switch (ChooseFromFormMenu(Handle(), screenX, screenY,
                             {{1, "添加颜色同级"}, {2, "添加颜色下级"}, {3, "修改颜色"}, {4, "删除颜色"}})) {
    case 1: EditLabel(AddSiblingNode()); break;
    case 2: EditLabel(AddChildNode()); break;
    case 3: Rename(); break;
    case 4: Delete(); break;
    default: break;
  }
}

void DepartmentWindow::Rename() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0) return;
  const std::string oldPath = shell::GetTreeNodePath(m_items.nodes, current);
  const std::string& title = m_items.nodes[std::size_t(current)].title;
  const forms::InputResult answer = forms::InputBox(Handle(), "被修改的名称是：" + title, "修改部门名称是：", title);
  if (!answer.ok || answer.text.empty() || answer.text == title) return;
  if (answer.text.find('\\') != std::string::npos) {
    Say("部门名称不能含有“\\”");
    return;
  }
  // The roster is rewritten first: the tree shows the new name only once
  // the employees under the old one carry it too.
  const std::string oldTitle = title;
  m_items.nodes[std::size_t(current)].title = answer.text;
  const std::string newPath = shell::GetTreeNodePath(m_items.nodes, current);
  const RenameResult renamed =
      RenameDepartmentInRoster(m_context.rosterTablePath, m_context.databasePassword, oldPath, newPath);
  if (!renamed) {
    m_items.nodes[std::size_t(current)].title = oldTitle;
    Say(renamed.error(), shell::Icon::Error);
    return;
  }
  m_tree->SetNodeText(m_items.items[std::size_t(current)], answer.text);
  if (*renamed > 0 && m_context.refreshRoster) m_context.refreshRoster();
}

void DepartmentWindow::Delete() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0) return;
  if (uikit::ShowSkinMessageBox(Handle(), "确定要删除选中的部门吗？", 1) != uikit::MsgBoxOk) return;
  shell::RemoveTreeNode(m_items.nodes, current);
  Show(-1);
}

void DepartmentWindow::Save() {
  const shell::Outcome saved =
      shell::SaveTreeToTable(fs::JoinPath(m_context.personnelFolder, DepartmentTableName), m_context.databasePassword,
                             m_items.nodes, fs::JoinPath(fs::JoinPath(m_context.programFolder, shell::ScratchFolderName), "cmfl.dat"));
  if (!saved.ok) {
    Say(saved.message + "\r\n保存失败！", shell::Icon::Error);
    return;
  }
  Say("保存完成！");
}

}  // namespace yj::personnel
