// Tree tables, their byte image and the tree model operations.
#include "shell/books/tree_nodes.h"

#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/field_kind.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/operator_tables.h"

namespace yj::shell {

namespace {

// Writes the value low byte first as its 32-bit two's-complement pattern: 258 gives 02 01 00 00,
// and -1 gives FF FF FF FF.
void PutInt(std::string& out, int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// Reads 4 bytes from `at` with no bounds check, so the caller must make sure they exist. The
// unsigned char cast keeps a byte of 0x80 or more from sign-extending into the upper bits.
int GetInt(std::string_view bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int>(bits);
}

// One past the last descendant of node `index`.
std::size_t SubtreeEnd(const TreeNodes& nodes, std::size_t index) {
  // Counts forward while the nodes are deeper than node `index`. For levels 1,2,3,2,1 and index 0
  // this gives 4. `index` must be in range.
  std::size_t end = index + 1;
  while (end < nodes.size() && nodes[end].level > nodes[index].level) ++end;
  return end;
}

// The scratch image files are rewritten from scratch; their folder is made
// when missing.
void WriteImage(const std::string& path, const std::string& image) {
  // The folder is made first so the write finds somewhere to land.
  fs::CreateFolder(fs::ParentFolder(path));
  fs::WriteFile(path, image);
}

// The nodes as records in order, 标志 from the position.
bool AddTreeRecords(store::Table& table, const TreeNodes& nodes) {
  // The mark is computed from the position and n.mark is ignored. The loop stops at the first
  // record that fails, leaving the ones already added for the caller to discard.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TreeNodeRecord& n = nodes[i];
    if (!table.AddRecord({n.title, n.imageIndex, n.selectedImage, n.value, TreePositionMark(i, nodes.size()), n.level}))
      return false;
  }
  return true;
}

TreeNodeRecord NewNode(std::string title, int level) {
  // The other fields stay 0 (image, selected image, value, mark).
  TreeNodeRecord node;
  node.title = std::move(title);
  node.level = level;
  return node;
}

}  // namespace

int TreePositionMark(std::size_t index, std::size_t count) {
  // Index 0 is tested first, so a lone node (count 1) gets 3 rather than 0. For 3 nodes the marks
  // are 3, 2, 0.
  if (index == 0) return 3;
  return index + 1 == count ? 0 : 2;
}

std::optional<TreeNodes> ReadTreeTable(std::string_view path, const PasswordEntry& databasePassword,
                                       std::string& leftOut) {
  // Cleared before anything else, so a table that does not open leaves it empty too.
  leftOut.clear();
  BookTable opened = OpenBookTable(path, databasePassword);
  if (!opened) return std::nullopt;
  store::Table& table = opened.table();
  TreeNodes nodes;
  const store::LiveScanned scanned = table.ScanLiveCounted([&](const store::RecordView& r) {
    TreeNodeRecord node;
    node.title = r.Text("标题");
    node.imageIndex = static_cast<int>(r.Int("图片索引"));
    node.selectedImage = static_cast<int>(r.Int("选中图片"));
    node.value = static_cast<int>(r.Int("项目数值"));
    // The mark is kept as stored here. LoadTreeForBox recomputes it.
    node.mark = static_cast<int>(r.Int("标志"));
    node.level = static_cast<int>(r.Int("层次"));
    nodes.push_back(std::move(node));
    return true;
  });
  if (!scanned) return std::nullopt;  // a tree read in part is no tree
  // Adds text only when damagedRecords is above 0.
  NoteDamagedRecords(leftOut, path, scanned.damagedRecords, "未列出");
  return nodes;
}

std::optional<TreeNodes> ReadTreeTable(std::string_view path, const PasswordEntry& databasePassword) {
  std::string leftOut;
  auto nodes = ReadTreeTable(path, databasePassword, leftOut);
  // Any damaged record reported turns the whole read into nullopt.
  if (!leftOut.empty()) return std::nullopt;
  return nodes;
}

std::optional<TreeNodes> LoadTreeForBox(std::string_view path, const PasswordEntry& databasePassword,
                                        std::string& leftOut, std::string_view imagePath) {
  auto nodes = ReadTreeTable(path, databasePassword, leftOut);
  if (!nodes || nodes->empty()) return nodes;
  // The marks are recomputed so the returned nodes agree with the image about to be written.
  for (std::size_t i = 0; i < nodes->size(); ++i) {
    (*nodes)[i].mark = TreePositionMark(i, nodes->size());
  }
  // The image is built before the renumbering below, so it carries the stored 项目数值. Only the
  // returned nodes carry the 1-based positions.
  const std::string image = TreeFileImage(*nodes);
  WriteImage(imagePath.empty() ? fs::InProgramFolder("spk\\spfl.dat") : std::string(imagePath), image);
  for (std::size_t i = 0; i < nodes->size(); ++i) (*nodes)[i].value = static_cast<int>(i + 1);
  return nodes;
}

void NumberTreeNodes(TreeNodes& nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].value = static_cast<int>(i + 1);
}

Outcome SaveTreeToTable(std::string_view path, const PasswordEntry& databasePassword, const TreeNodes& nodes,
                        std::string_view imagePath) {
  // A failure says why, the disk's failure named ("保存失败：写入表文件失败（磁盘读写错误）…").
  const auto failed = [](const std::string& why) {
    // When the store gave no reason, the text is just "保存失败".
    return Outcome::Failure(why.empty() ? std::string("保存失败") : "保存失败：" + why, ErrorIcon);
  };
  {
    // This block ends the table's life before the purge reopens the same file.
    BookTable opened = OpenBookTable(path, databasePassword);
    if (!opened) return failed(opened.error());
    store::Table& table = *opened;
    // The old nodes go by a deletion by condition, and a damaged record may
    // be one: a table holding one is left as it stands.
    const store::LiveScanned scanned = table.ScanLiveCounted([](const store::RecordView&) { return true; });
    if (!scanned) return failed(UnreadTableText(table));
    if (scanned.damagedRecords > 0) return DamagedRecordsRefusal(path, scanned.damagedRecords, "不能保存");
    // The old nodes flagged and the new ones added reach the disk in the
    // table's one commit: a failure leaves the old tree, and nothing held
    // for a later close to store.
    if (!ReplaceTreeRecords(table, nodes)) {
      const std::string why = table.LastError();
      // Drops the flagged deletions and any records already added, so nothing half-written is
      // stored.
      table.DiscardChanges();
      return failed(why);
    }
    // The close is where the commit reaches the disk, so its failure fails the save.
    if (!table.Close()) return failed(table.LastError());
  }
  // Tidying only: should the purge fail, the flagged nodes stay, and
  // readers pass over flagged records.
  if (BookTable opened = OpenBookTable(path, databasePassword)) (void)opened->Purge();
  // The image is written only after the table save has succeeded.
  WriteSavedTreeImage(nodes, imagePath);
  return Outcome::Success();
}

bool ReplaceTreeRecords(store::Table& table, const TreeNodes& nodes) {
  // The && means nothing is added when the deletion fails.
  return table.DeleteWhere([](const store::RecordView&) { return true; }) && AddTreeRecords(table, nodes);
}

Status ReplaceTreeInChange(store::ChangeSet& change, std::string_view path, const PasswordEntry& databasePassword,
                           const TreeNodes& nodes) {
  BookTable opened = OpenBookTable(path, databasePassword);
  if (!opened) return Status::Failed(opened.error());
  // The table is enlisted before it is written, so the deletion and the additions fall under the
  // change set. A failed enlist skips the writing.
  bool written = change.Enlist(*opened) && ReplaceTreeRecords(*opened, nodes);
  // The change set's error is preferred; the table's own error is used only when the change set
  // gave none.
  std::string error = written ? std::string() : change.LastError().empty() ? opened->LastError() : change.LastError();
  // The closing is where the records reach the disk: its failure is said too.
  if (!opened->Close() && written) {
    written = false;
    error = opened->LastError();
  }
  return written ? Status::Ok() : Status::Failed(error);
}

std::string TreeTitleRefusal(const TreeNodes& nodes, std::string_view caption) {
  for (const TreeNodeRecord& node : nodes) {
    // The title as a message can show it: its control characters as blanks.
    const std::string shown = std::string(caption) + "“" + text::CleanPastedText(node.title) + "”";
    // The first title whose reading fails ends the loop, and that reading's error is the answer.
    const text::FieldReading read =
        text::ReadField(text::FieldKind::Text(shown, static_cast<int>(TreeTitleWidth)), node.title);
    if (!read.ok) return read.error;
  }
  return {};
}

void WriteSavedTreeImage(const TreeNodes& nodes, std::string_view imagePath) {
  WriteImage(imagePath.empty() ? fs::JoinPath(ScratchFolderPath(), "ggfl.dat") : std::string(imagePath),
             TreeFileImage(nodes));
}

std::string TreeFileImage(const TreeNodes& nodes) {
  std::string image;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TreeNodeRecord& n = nodes[i];
    // Each entry takes the title's bytes plus 21: a title "ab" takes 2 + 1 + 20 = 23 bytes.
    image += n.title;
    image.push_back('\0');
    PutInt(image, n.imageIndex);
    PutInt(image, n.selectedImage);
    PutInt(image, n.value);
    PutInt(image, TreePositionMark(i, nodes.size()));
    PutInt(image, n.level);
  }
  return image;
}

std::optional<TreeNodes> ParseTreeFileImage(std::string_view image) {
  TreeNodes nodes;
  std::size_t at = 0;
  while (at < image.size()) {
    const std::size_t zero = image.find('\0', at);
    // Every title must be followed by a zero and at least 20 more bytes, otherwise the image
    // counts as cut. An empty image gives an empty list, not nullopt.
    if (zero == std::string_view::npos || image.size() - (zero + 1) < 20) return std::nullopt;
    TreeNodeRecord node;
    node.title = std::string(image.substr(at, zero - at));
    node.imageIndex = GetInt(image, zero + 1);
    node.selectedImage = GetInt(image, zero + 5);
    node.value = GetInt(image, zero + 9);
    node.mark = GetInt(image, zero + 13);
    node.level = GetInt(image, zero + 17);
    nodes.push_back(std::move(node));
    // Skips the zero byte and the five integers.
    at = zero + 21;
  }
  return nodes;
}

std::vector<int> TreeParents(const TreeNodes& nodes) {
  std::vector<int> parents(nodes.size(), -1);
  std::vector<int> open;  // the chain of possible parents, levels increasing
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    while (!open.empty() && nodes[static_cast<std::size_t>(open.back())].level >= nodes[i].level) open.pop_back();
    parents[i] = open.empty() ? -1 : open.back();
    open.push_back(static_cast<int>(i));
  }
  return parents;
}

bool TreeNodeHasChildren(const TreeNodes& nodes, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) return false;
  // A node has children exactly when its subtree reaches past the next position.
  return SubtreeEnd(nodes, static_cast<std::size_t>(index)) > static_cast<std::size_t>(index) + 1;
}

std::string GetTreeNodePath(const TreeNodes& nodes, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) return {};
  // The parents are recomputed for the whole tree on every call. For titles A(1), B(2), C(3),
  // index 2 gives "A\B\C".
  const std::vector<int> parents = TreeParents(nodes);
  std::string path = nodes[static_cast<std::size_t>(index)].title;
  for (int p = parents[static_cast<std::size_t>(index)]; p >= 0; p = parents[static_cast<std::size_t>(p)]) {
    path = nodes[static_cast<std::size_t>(p)].title + "\\" + path;
  }
  return path;
}

std::string FollowTreePath(const std::vector<TreePathRename>& renames, const std::string& path) {
  // Only the first rename whose `from` matches is applied; renames are never chained.
  for (const TreePathRename& rename : renames)
    if (rename.from == path) return rename.to;
  return path;
}

int AddSiblingTreeNode(TreeNodes& nodes, int current) {
  if (current < 0 || static_cast<std::size_t>(current) >= nodes.size()) {
    // An index out of range appends a top-level node at the end.
    nodes.push_back(NewNode("新项目", 1));
    return static_cast<int>(nodes.size() - 1);
  }
  const int parent = TreeParents(nodes)[static_cast<std::size_t>(current)];
  const int level = nodes[static_cast<std::size_t>(current)].level;
  // For levels 1,2,2,1 and current 1, the parent is 0 and SubtreeEnd(0) is 3, so a level-2 node
  // goes in at index 3.
  const std::size_t at = parent < 0 ? nodes.size() : SubtreeEnd(nodes, static_cast<std::size_t>(parent));
  nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at), NewNode("新项目", level));
  return static_cast<int>(at);
}

int AddChildTreeNode(TreeNodes& nodes, int current) {
  // There is no range check; `current` must be a valid index. For levels 1,2,1 and current 0, the
  // child goes in at 2 with level 2.
  const auto index = static_cast<std::size_t>(current);
  const std::size_t at = SubtreeEnd(nodes, index);
  nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at), NewNode("新子项目", nodes[index].level + 1));
  return static_cast<int>(at);
}

void RemoveTreeNode(TreeNodes& nodes, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) return;
  const auto from = static_cast<std::size_t>(index);
  // Erases the range from the node to its subtree end, so every descendant goes with it.
  nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(from),
              nodes.begin() + static_cast<std::ptrdiff_t>(SubtreeEnd(nodes, from)));
}

}  // namespace yj::shell
