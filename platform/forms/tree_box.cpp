// The tree box over QTreeWidget; node ids and the GBK texts live in the
// items' data.
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <optional>

#include "platform/forms/form.h"
#include "platform/forms/forms_internal.h"
#include "platform/forms/tree_box.h"

namespace yj::forms {

using detail::As;
using detail::Fire;
using detail::Q;

namespace {

// These are item data roles in column 0, placed above Qt::UserRole so none of them clashes with
// Qt's own roles. IdRole holds the node id that ItemOf searches for.
constexpr int IdRole = Qt::UserRole + 1;
// ValueRole keeps a converted copy of the value beside its GBK bytes. NodeValue reads only the GBK
// bytes.
constexpr int ValueRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;
constexpr int GbkRole = Qt::UserRole + 4;  // the node text's GBK bytes
constexpr int GbkValueRole = Qt::UserRole + 5;

// The bytes are copied unchanged, so Gbk gives back exactly what was stored. A role with no data
// reads as an empty string.
QByteArray Bytes(std::string_view gbk) { return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size())); }
std::string Gbk(const QVariant& bytes) {
  const QByteArray b = bytes.toByteArray();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Both forms are written together: raw GBK for NodeText and Path, and converted text for display.
// Writing only one would let the two disagree.
void SetItemText(QTreeWidgetItem* item, std::string_view text) {
  item->setData(0, GbkRole, Bytes(text));
  item->setText(0, Q(text));
}

// The in-place editor of a node text: a line editor under the field's
// typed-text rule; what it commits is read as the field reads it.
class NodeTextDelegate : public QStyledItemDelegate {
 public:
  // The field is read through the pointer each time an editor is made, so a later SetNodeField
  // applies to the next edit without a new delegate.
  NodeTextDelegate(QObject* parent, const text::FieldKind* field) : QStyledItemDelegate(parent), m_field(field) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return detail::MakeItemEditor(parent, *m_field, QStringLiteral("节点编辑框"));
  }
  // The editor starts from the stored GBK bytes, not the display text, so the field rule sees the
  // exact bytes.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    detail::SetItemEditorText(editor, Gbk(index.data(GbkRole)));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // Both roles are set from the same committed bytes, keeping them in step as SetItemText does.
    const std::optional<std::string> stored = detail::CommittedItemEditorText(editor, *m_field);
    if (!stored) return;  // said; the node keeps its text
    model->setData(index, Bytes(*stored), GbkRole);
    model->setData(index, Q(*stored), Qt::EditRole);
  }

 private:
  const text::FieldKind* m_field;
};

// This is a depth-first search in tree order that compares IdRole, so each lookup may visit every
// item. A null tree or an id ≤ 0 finds nothing, so 0 (none or the root) never matches an item.
QTreeWidgetItem* ItemOf(QTreeWidget* tree, TreeNode node) {
  if (!tree || node <= 0) return nullptr;
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> search = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
    if (item->data(0, IdRole).toInt() == node) return item;
    for (int i = 0; i < item->childCount(); ++i) {
      if (QTreeWidgetItem* found = search(item->child(i))) return found;
    }
    return nullptr;
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    if (QTreeWidgetItem* found = search(tree->topLevelItem(i))) return found;
  }
  return nullptr;
}

// A null item gives 0. For example, a cleared current item reports 0 through OnSelect, and a top
// node's Parent is 0.
TreeNode IdOf(const QTreeWidgetItem* item) { return item ? item->data(0, IdRole).toInt() : 0; }

// The counter is shared by every TreeBox and only grows, so an id is never reused after RemoveNode
// or Clear, and a stale id finds nothing.
int g_nextNode = 1;

// The new item has no owner yet: the caller must attach it to the tree or delete it.
QTreeWidgetItem* MakeItem(std::string_view text, int image) {
  auto* item = new QTreeWidgetItem;
  SetItemText(item, text);
  item->setData(0, IdRole, g_nextNode++);
  item->setData(0, ImageRole, image);
  return item;
}

}  // namespace

TreeBox::TreeBox(Form& form, std::string name) : Control(form, std::move(name), ControlKind::TreeBox) {
  auto* tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setItemDelegate(new NodeTextDelegate(tree, &m_field));
  GetImpl().widget = tree;
  // The connections use the guard as their context object, so Qt cuts them when the guard is
  // destroyed.
  QObject* guard = GetImpl().guard.get();
  QObject::connect(tree, &QTreeWidget::currentItemChanged, guard,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem*) { Fire(OnSelect, IdOf(current)); });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, guard,
                   [this](QTreeWidgetItem* item, int) { Fire(OnNodeDoubleClick, IdOf(item)); });
  // The end of an in-place edit begun by EditNodeText: the item is no longer
  // editable by the user's own keys or clicks, and its owner hears of it.
  QObject::connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, guard, [this](QWidget*) {
    // m_editing is cleared before the handler fires, so IsEditingNodeText is false inside
    // OnNodeTextEdited and an edit started there is not wiped. closeEditor also comes on Esc, so
    // the node is reported even when its text is kept.
    const TreeNode node = m_editing;
    m_editing = 0;
    auto* box = As<QTreeWidget>(*this);
    // The item is looked up again by id in case it went away during the edit. Dropping the
    // editable flag means only EditNodeText can start an edit.
    if (QTreeWidgetItem* item = ItemOf(box, node)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (node != 0) Fire(OnNodeTextEdited, node);
  });
}

// The item is made current and scrolled into view first. It is flagged editable before editItem,
// because Qt opens no editor on an item that is not editable. m_editing is set before the editor
// opens so closeEditor can report the node.
void TreeBox::EditNodeText(TreeNode node) {
  auto* tree = As<QTreeWidget>(*this);
  QTreeWidgetItem* item = ItemOf(tree, node);
  if (!item) return;
  tree->setCurrentItem(item);
  tree->scrollToItem(item);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  m_editing = node;
  tree->setFocus(Qt::OtherFocusReason);
  tree->editItem(item, 0);
}

bool TreeBox::IsEditingNodeText() const { return m_editing != 0; }

void TreeBox::SetNodeField(const text::FieldKind& field) { m_field = field; }

// An unknown parent still uses up an id. For example, with nodes 1 and 2, AddNode(99, …) returns 0
// and the next added node gets id 4.
TreeNode TreeBox::AddNode(TreeNode parent, std::string_view text, int image) {
  auto* tree = As<QTreeWidget>(*this);
  if (!tree) return 0;
  QTreeWidgetItem* item = MakeItem(text, image);
  if (parent == 0) {
    tree->addTopLevelItem(item);
  } else if (QTreeWidgetItem* p = ItemOf(tree, parent)) {
    p->addChild(item);
  } else {
    delete item;
    return 0;
  }
  return IdOf(item);
}

// The new item goes at the sibling's index + 1 in the same parent's list, or in the top-level
// list. An unknown sibling returns 0 before an id is used.
TreeNode TreeBox::InsertAfter(TreeNode sibling, std::string_view text, int image) {
  auto* tree = As<QTreeWidget>(*this);
  QTreeWidgetItem* s = ItemOf(tree, sibling);
  if (!s) return 0;
  QTreeWidgetItem* item = MakeItem(text, image);
  if (QTreeWidgetItem* p = s->parent()) {
    p->insertChild(p->indexOfChild(s) + 1, item);
  } else {
    tree->insertTopLevelItem(tree->indexOfTopLevelItem(s) + 1, item);
  }
  return IdOf(item);
}

// Deleting the item takes all its children with it. An unknown id deletes nullptr, which does
// nothing.
void TreeBox::RemoveNode(TreeNode node) { delete ItemOf(As<QTreeWidget>(*this), node); }

void TreeBox::Clear() {
  if (auto* tree = As<QTreeWidget>(*this)) tree->clear();
}

bool TreeBox::IsNode(TreeNode node) const { return ItemOf(As<QTreeWidget>(*this), node) != nullptr; }

// A missing node reads as "", the same as a node with empty text; IsNode tells the two apart.
std::string TreeBox::NodeText(TreeNode node) const {
  QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node);
  return item ? Gbk(item->data(0, GbkRole)) : std::string();
}

void TreeBox::SetNodeText(TreeNode node, std::string_view text) {
  if (QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node)) SetItemText(item, text);
}

std::string TreeBox::NodeValue(TreeNode node) const {
  QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node);
  return item ? Gbk(item->data(0, GbkValueRole)) : std::string();
}

void TreeBox::SetNodeValue(TreeNode node, std::string_view value) {
  if (QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node)) {
    item->setData(0, GbkValueRole, Bytes(value));
    item->setData(0, ValueRole, Q(value));
  }
}

// -1 means a missing node, and it is also what AddNode stores when no image is given.
int TreeBox::NodeImage(TreeNode node) const {
  QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node);
  return item ? item->data(0, ImageRole).toInt() : -1;
}

TreeNode TreeBox::Parent(TreeNode node) const {
  QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node);
  return item ? IdOf(item->parent()) : 0;
}

std::vector<TreeNode> TreeBox::Children(TreeNode node) const {
  std::vector<TreeNode> out;
  auto* tree = As<QTreeWidget>(*this);
  if (!tree) return out;
  if (node == 0) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out.push_back(IdOf(tree->topLevelItem(i)));
  } else if (QTreeWidgetItem* item = ItemOf(tree, node)) {
    for (int i = 0; i < item->childCount(); ++i) out.push_back(IdOf(item->child(i)));
  }
  return out;
}

// The count includes the node itself: a top node is 1, its child is 2, and a missing node is 0.
int TreeBox::Level(TreeNode node) const {
  QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node);
  int level = 0;
  for (; item; item = item->parent()) ++level;
  return level;
}

// The path is built upward by prepending each text. For top A, child B and grandchild C with "\\",
// it gives A\B\C.
std::string TreeBox::Path(TreeNode node, std::string_view separator) const {
  std::string path;
  for (QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node); item; item = item->parent()) {
    const std::string text = Gbk(item->data(0, GbkRole));
    path = path.empty() ? text : text + std::string(separator) + path;
  }
  return path;
}

// Every item at every depth is counted, whether expanded or not.
int TreeBox::NodeCount() const {
  auto* tree = As<QTreeWidget>(*this);
  if (!tree) return 0;
  int count = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) ++count;
  return count;
}

TreeNode TreeBox::Selected() const {
  auto* tree = As<QTreeWidget>(*this);
  return tree ? IdOf(tree->currentItem()) : 0;
}

// An unknown node or 0 clears the current item, which fires OnSelect with 0.
void TreeBox::Select(TreeNode node) {
  auto* tree = As<QTreeWidget>(*this);
  if (!tree) return;
  QTreeWidgetItem* item = ItemOf(tree, node);
  tree->setCurrentItem(item);
  if (item) tree->scrollToItem(item);
}

void TreeBox::Expand(TreeNode node, bool expanded) {
  if (QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node)) item->setExpanded(expanded);
}

bool TreeBox::IsExpanded(TreeNode node) const {
  QTreeWidgetItem* item = ItemOf(As<QTreeWidget>(*this), node);
  return item && item->isExpanded();
}

void TreeBox::ExpandAll() {
  if (auto* tree = As<QTreeWidget>(*this)) tree->expandAll();
}

}  // namespace yj::forms
