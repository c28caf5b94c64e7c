// The classification window (330 x 424): edits a tree table (here the
// operator groups of ztfl.edb) as a tree and saves it back in one step. The
// edits stay in memory until 保存; 删除 and 清空重填 ask first. Item texts
// are given in an input box (double click on an item, or right after
// 添加下级).
//
// A window given a rename hook tells it, before the tree is saved, which
// node paths the edits changed, so records keyed by those paths can follow;
// when the hook refuses, nothing is saved.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/password_material.h"
#include "shell/tree_table.h"

namespace yj::forms {
class Form;
class TreeBox;
}  // namespace yj::forms

namespace yj::shell {

// Carries changed node paths elsewhere; a failure stops the save.
using TreeRenameHook = std::function<Outcome(const std::vector<TreePathRename>&)>;

class ClassificationWindow {
 public:
  ClassificationWindow(std::string tablePath, PasswordEntry password, std::string_view title,
                       TreeRenameHook renameHook = {});
  ~ClassificationWindow();
  ClassificationWindow(const ClassificationWindow&) = delete;
  ClassificationWindow& operator=(const ClassificationWindow&) = delete;

  static ClassificationWindow* Current();
  forms::Form& Form() { return *m_form; }
  forms::TreeBox& Tree() { return *m_tree; }
  const TreeNodes& Nodes() const { return m_nodes; }

  // Handlers.
  void SiblingClicked();
  void ChildClicked();
  void DeleteClicked();
  void ClearClicked();
  void SaveClicked();
  void RenameCurrent();

 private:
  int CurrentIndex() const;  // into m_nodes, -1 none
  void Refill(int selectIndex);
  // The paths of loaded nodes that differ now from the paths they had.
  std::vector<TreePathRename> ChangedPaths() const;
  void TakeCurrentPathsAsOriginal();

  std::string m_tablePath;
  PasswordEntry m_password;
  std::unique_ptr<forms::Form> m_form;
  forms::TreeBox* m_tree = nullptr;
  TreeNodes m_nodes;
  std::vector<int> m_handles;  // tree box node of each of m_nodes
  TreeRenameHook m_renameHook;
  std::vector<std::string> m_originalPaths;  // paths as saved
  std::vector<int> m_origins;  // per node of m_nodes: index into m_originalPaths, -1 for a new node
  ClassificationWindow* m_previous = nullptr;
};

// Runs the window modally, owned by `owner`; answers when it has closed.
void OpenClassificationWindow(win::Hwnd owner, std::string_view tablePath, const PasswordEntry& password,
                              std::string_view title, TreeRenameHook renameHook = {});

}  // namespace yj::shell
