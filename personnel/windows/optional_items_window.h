// The optional-items window (title "  人事可选项目设置"): the catalogue of
// ready-made values rssz.edb as a two-level tree (columns, their values);
// + adds a value (its text asked, as wide as the roster field it fills),
// - removes a value, 删除 removes a column
// with its values, 刷新 adds the designed columns the catalogue lacks,
// 保存 stores the tree and publishes section 人事可选. F1 opens the manual.
// The close (its close box, or its owner's close) asks the common question
// while the tree differs from the catalogue as read or last saved; 否 keeps
// the window and the tree as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "personnel/personnel_context.h"
#include "shell/windows/tree_table.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class TreeBox;
}  // namespace yj::forms

namespace yj::personnel {

class OptionalItemsWindow : public shell::WindowFrame {
 public:
  explicit OptionalItemsWindow(PersonnelContext& context);
  ~OptionalItemsWindow();
  shell::TreeBoxItems& Items() { return m_items; }

  void AddValue();
  void RemoveValue();
  void RemoveColumn();
  void RefreshColumns();
  void Save();
  void ShowHelp();
  // The tree differs from the catalogue as read or last saved.
  bool HasUnsavedEdits() const;

 private:
  void PlaceFormControls();
  void WireEvents();
  void ShowFirstData();
  void Show(int select);
  // The roster column node `index` belongs to (itself for a column node).
  std::string ColumnOf(int index) const;
  // The width in bytes of that column's text field in hmc.edb (0: none).
  std::uint32_t ColumnWidth(const std::string& column) const;
  PersonnelContext& m_context;
  forms::TreeBox* m_tree = nullptr;
  shell::TreeBoxItems m_items;
  shell::TreeNodes m_design;  // the current column design, one node per column
  shell::TreeNodes m_kept;    // the nodes as read or last saved
};

}  // namespace yj::personnel
