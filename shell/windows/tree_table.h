// A tree box and the tree nodes it shows (shell/books/tree_nodes.h): the
// window half of the tree routines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/tree_box.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/password_material.h"

namespace yj::shell {

// A tree box and the nodes it shows: items[i] is the box's item of nodes[i].
struct TreeBoxItems {
  TreeNodes nodes;
  std::vector<forms::TreeNode> items;
  // What the last FillTreeFromTable passed over: "rsbm.edb 有 N 行已损坏，
  // 未列出（请用数据修复）", for the window to say as a warning beside the
  // tree; "" when nothing was.
  std::string leftOut;

  int IndexOf(forms::TreeNode item) const;  // -1 when not one of them
  int CurrentIndex(const forms::TreeBox& box) const { return IndexOf(box.Selected()); }
};

// Replaces every item of the box with `shown.nodes` in display order, each
// nested under the nearest earlier node with a smaller level, its value the
// node's 项目数值, all expanded. False when the box refused an item.
bool ShowTreeNodes(forms::TreeBox& box, TreeBoxItems& shown);

// FillTreeFromTable: the tree table's nodes into the box (LoadTreeForBox,
// then ShowTreeNodes). A table without records, or one that does not open,
// leaves the box and `shown` as they were; answers whether it filled.
// `shown.leftOut` says the damaged records passed over, whether it filled or
// not (a table of damaged records alone fills nothing).
bool FillTreeFromTable(forms::TreeBox& box, TreeBoxItems& shown, std::string_view tablePath,
                       const PasswordEntry& databasePassword);

}  // namespace yj::shell
