// The classification window (330 x 424): edits a tree table (here the
// operator groups of ztfl.edb) as a tree and saves it back in one step. The
// edits stay in memory until 保存; 关闭, Esc and the window's close button
// close it, asking "尚未保存的修改将会丢失，是否放弃修改？" first while it
// holds edits not saved (否 keeps it open with them); 删除 and 清空重填 ask
// first. Item texts are given in an input box (double click on an item, or
// right after 添加同级 and 添加下级 with an item current; 添加同级 with none
// adds a top-level item and leaves it alone); an empty name is refused, and
// so is a name a sibling bears ("同级已有“gb”，请换一个名称"): a node's path
// is the key of the records kept under it, so no two nodes may share one.
// 保存 refuses a tree where two siblings still share a name (items added and
// left unnamed), naming it, and keeps the edits.
//
// A window given a save hook saves through it in place of SaveTreeToTable,
// with the node paths the edits changed and the saved paths no node carries
// any more (removed), so records keyed by those paths follow the tree in the
// same change (the operator groups of pswd.edb); when the hook fails, its
// refusal is said and the edits stay in the window, not saved. Tests reach the tree box by name:
// 分类设置框.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/session/password_material.h"
#include "shell/windows/single_window.h"
#include "shell/windows/tree_table.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class TreeBox;
}  // namespace yj::forms

namespace yj::shell {

// Saves the tree (its nodes numbered by position) and carries the changed
// node paths and the removed ones elsewhere, all or nothing; a failure is
// said and nothing is kept.
using TreeSaveHook = std::function<Outcome(const TreeNodes& nodes, const std::vector<TreePathRename>& renames,
                                           const std::vector<std::string>& removed)>;

class ClassificationWindow : public WindowFrame, public CurrentWindow<ClassificationWindow> {
 public:
  ClassificationWindow(std::string tablePath, PasswordEntry password, std::string_view title,
                       TreeSaveHook saveHook = {});
  ~ClassificationWindow();
  ClassificationWindow(const ClassificationWindow&) = delete;
  ClassificationWindow& operator=(const ClassificationWindow&) = delete;

  const TreeNodes& Nodes() const { return m_shown.nodes; }

  // Handlers.
  void SiblingClicked();
  void ChildClicked();
  void DeleteClicked();
  void ClearClicked();
  void SaveClicked();
  void RenameCurrent();

 private:
  void PlaceFormControls(std::string_view heading);
  void WireEvents();
  int CurrentIndex() const;  // into the nodes, -1 none
  void Refill(int selectIndex);
  // Shows the node just added at `added` (made current and named when
  // `edit`); a refused item is taken out again and `refusal` is said.
  void ShowAdded(int added, bool edit, std::string_view refusal);
  // The paths of saved nodes that differ now from the paths they were saved
  // under; RememberSavedPaths takes the current paths as saved.
  std::vector<TreePathRename> ChangedPaths() const;
  // The paths saved last that no node of the tree carries now.
  std::vector<std::string> RemovedPaths() const;
  void RememberSavedPaths();

  std::string m_tablePath;
  PasswordEntry m_password;
  forms::TreeBox* m_tree = nullptr;
  TreeBoxItems m_shown;  // the nodes being edited and their tree box items
  TreeSaveHook m_saveHook;
  // Per node of m_shown.nodes: its path as last saved; none for a new node.
  std::vector<std::optional<std::string>> m_savedPaths;
  std::vector<std::string> m_lastSaved;  // every node's path as last saved
  bool m_edited = false;                 // edits not saved yet
};

// Runs the window modally, owned by `owner`; answers when it has closed.
void OpenClassificationWindow(win::Hwnd owner, std::string_view tablePath, const PasswordEntry& password,
                              std::string_view title, TreeSaveHook saveHook = {});

}  // namespace yj::shell
