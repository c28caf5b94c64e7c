// The optional-items window. See optional_items_window.h.
#include "personnel/windows/optional_items_window.h"

#include "personnel/optional_items.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_rebuild.h"
#include "personnel/roster_records.h"
#include "personnel/windows/personnel_right.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/win/desktop.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/session/program_identity.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {

OptionalItemsWindow::OptionalItemsWindow(PersonnelContext& context)
    : shell::WindowFrame("人事可选窗", "人事可选项目设置", 360, 480, forms::FormStyle{}), m_context(context) {
  PlaceFormControls();
  WireEvents();
  ShowFirstData();
  m_kept = m_items.nodes;
  Form().OnMayClose = [this] { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); };
}

void OptionalItemsWindow::PlaceFormControls() {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {Label, "标签2", "  人事可选项目设置", 16, 8, 240, 24},
      {TreeBox, "树型框1", "", 16, 36, 230, 400, {}, &m_tree},
      {Button, "按钮1", "+(&S)", 260, 36, 84, 28},
      {Button, "按钮3", "-(&D)", 260, 72, 84, 28},
      {Button, "按钮4", "删除", 260, 108, 84, 28},
      {Button, "按钮5", "刷新", 260, 144, 84, 28},
      {Button, "按钮2", "保存", 260, 180, 84, 28},
      {Label, "透明标签1", "“+(S)”表示快捷键Alt+S", 16, 444, 330, 24},
  });
}

void OptionalItemsWindow::WireEvents() {
  forms::Form& f = Form();
  shell::OnButtonClick(f, "按钮1", [this] { AddValue(); });
  shell::OnButtonClick(f, "按钮3", [this] { RemoveValue(); });
  shell::OnButtonClick(f, "按钮4", [this] { RemoveColumn(); });
  shell::OnButtonClick(f, "按钮5", [this] { RefreshColumns(); });
  shell::OnButtonClick(f, "按钮2", [this] { Save(); });
  f.OnKeyDown = [this](int key) {
    if (key != win::VK_F1) return false;
    ShowHelp();
    return true;
  };
}

// The stored items of the optional columns.
void OptionalItemsWindow::ShowFirstData() {
  const std::string catalogue = fs::JoinPath(m_context.personnelFolder, OptionalItemTableName);
  m_design = CatalogueFromDesign(DesignColumnsText(ReadRosterDesign(m_context.personnelFolder)));
  std::string leftOut;
  auto stored = shell::ReadTreeTable(catalogue, m_context.databasePassword, leftOut);
  // A catalogue of damaged records alone is not new: seeding it would be
  // refused (the rewrite cannot carry them), and the tree says them below.
  if (stored && stored->empty() && leftOut.empty()) {
    // First use: one column node per designed column.
    const shell::Outcome saved = shell::SaveTreeToTable(catalogue, m_context.databasePassword, m_design,
                                                        fs::JoinPath(fs::JoinPath(m_context.programFolder, shell::ScratchFolderName), "ggfl.dat"));
    if (!saved) Say(saved.message, shell::Icon::Error);
  }
  shell::FillTreeFromTable(*m_tree, m_items, catalogue, m_context.databasePassword);
  if (!m_items.leftOut.empty()) Say(m_items.leftOut, shell::WarningIcon);
}

OptionalItemsWindow::~OptionalItemsWindow() { Form().OnMayClose = nullptr; }

bool OptionalItemsWindow::HasUnsavedEdits() const { return m_items.nodes != m_kept; }

// F1: the manual, opened as the main window's help opens it.
void OptionalItemsWindow::ShowHelp() {
  const std::string manual = shell::ManualPath();
  const fs::Look look = fs::FileExists(manual);
  if (look.Failed()) {  // it may be there: no download is advised
    Say("说明书无法打开：" + look.Why(), shell::Icon::Error);
    return;
  }
  if (look.NotThere()) {
    forms::MessageBox(Handle(), "说明书不存在，需要下载", "");
    return;
  }
  if (!win::OpenWithDesktopViewer(manual)) Say("说明书无法打开", shell::Icon::Information);
}

void OptionalItemsWindow::Show(int select) {
  shell::ShowTreeNodes(*m_tree, m_items);
  if (select >= 0 && select < static_cast<int>(m_items.items.size())) m_tree->Select(m_items.items[std::size_t(select)]);
}

void OptionalItemsWindow::AddValue() {
  const int current = m_items.CurrentIndex(*m_tree);
  int added = 0;
  if (current < 0) {
    added = shell::AddSiblingTreeNode(m_items.nodes, -1);
  } else {
    const std::vector<int> parents = shell::TreeParents(m_items.nodes);
    const int column = parents[std::size_t(current)] < 0 ? current : parents[std::size_t(current)];
    added = shell::AddChildTreeNode(m_items.nodes, column);
  }
  m_items.nodes[std::size_t(added)].title = "新项目";
  const std::string column = ColumnOf(added);
  // A value holding the separator is refused and asked again with what was
  // typed, until it is taken or the question is cancelled.
  std::string offered = "新项目";
  for (;;) {
    // The value is a node of rssz.edb, an item of vedi.ini and a value of
    // the roster's field alike: typed and pasted as the narrower of 标题 and
    // that field takes it (a longer paste is refused whole and the box says
    // so, naming the field's width), so the files keep the same whole value
    // and the card stores it whole.
    const forms::InputResult answer = forms::InputBox(Handle(), "填写可选内容", "人事可选项目设置", offered,
                                                      OptionalValueField(column, ColumnWidth(column)));
    if (!answer.ok || answer.text.empty()) break;
    if (const std::string refused = OptionalValueRefusal(answer.text); !refused.empty()) {
      Say(refused);
      offered = answer.text;
      continue;
    }
    m_items.nodes[std::size_t(added)].title = answer.text;
    break;
  }
  Show(added);
}

std::string OptionalItemsWindow::ColumnOf(int index) const {
  const std::vector<int> parents = shell::TreeParents(m_items.nodes);
  if (index < 0 || index >= static_cast<int>(parents.size())) return {};
  const int column = parents[std::size_t(index)] < 0 ? index : parents[std::size_t(index)];
  return m_items.nodes[std::size_t(column)].title;
}

std::uint32_t OptionalItemsWindow::ColumnWidth(const std::string& column) const {
  return column.empty() ? 0 : RosterTextWidth(m_context.Tables(), column);
}

void OptionalItemsWindow::RemoveValue() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0 || shell::TreeParents(m_items.nodes)[std::size_t(current)] < 0) return;
  shell::RemoveTreeNode(m_items.nodes, current);
  Show(-1);
}

void OptionalItemsWindow::RemoveColumn() {
  const int current = m_items.CurrentIndex(*m_tree);
  if (current < 0) {
    Say("请选择删除对象");
    return;
  }
  if (shell::TreeParents(m_items.nodes)[std::size_t(current)] >= 0) {
    Say("请选择一级分类");
    return;
  }
  shell::RemoveTreeNode(m_items.nodes, current);
  Show(-1);
}

void OptionalItemsWindow::RefreshColumns() {
  for (const auto& name : MissingCatalogueColumns(m_items.nodes, m_design)) {
    shell::TreeNodeRecord node;
    node.title = name;
    node.level = 1;
    m_items.nodes.push_back(node);
  }
  Show(-1);
}

void OptionalItemsWindow::Save() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  // A value stored before the separator was refused is said, not split; one
  // wider than the field it fills (stored before, or the field narrowed
  // since) is said, not cut.
  const std::vector<int> parents = shell::TreeParents(m_items.nodes);
  for (std::size_t i = 0; i < m_items.nodes.size(); ++i) {
    if (parents[i] < 0) continue;
    const std::string& value = m_items.nodes[i].title;
    if (const std::string refused = OptionalValueRefusal(value); !refused.empty()) return Say(refused + "：" + value);
    const std::string column = ColumnOf(int(i));
    if (const std::string refused = OptionalValueWidthRefusal(column, ColumnWidth(column), value); !refused.empty())
      return Say("“" + value + "”：" + refused, shell::Icon::Error);
  }
  const shell::Outcome saved = SaveOptionalItemCatalogue(
      fs::JoinPath(m_context.personnelFolder, OptionalItemTableName), m_context.personnelIniPath,
      m_context.databasePassword, m_items.nodes,
      fs::JoinPath(fs::JoinPath(m_context.programFolder, shell::ScratchFolderName), "ggfl.dat"));
  if (saved.ok) m_kept = m_items.nodes;
  Say(saved.message, saved.ok ? shell::Icon::None : shell::Icon::Error);
}

}  // namespace yj::personnel
