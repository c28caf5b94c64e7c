// The tree box: nodes with texts, an optional picture index and a value
// text, addressed by node ids that stay valid until the node is removed.
//
// A node holds its text as the GBK bytes it was given, so NodeText gives
// back exactly what was set or typed, never a converted copy. The in-place
// editor of a node text follows the tree's field (`SetNodeField`; a one-line
// text when none is declared) through the one typed-text rule of the boxes
// and grid cells (edit::TypedTextValidator): a character without a GBK form
// is refused and named, a pasted tab or line break becomes a space, other
// control characters are dropped, typing stops at the width and a longer
// paste is cut there with the field's message, all said under the editor.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"
#include "platform/text/field_kind.h"

namespace yj::forms {

using TreeNode = int;  // 0 = none (also "the root" as a parent)

class TreeBox : public Control {
 public:
  // Adds a node as the last child of `parent` (0: a top node).
  TreeNode AddNode(TreeNode parent, std::string_view text, int image = -1);
  // Adds a node right after `sibling`, under the same parent.
  TreeNode InsertAfter(TreeNode sibling, std::string_view text, int image = -1);
  void RemoveNode(TreeNode node);
  void Clear();
  bool IsNode(TreeNode node) const;

  std::string NodeText(TreeNode node) const;
  void SetNodeText(TreeNode node, std::string_view text);
  std::string NodeValue(TreeNode node) const;
  void SetNodeValue(TreeNode node, std::string_view value);
  int NodeImage(TreeNode node) const;
  TreeNode Parent(TreeNode node) const;
  std::vector<TreeNode> Children(TreeNode node) const;  // 0: the top nodes
  // 1 for a top node.
  int Level(TreeNode node) const;
  // Node texts from the top down, joined by `separator`.
  std::string Path(TreeNode node, std::string_view separator = "\\") const;
  int NodeCount() const;

  TreeNode Selected() const;
  void Select(TreeNode node);
  void Expand(TreeNode node, bool expanded = true);
  bool IsExpanded(TreeNode node) const;
  void ExpandAll();

  // Starts in-place editing of the node's text (the node is selected
  // first). When the user ends it, OnNodeTextEdited reports the node; the
  // node then holds the text typed (Esc keeps the old one).
  void EditNodeText(TreeNode node);
  bool IsEditingNodeText() const;
  // The field a node text is edited as (the tree table's 标题 and its
  // width, say); a one-line text without a width until declared.
  void SetNodeField(const text::FieldKind& field);
  const text::FieldKind& NodeField() const { return m_field; }

  std::function<void(TreeNode node)> OnSelect;
  std::function<void(TreeNode node)> OnNodeDoubleClick;
  std::function<void(TreeNode node)> OnNodeTextEdited;
  // Enter pressed in the tree (the tree itself does not act on it).
  std::function<void()> OnEnter;

 protected:
  TreeBox(Form& form, std::string name);
  friend class Container;

 private:
  TreeNode m_editing = 0;
  text::FieldKind m_field = text::FieldKind::Text("", 0);
};

}  // namespace yj::forms
