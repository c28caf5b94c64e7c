// Tree tables and the tree model: the data half of the tree routines.
//
// A tree table (ztfl.edb, rsbm.edb, rssz.edb, gyfl.edb; fields in
// operator_tables.h) holds one TreeNodeRecord per node in display order
// (pre-order: a node, its descendants, then its next sibling). Record order
// is the structure: a node's parent is the nearest earlier node with a
// smaller 层次, so a node two levels deeper than the one before it still
// nests under that one. 标志 marks the position: 3 the first node, 0 the last,
// 2 every other (a lone node carries 3). After a load the values 项目数值 are
// the 1-based positions.
//
// The tree box takes all its items at once from a byte image (TreeFileEntry
// per node: the GBK text, a zero byte, then 图片索引, 选中图片, 项目数值, the
// position mark and 层次 as 4-byte little-endian signed integers; no header).
//
// The routines here work on a vector of nodes, the model behind a tree box;
// TreeBoxItems (shell/windows/tree_table.h) binds such a vector to the tree
// box that shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/status.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::store {
class ChangeSet;
class Table;
}  // namespace yj::store

namespace yj::shell {

struct TreeNodeRecord {
  std::string title;      // 标题
  int imageIndex = 0;     // 图片索引
  int selectedImage = 0;  // 选中图片
  int value = 0;          // 项目数值
  int mark = 0;           // 标志
  int level = 1;          // 层次
  bool operator==(const TreeNodeRecord&) const = default;
};

using TreeNodes = std::vector<TreeNodeRecord>;

// The position mark of node i (0-based) of n nodes: 3, 2 ... 2, 0; 3 for one.
int TreePositionMark(std::size_t index, std::size_t count);

// The nodes of a tree table in record order (records flagged deleted left
// out), as stored; nullopt when the table does not open. A damaged record
// is no node: it is passed over and said in `leftOut` ("rsbm.edb 有 N 行已
// 损坏，未列出（请用数据修复）"), "" when none was, for the window to say
// beside the tree.
std::optional<TreeNodes> ReadTreeTable(std::string_view path, const PasswordEntry& databasePassword,
                                       std::string& leftOut);
// The same for a caller that has no one to tell: the whole tree or none. A
// table holding a damaged record reads as none, as one that does not open.
std::optional<TreeNodes> ReadTreeTable(std::string_view path, const PasswordEntry& databasePassword);

// FillTreeFromTable's data half: the table's nodes with each value set to
// its 1-based position, and their image written to `imagePath` (the scratch
// file spk\spfl.dat of the program folder when empty); the damaged records
// passed over are said in `leftOut`, as by ReadTreeTable. A table without
// records gives an empty list and writes nothing: the tree box keeps what it
// shows.
std::optional<TreeNodes> LoadTreeForBox(std::string_view path, const PasswordEntry& databasePassword,
                                        std::string& leftOut, std::string_view imagePath = {});

// SaveTreeToTable's data half: replaces every record of the tree table with
// the nodes in order (标志 from the position, the other fields as given) as
// one step: the old records are flagged deleted and the new ones added in
// the table's one commit (the flagged records purged after it), so a
// failure leaves the old tree and says why ("保存失败：…", the disk's failure
// named). A table that holds a damaged record is refused ("ztfl.edb 有 N 行
// 已损坏，不能保存（请用数据修复）") and left as it stands: the deletion
// could take it. The image goes to `imagePath` (lsk\ggfl.dat of the
// program folder when empty).
Outcome SaveTreeToTable(std::string_view path, const PasswordEntry& databasePassword, const TreeNodes& nodes,
                        std::string_view imagePath = {});

// The tree written into a table already joined to a change set (a save of
// the tree together with records keyed by its paths): every record is
// flagged deleted and the nodes are added in order, so the table reads as
// the new tree once the change is kept and as the old one when it is rolled
// back. The caller purges the flagged records after the commit.
[[nodiscard]] bool ReplaceTreeRecords(store::Table& table, const TreeNodes& nodes);
// The tree table at `path` opened, joined to `change`, given the nodes
// (ReplaceTreeRecords) and closed: Ok when all went, else failed with the
// opening's or the table's own error (empty when the table gave none). The
// caller rolls `change` back on a failure and purges after the commit.
[[nodiscard]] Status ReplaceTreeInChange(store::ChangeSet& change, std::string_view path,
                                         const PasswordEntry& databasePassword, const TreeNodes& nodes);
// The image SaveTreeToTable leaves after a save, to `imagePath` (lsk\ggfl.dat
// of the program folder when empty).
void WriteSavedTreeImage(const TreeNodes& nodes, std::string_view imagePath = {});

// Why a tree table would refuse a node of `nodes`: the first title that is
// longer than 标题 (TreeTitleWidth bytes) or holds a control character,
// named with `caption` and the title ("分组“管理 员”：不能含有制表符",
// "可选内容“职职…”：最多 60 个字节"); "" when every title may be stored.
// A save asks it before anything is written, so the operator hears which
// node, never a bare failure, and no title reaches the table cut.
std::string TreeTitleRefusal(const TreeNodes& nodes, std::string_view caption);

// The byte image of the nodes (marks from the position) and back; a cut
// image gives nullopt.
std::string TreeFileImage(const TreeNodes& nodes);
std::optional<TreeNodes> ParseTreeFileImage(std::string_view image);

// Parent of each node (-1 for a top-level node): the nearest earlier node
// with a smaller level.
std::vector<int> TreeParents(const TreeNodes& nodes);
bool TreeNodeHasChildren(const TreeNodes& nodes, int index);
// The titles from the top-level ancestor down to the node, joined by "\";
// "" for index -1.
std::string GetTreeNodePath(const TreeNodes& nodes, int index);

// A node path that an edit of the tree changed: the node was renamed or
// lies under a renamed node.
struct TreePathRename {
  std::string from;
  std::string to;
  bool operator==(const TreePathRename&) const = default;
};

// Where a tree save leaves the node saved at `path`: the `to` of the rename
// whose `from` is `path`, taken once (a chain of renames within one save,
// gb → gc while gc → gd, moves each node once, never along the chain);
// `path` itself when no rename names it.
std::string FollowTreePath(const std::vector<TreePathRename>& renames, const std::string& path);

// Adds "新项目" as the last child of the current node's parent (at the top
// level after the last node when the current node is top-level or -1), and
// "新子项目" as the last child of the current node. Return the new node's
// index; `current` must be a node for AddChildTreeNode.
int AddSiblingTreeNode(TreeNodes& nodes, int current);
int AddChildTreeNode(TreeNodes& nodes, int current);
// Gives every node its 1-based position as 项目数值, the value a load gives.
void NumberTreeNodes(TreeNodes& nodes);
// Removes the node with all its descendants.
void RemoveTreeNode(TreeNodes& nodes, int index);

}  // namespace yj::shell
