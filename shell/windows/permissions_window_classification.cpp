// The classification window. See permissions_window_classification.h.
#include "shell/windows/permissions_window_classification.h"

#include <algorithm>
#include <utility>

#include "platform/forms/close_on_escape.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/win/messages.h"
#include "shell/session/operator_groups.h"
#include "shell/windows/control_table.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {

namespace {

constexpr unsigned QuestionFlags = win::MB_OKCANCEL | win::MB_ICONQUESTION;
constexpr unsigned ErrorFlags = win::MB_ICONERROR;

// A node's path is its key (records of another table, the operator groups of
// pswd.edb, are found by it): the node other than `index` whose path is the
// path of `index`, -1 none. A sibling bearing the same title is such a node.
int NodeOfTheSamePath(const TreeNodes& nodes, int index) {
  const std::string path = GetTreeNodePath(nodes, index);
  for (int i = 0; i < int(nodes.size()); ++i)
    if (i != index && GetTreeNodePath(nodes, i) == path) return i;
  return -1;
}

}  // namespace

ClassificationWindow::ClassificationWindow(std::string tablePath, PasswordEntry password, std::string_view title,
                                           TreeSaveHook saveHook)
    : WindowFrame("分类设置窗", title, 330, 424, forms::FormStyle{}),
      m_tablePath(std::move(tablePath)),
      m_password(std::move(password)),
      m_saveHook(std::move(saveHook)) {
  PlaceFormControls("   " + std::string(title));
  WireEvents();
  FillTreeFromTable(*m_tree, m_shown, m_tablePath, m_password);
  if (!m_shown.leftOut.empty()) Say(m_shown.leftOut, WarningIcon);
  RememberSavedPaths();
  if (!m_shown.items.empty()) m_tree->Select(m_shown.items.front());
}

// The heading, the tree, the three editing buttons, a separator line and
// the two buttons below it.
void ClassificationWindow::PlaceFormControls(std::string_view heading) {
  forms::Form& f = Form();
  using enum EntryKind;
  forms::Label* separator = nullptr;
  PlaceControls(f, {
                       {Label, "标签2", heading, 16, 12, 298, 24},
                       {TreeBox, "分类设置框", "", 16, 40, 298, 280, {}, &m_tree},
                       {Button, "同级按钮", "添加同级(&S)", 16, 330, 96, 26},
                       {Button, "下级按钮", "添加下级(&Q)", 117, 330, 96, 26},
                       {Button, "删除按钮", "删除(&D)", 218, 330, 96, 26},
                       {Label, "外形框1", "", 16, 366, 298, 1, {}, &separator},
                       {Button, "关闭按钮", "关闭(&C)", 16, 378, 96, 28},
                       {Button, "清空按钮", "清空重填", 117, 378, 96, 28},
                       {Button, "按钮2", "保存(&W)", 218, 378, 96, 28},
                   });
  separator->SetBackColour(0xA0A0A0);
  f.Get<forms::Button>("关闭按钮")->SetCancel(true);  // Esc presses it
}

void ClassificationWindow::WireEvents() {
  const forms::Form& f = Form();
  m_tree->OnNodeDoubleClick = [this](forms::TreeNode) { RenameCurrent(); };
  OnButtonClick(f, "同级按钮", [this] { SiblingClicked(); });
  OnButtonClick(f, "下级按钮", [this] { ChildClicked(); });
  OnButtonClick(f, "删除按钮", [this] { DeleteClicked(); });
  OnButtonClick(f, "清空按钮", [this] { ClearClicked(); });
  OnButtonClick(f, "按钮2", [this] { SaveClicked(); });
  OnButtonClick(f, "关闭按钮", [this] { Form().Close(); });
  forms::CloseOnEscape(Form());
  // Edits not saved are dropped only when the operator says so, by the one
  // question every window asks (否 the default: Enter keeps them).
  Form().OnMayClose = [this] { return !m_edited || uikit::MayDropEdits(Form().Handle()); };
}

void ClassificationWindow::RememberSavedPaths() {
  m_savedPaths.clear();
  m_lastSaved.clear();
  for (std::size_t i = 0; i < m_shown.nodes.size(); ++i) {
    m_lastSaved.push_back(GetTreeNodePath(m_shown.nodes, int(i)));
    m_savedPaths.emplace_back(m_lastSaved.back());
  }
}

std::vector<std::string> ClassificationWindow::RemovedPaths() const {
  std::vector<std::string> removed;
  for (const std::string& path : m_lastSaved) {
    const bool carried = std::any_of(m_savedPaths.begin(), m_savedPaths.end(),
                                     [&](const std::optional<std::string>& saved) { return saved == path; });
    if (!carried && std::find(removed.begin(), removed.end(), path) == removed.end()) removed.push_back(path);
  }
  return removed;
}

std::vector<TreePathRename> ClassificationWindow::ChangedPaths() const {
  std::vector<TreePathRename> changed;
  for (std::size_t i = 0; i < m_shown.nodes.size(); ++i) {
    if (!m_savedPaths[i]) continue;
    std::string to = GetTreeNodePath(m_shown.nodes, int(i));
    if (to != *m_savedPaths[i]) changed.push_back({*m_savedPaths[i], std::move(to)});
  }
  return changed;
}

ClassificationWindow::~ClassificationWindow() = default;

int ClassificationWindow::CurrentIndex() const { return m_shown.CurrentIndex(*m_tree); }

void ClassificationWindow::Refill(int selectIndex) {
  ShowTreeNodes(*m_tree, m_shown);
  if (selectIndex >= 0 && selectIndex < int(m_shown.items.size()))
    m_tree->Select(m_shown.items[std::size_t(selectIndex)]);
}

void ClassificationWindow::ShowAdded(int added, bool edit, std::string_view refusal) {
  // The items still stand for the nodes as they were before the add.
  const int before = CurrentIndex();
  m_savedPaths.insert(m_savedPaths.begin() + added, std::nullopt);
  if (!ShowTreeNodes(*m_tree, m_shown)) {
    RemoveTreeNode(m_shown.nodes, added);
    m_savedPaths.erase(m_savedPaths.begin() + added);
    Refill(before);
    forms::MessageBox(Form().Handle(), refusal, "错误", ErrorFlags);
    return;
  }
  m_edited = true;
  if (!edit) return;
  m_tree->Select(m_shown.items[std::size_t(added)]);
  RenameCurrent();
}

// With no item current 添加同级 adds a top-level item, neither picked nor
// named; otherwise the new item is picked and named at once.
void ClassificationWindow::SiblingClicked() {
  const int current = CurrentIndex();
  ShowAdded(AddSiblingTreeNode(m_shown.nodes, current), current >= 0, "新建同级分组失败，请退出程序后重试一次...");
}

void ClassificationWindow::ChildClicked() {
  const int current = CurrentIndex();
  if (current < 0) return;
  ShowAdded(AddChildTreeNode(m_shown.nodes, current), true, "新建下级分组失败，请退出程序后重试一次...");
}

void ClassificationWindow::RenameCurrent() {
  const int current = CurrentIndex();
  if (current < 0) return;
  TreeNodeRecord& node = m_shown.nodes[std::size_t(current)];
  const forms::InputResult input = forms::InputBox(Form().Handle(), "请输入名称", "分类名称", node.title);
  if (!input.ok) return;
  // Outer blanks go, as the name boxes drop them: "管理员 " would show as
  // 管理员 does, and the operator table keeps no such name.
  const std::string name = text::TrimKeyBlanks(input.text);
  // A group is known by its name: an empty one would key nobody's records.
  if (text::RemoveSpaces(name).empty()) {
    forms::MessageBox(Form().Handle(), "名称不能为空", "分类设置", ErrorFlags);
    return;
  }
  if (Outcome check = ValidateListText(name, "名称"); !check) {
    forms::MessageBox(Form().Handle(), check.message, "分类设置", ErrorFlags);
    return;
  }
  // A sibling's name would make this node that sibling's namesake, and the
  // records of its path the records of both.
  TreeNodes renamed = m_shown.nodes;
  renamed[std::size_t(current)].title = name;
  if (NodeOfTheSamePath(renamed, current) >= 0) {
    forms::MessageBox(Form().Handle(), "同级已有“" + name + "”，请换一个名称", "分类设置", ErrorFlags);
    return;
  }
  if (node.title != name) m_edited = true;
  node.title = name;
  m_tree->SetNodeText(m_shown.items[std::size_t(current)], name);
}

void ClassificationWindow::DeleteClicked() {
  const int current = CurrentIndex();
  if (current < 0) return;
  const std::string text = "删除“" + m_shown.nodes[std::size_t(current)].title + "”及其所有下级？";
  if (forms::MessageBox(Form().Handle(), text, "分类设置", QuestionFlags) != win::IDOK) return;
  const std::size_t before = m_shown.nodes.size();
  RemoveTreeNode(m_shown.nodes, current);
  m_savedPaths.erase(m_savedPaths.begin() + current,
                     m_savedPaths.begin() + current + std::ptrdiff_t(before - m_shown.nodes.size()));
  m_edited = true;
  Refill(m_shown.nodes.empty() ? -1 : std::min(current, int(m_shown.nodes.size()) - 1));
}

void ClassificationWindow::ClearClicked() {
  if (forms::MessageBox(Form().Handle(), "清空全部分类后重新填写？", "分类设置", QuestionFlags) != win::IDOK) return;
  m_shown.nodes.clear();
  m_savedPaths.clear();
  m_edited = true;
  Refill(-1);
}

void ClassificationWindow::SaveClicked() {
  // Two siblings of one name (items added and left unnamed, or a tree stored
  // so) would key one record: refused, naming them; the edits stay.
  for (int i = 0; i < int(m_shown.nodes.size()); ++i)
    if (NodeOfTheSamePath(m_shown.nodes, i) >= 0) {
      forms::MessageBox(Form().Handle(),
                        "同级有两个“" + m_shown.nodes[std::size_t(i)].title + "”，请先修改其中一个的名称，没有保存",
                        "分类设置", ErrorFlags);
      return;
    }
  // Every item is numbered by its position as it is saved, as a load would
  // number it: items added since the window opened carry no 0.
  NumberTreeNodes(m_shown.nodes);
  for (std::size_t i = 0; i < m_shown.nodes.size() && i < m_shown.items.size(); ++i)
    m_tree->SetNodeValue(m_shown.items[i], std::to_string(m_shown.nodes[i].value));
  // Records keyed by a renamed path follow in the same save as the tree.
  const Outcome saved = m_saveHook ? m_saveHook(m_shown.nodes, ChangedPaths(), RemovedPaths())
                                   : SaveTreeToTable(m_tablePath, m_password, m_shown.nodes);
  if (saved) {
    RememberSavedPaths();
    m_edited = false;
    // A save kept with something left for the next start says so in its
    // text (store::KeptText), which 完成 alone would hide.
    forms::MessageBox(Form().Handle(), saved.message.empty() ? std::string("完成") : saved.message, "分类设置",
                      win::MB_ICONQUESTION);
  } else {
    forms::MessageBox(Form().Handle(), saved.message.empty() ? std::string("保存失败") : saved.message, "分类设置",
                      ErrorFlags);
  }
}

void OpenClassificationWindow(win::Hwnd owner, std::string_view tablePath, const PasswordEntry& password,
                              std::string_view title, TreeSaveHook saveHook) {
  ClassificationWindow window{std::string(tablePath), password, title, std::move(saveHook)};
  window.Form().ShowModal(owner);
}

}  // namespace yj::shell
