// The classification window. See permissions_window_classification.h.
#include "shell/permissions_window_classification.h"

#include <algorithm>
#include <utility>

#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "shell/operator_groups.h"

namespace yj::shell {

namespace {

// Holds the innermost open window: the constructor pushes itself and keeps the previous one, and
// the destructor pops back, so nested windows restore in order.
ClassificationWindow*& CurrentWindow() {
  static ClassificationWindow* current = nullptr;
  return current;
}

constexpr unsigned QuestionFlags = 1 | 32;  // 确定 取消, question icon
constexpr int Confirmed = 1;                // IDOK

}  // namespace

ClassificationWindow::ClassificationWindow(std::string tablePath, PasswordEntry password, std::string_view title,
                                           TreeRenameHook renameHook)
    : m_tablePath(std::move(tablePath)),
      m_password(std::move(password)),
      m_renameHook(std::move(renameHook)),
      m_previous(CurrentWindow()) {
  CurrentWindow() = this;
  m_form = std::make_unique<forms::Form>("分类设置窗", "", 330, 424);
  forms::Form& f = *m_form;
  f.AddLabel("标签2", "   " + std::string(title), 16, 12, 298, 24);
  m_tree = &f.AddTreeBox("分类设置框", 16, 40, 298, 280);
  m_tree->OnNodeDoubleClick = [this](forms::TreeNode) { RenameCurrent(); };
  f.AddButton("同级按钮", "添加同级(&S)", 16, 330, 96, 26).OnClick = [this] { SiblingClicked(); };
  f.AddButton("下级按钮", "添加下级(&Q)", 117, 330, 96, 26).OnClick = [this] { ChildClicked(); };
  f.AddButton("删除按钮", "删除(&D)", 218, 330, 96, 26).OnClick = [this] { DeleteClicked(); };
  f.AddLabel("外形框1", "", 16, 366, 298, 1);
  f.AddButton("清空按钮", "清空重填", 117, 378, 96, 28).OnClick = [this] { ClearClicked(); };
  f.AddButton("按钮2", "保存(&W)", 218, 378, 96, 28).OnClick = [this] { SaveClicked(); };
  // A table that cannot be read opens as an empty tree. Loaded paths are taken as originals before
  // the first fill, which selects the first node when there is one.
  m_nodes = ReadTreeTable(m_tablePath, m_password).value_or(TreeNodes{});
  TakeCurrentPathsAsOriginal();
  Refill(m_nodes.empty() ? -1 : 0);
}

// Each loaded node maps to its own saved path (origin i for node i); later edits shift m_origins
// in step with m_nodes.
void ClassificationWindow::TakeCurrentPathsAsOriginal() {
  m_originalPaths.clear();
  m_origins.clear();
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    m_originalPaths.push_back(GetTreeNodePath(m_nodes, int(i)));
    m_origins.push_back(int(i));
  }
}

// Nodes added in this window (origin -1) have nothing to rename and are skipped; a loaded node
// whose current path differs from its saved one gives one from/to pair.
std::vector<TreePathRename> ClassificationWindow::ChangedPaths() const {
  std::vector<TreePathRename> changed;
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    if (m_origins[i] < 0) continue;
    const std::string& from = m_originalPaths[std::size_t(m_origins[i])];
    std::string to = GetTreeNodePath(m_nodes, int(i));
    if (to != from) changed.push_back({from, std::move(to)});
  }
  return changed;
}

ClassificationWindow::~ClassificationWindow() {
  if (CurrentWindow() == this) CurrentWindow() = m_previous;
}

ClassificationWindow* ClassificationWindow::Current() { return CurrentWindow(); }

// Tree box handles are searched linearly; a selected handle of 0 means no selection and gives -1.
int ClassificationWindow::CurrentIndex() const {
  const int selected = m_tree->Selected();
  for (std::size_t i = 0; i < m_handles.size(); ++i) {
    if (m_handles[i] == selected && selected != 0) return int(i);
  }
  return -1;
}

// Rebuilds every tree box node and handle. A parent must come before its children in m_nodes,
// since its handle is looked up among those already added.
void ClassificationWindow::Refill(int selectIndex) {
  m_tree->Clear();
  m_handles.clear();
  const std::vector<int> parents = TreeParents(m_nodes);
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    const int parent = parents[i] < 0 ? 0 : m_handles[std::size_t(parents[i])];
    m_handles.push_back(m_tree->AddNode(parent, m_nodes[i].title));
  }
  m_tree->ExpandAll();
  if (selectIndex >= 0 && selectIndex < int(m_handles.size())) m_tree->Select(m_handles[std::size_t(selectIndex)]);
}

void ClassificationWindow::SiblingClicked() {
  const int added = AddSiblingTreeNode(m_nodes, CurrentIndex());
  if (added < 0) return;
  // A new node has no saved path; inserting -1 at its index keeps m_origins parallel to m_nodes.
  m_origins.insert(m_origins.begin() + added, -1);
  Refill(added);
}

void ClassificationWindow::ChildClicked() {
  const int current = CurrentIndex();
  if (current < 0) return;
  const int added = AddChildTreeNode(m_nodes, current);
  if (added < 0) return;
  m_origins.insert(m_origins.begin() + added, -1);
  Refill(added);
  // Refill has just selected the new node, so the input box names it.
  RenameCurrent();
}

void ClassificationWindow::RenameCurrent() {
  const int current = CurrentIndex();
  if (current < 0) return;
  TreeNodeRecord& node = m_nodes[std::size_t(current)];
  const forms::InputResult input = forms::InputBox(m_form->Handle(), "请输入名称", "分类名称", node.title);
  // Edits the node and its tree box text in place, without a refill; a cancelled or refused name
  // leaves both unchanged.
  if (!input.ok) return;
  if (Outcome check = ValidateListText(input.text, "名称"); !check) {
    forms::MessageBox(m_form->Handle(), check.message, "分类设置", 16);
    return;
  }
  node.title = input.text;
  m_tree->SetNodeText(m_handles[std::size_t(current)], input.text);
}

void ClassificationWindow::DeleteClicked() {
  const int current = CurrentIndex();
  if (current < 0) return;
  const std::string text = "删除“" + m_nodes[std::size_t(current)].title + "”及其所有下级？";
  if (forms::MessageBox(m_form->Handle(), text, "分类设置", QuestionFlags) != Confirmed) return;
  const std::size_t before = m_nodes.size();
  RemoveTreeNode(m_nodes, current);
  // The removed count is before minus after, erased from current onwards. For example, with five
  // nodes, deleting node 1 and its two children leaves two nodes and erases origins 1 to 3.
  m_origins.erase(m_origins.begin() + current, m_origins.begin() + current + std::ptrdiff_t(before - m_nodes.size()));
  Refill(m_nodes.empty() ? -1 : std::min(current, int(m_nodes.size()) - 1));
}

void ClassificationWindow::ClearClicked() {
  if (forms::MessageBox(m_form->Handle(), "清空全部分类后重新填写？", "分类设置", QuestionFlags) != Confirmed) return;
  m_nodes.clear();
  // Clearing the origins too means the next save reports no renames, only the empty tree.
  m_origins.clear();
  Refill(-1);
}

void ClassificationWindow::SaveClicked() {
  // Records keyed by a renamed path follow first; when the tree then cannot
  // be saved they are put back, so both stay in step.
  const std::vector<TreePathRename> changed = m_renameHook ? ChangedPaths() : std::vector<TreePathRename>{};
  // The hook is called only when some path changed; if it refuses, its message is shown and the
  // table is not saved.
  if (!changed.empty()) {
    if (Outcome carried = m_renameHook(changed); !carried) {
      forms::MessageBox(m_form->Handle(), carried.message, "分类设置", 16);
      return;
    }
  }
  const Outcome saved = SaveTreeToTable(m_tablePath, m_password, m_nodes);
  if (!saved && !changed.empty()) {
    std::vector<TreePathRename> back;
    // Each pair is reversed, to back to from, so the hook moves the records back.
    for (const TreePathRename& rename : changed) back.push_back({rename.to, rename.from});
    m_renameHook(back);
  }
  // Once saved, the current paths become the originals, so a later save reports only renames made
  // after this one.
  if (saved) TakeCurrentPathsAsOriginal();
  if (saved) {
    forms::MessageBox(m_form->Handle(), "完成", "分类设置", 32);
  } else {
    forms::MessageBox(m_form->Handle(), saved.message.empty() ? std::string("保存失败") : saved.message, "分类设置",
                      16);
  }
}

void OpenClassificationWindow(win::Hwnd owner, std::string_view tablePath, const PasswordEntry& password,
                              std::string_view title, TreeRenameHook renameHook) {
  // The window lives on the stack for the modal run; leaving here destroys it and restores the
  // previous Current.
  ClassificationWindow window{std::string(tablePath), password, title, std::move(renameHook)};
  window.Form().ShowModal(owner);
}

}  // namespace yj::shell
