// A tree box filled from tree nodes.
#include "shell/windows/tree_table.h"

namespace yj::shell {

// A zero item, which ShowTreeNodes stores for a refused node, never matches, so a refused node is
// never found.
int TreeBoxItems::IndexOf(forms::TreeNode item) const {
  if (item == 0) return -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == item) return static_cast<int>(i);
  }
  return -1;
}

bool ShowTreeNodes(forms::TreeBox& box, TreeBoxItems& shown) {
  box.Clear();
  shown.items.clear();
  const std::vector<int> parents = TreeParents(shown.nodes);
  bool all = true;
  for (std::size_t i = 0; i < shown.nodes.size(); ++i) {
    const int parent = parents[i];
    // The parent comes earlier in display order, so its item is already in items; a root is added
    // under item 0.
    const forms::TreeNode under = parent < 0 ? 0 : shown.items[static_cast<std::size_t>(parent)];
    // An item under a refused parent is refused as well.
    const forms::TreeNode item = parent >= 0 && under == 0 ? 0 : box.AddNode(under, shown.nodes[i].title);
    if (item == 0) {
      all = false;
    } else {
      box.SetNodeValue(item, std::to_string(shown.nodes[i].value));
    }
    // A zero is pushed for a refused node as well, keeping items[i] aligned with nodes[i].
    shown.items.push_back(item);
  }
  box.ExpandAll();
  return all;
}

bool FillTreeFromTable(forms::TreeBox& box, TreeBoxItems& shown, std::string_view tablePath,
                       const PasswordEntry& databasePassword) {
  std::optional<TreeNodes> nodes = LoadTreeForBox(tablePath, databasePassword, shown.leftOut);
  // Returning before the assignment leaves shown.nodes, shown.items and the box untouched, while
  // leftOut has already been written by the load.
  if (!nodes || nodes->empty()) return false;
  shown.nodes = std::move(*nodes);
  ShowTreeNodes(box, shown);
  return true;
}

}  // namespace yj::shell
