// The department window. See department_window.h.
#include "personnel/windows/department_window.h"

#include "personnel/department_tree.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_employees.h"
#include "personnel/roster_queries.h"
#include "personnel/windows/form_menu.h"
#include "personnel/windows/personnel_right.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {

DepartmentWindow::DepartmentWindow(PersonnelContext& context)
    : shell::WindowFrame("部门分类窗", "部门分类", 360, 480, forms::FormStyle{}), m_context(context) {
  PlaceFormControls();
  WireEvents();
  shell::FillTreeFromTable(*m_tree, m_items, fs::JoinPath(m_context.personnelFolder, DepartmentTableName),
                           m_context.databasePassword);
  if (!m_items.leftOut.empty()) Say(m_items.leftOut, shell::WarningIcon);
  RememberSavedPaths();
  Form().OnMayClose = [this] { return MayClose(); };
}

void DepartmentWindow::RememberSavedPaths() {
  m_savedPaths.clear();
  for (std::size_t i = 0; i < m_items.nodes.size(); ++i)
    m_savedPaths.emplace_back(shell::GetTreeNodePath(m_items.nodes, int(i)));
  m_edited = false;
}

DepartmentEdits DepartmentWindow::Edits(const shell::TreeNodes& nodes) const {
  DepartmentEdits edits;
  for (std::size_t i = 0; i < nodes.size() && i < m_savedPaths.size(); ++i) {
    std::string to = shell::GetTreeNodePath(nodes, int(i));
    if (!m_savedPaths[i]) {
      edits.added.push_back(std::move(to));
    } else if (to != *m_savedPaths[i]) {
      edits.renames.push_back({*m_savedPaths[i], std::move(to)});
    }
  }
  return edits;
}

std::optional<std::string> DepartmentWindow::NameFor(int index, std::string_view typed) {
  const Result<std::string> name = AcceptDepartmentName(m_items.nodes, index, typed);
  if (!name) {
    Say(name.error(), shell::Icon::Error);
    return std::nullopt;
  }
  // The renames and new nodes the tree would save with this name, against
  // the roster as it stands: a path that employees of a deleted department
  // still carry is refused here, for a renamed node and a new one alike, as
  // the save refuses it. A roster that does not read is said by the save.
  shell::TreeNodes renamed = m_items.nodes;
  renamed[std::size_t(index)].title = *name;
  const DepartmentEdits edits = Edits(renamed);
  if (!edits.renames.empty() || !edits.added.empty()) {
    std::string leftOut;
    const RosterEmployees employees =
        ReadRosterEmployees(m_context.personnelFolder, m_context.databasePassword, leftOut);
    if (employees) {
      const std::string taken = TakenDepartmentRefusal(EmployeesAnEditWouldTake(*employees, edits), edits);
      if (!taken.empty()) {
        Say(taken, shell::Icon::Error);
        return std::nullopt;
      }
    }
  }
  return *name;
}

bool DepartmentWindow::MayClose() { return !m_edited || uikit::MayDropEdits(Handle()); }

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
  // A name typed in place follows the same rule and width as the 修改 box.
  m_tree->SetNodeField(DepartmentNameKind());
}

DepartmentWindow::~DepartmentWindow() { Form().OnMayClose = nullptr; }

void DepartmentWindow::Show(int select) {
  shell::ShowTreeNodes(*m_tree, m_items);
  if (select >= 0 && select < static_cast<int>(m_items.items.size())) m_tree->Select(m_items.items[std::size_t(select)]);
}

void DepartmentWindow::NodeAdded(int index) {
  m_savedPaths.insert(m_savedPaths.begin() + index, std::nullopt);
  std::string& title = m_items.nodes[std::size_t(index)].title;
  title = FreeSiblingTitle(m_items.nodes, index, title);
  m_edited = true;
}

int DepartmentWindow::AddSiblingNode() {
  const int current = m_items.CurrentIndex(*m_tree);
  const int added = shell::AddSiblingTreeNode(m_items.nodes, current);
  NodeAdded(added);
  Show(current < 0 ? -1 : added);
  return current < 0 ? -1 : added;
}

int DepartmentWindow::AddChildNode() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0) return -1;
  const int added = shell::AddChildTreeNode(m_items.nodes, current);
  NodeAdded(added);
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

// The label typed in place: a new node's name (a rename of a node the
// roster names reaches the roster with the tree's 保存, as any rename). A
// label the name rule refuses (blank, over the width of 标题, a control
// character or "\", a sibling's name, a deleted department's path) goes
// back to what it was, and why is said.
void DepartmentWindow::LabelEdited(forms::TreeNode item) {
  const int index = m_items.IndexOf(item);
  if (index < 0) return;
  const std::string title = m_items.nodes[std::size_t(index)].title;
  const std::string typed = m_tree->NodeText(item);
  if (typed == title) return;
  m_tree->SetNodeText(item, title);
  const std::optional<std::string> name = NameFor(index, typed);
  if (!name || *name == title) return;
  m_items.nodes[std::size_t(index)].title = *name;
  m_tree->SetNodeText(item, *name);
  m_edited = true;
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

// The new name goes into the tree only: the roster's 部门 paths follow with
// the tree's 保存, in one change with it.
void DepartmentWindow::Rename() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0) return;
  const std::string title = m_items.nodes[std::size_t(current)].title;
  const forms::InputResult answer =
      forms::InputBox(Handle(), "被修改的名称是：" + title, "修改部门名称是：", title, DepartmentNameKind());
  if (!answer.ok || answer.text == title) return;
  const std::optional<std::string> name = NameFor(current, answer.text);
  if (!name) return;
  m_items.nodes[std::size_t(current)].title = *name;
  m_tree->SetNodeText(m_items.items[std::size_t(current)], *name);
  m_edited = true;
}

void DepartmentWindow::Delete() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0) return;
  if (uikit::ShowSkinMessageBox(Handle(), "确定要删除选中的部门吗？", 1) != uikit::MsgBoxOk) return;
  const std::size_t before = m_items.nodes.size();
  shell::RemoveTreeNode(m_items.nodes, current);
  m_savedPaths.erase(m_savedPaths.begin() + current,
                     m_savedPaths.begin() + current + std::ptrdiff_t(before - m_items.nodes.size()));
  m_edited = true;
  Show(-1);
}

void DepartmentWindow::Save() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  const DepartmentEdits edits = Edits(m_items.nodes);
  const shell::Outcome saved =
      SaveDepartmentTree(fs::JoinPath(m_context.personnelFolder, DepartmentTableName), m_context.rosterTablePath,
                         m_context.queryTablePath, m_context.databasePassword, m_items.nodes, edits,
                         fs::JoinPath(fs::JoinPath(m_context.programFolder, shell::ScratchFolderName), "cmfl.dat"));
  if (!saved.ok) {
    Say(saved);
    return;
  }
  RememberSavedPaths();
  // A department query shown names its department as the tree now does.
  if (constexpr std::string_view prefix = DepartmentQueryLabel;
      m_context.viewMode == RosterViewMode::QueryResult && m_context.queryLabel.starts_with(prefix))
    m_context.queryLabel =
        std::string(prefix) + RenamedDepartment(edits.renames, m_context.queryLabel.substr(prefix.size()));
  // The open card's department follows the renames before the roster's
  // refresh asks about the card's typed values: kept, they are stored with
  // the department as the tree now names it.
  if (!edits.renames.empty()) m_context.departmentsRenamed.Notify(edits.renames);
  if (!edits.renames.empty() && m_context.refreshRoster) m_context.refreshRoster();
  Say(saved);
}

}  // namespace yj::personnel
