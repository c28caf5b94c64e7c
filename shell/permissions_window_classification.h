// The classification window (330 x 424): edits a tree table (here the
// operator groups of ztfl.edb) as a tree and saves it back in one step. The
// edits stay in memory until 保存; 删除 and 清空重填 ask first. Item texts
// are given in an input box (double click on an item, or right after
// 添加下级).
#pragma once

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

class ClassificationWindow {
 public:
  ClassificationWindow(std::string tablePath, PasswordEntry password, std::string_view title);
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

  std::string m_tablePath;
  PasswordEntry m_password;
  std::unique_ptr<forms::Form> m_form;
  forms::TreeBox* m_tree = nullptr;
  TreeNodes m_nodes;
  std::vector<int> m_handles;  // tree box node of each of m_nodes
  ClassificationWindow* m_previous = nullptr;
};

// Runs the window modally, owned by `owner`; answers when it has closed.
void OpenClassificationWindow(win::Hwnd owner, std::string_view tablePath, const PasswordEntry& password,
                              std::string_view title);

}  // namespace yj::shell
