// The query window (caption "查询", 304 x 600): a text query (column and
// text, the text offered from the column's ready-made values), a date-range
// query and a department query over the roster, and 全部显示. A query
// copies its matches to lsk\lssj.edb, describes itself in the roster's
// query label and switches the roster window to the result.
#pragma once

#include <memory>

#include "personnel/personnel_context.h"
#include "personnel/roster_queries.h"
#include "shell/windows/tree_table.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ComboBox;
class DatePicker;
class TreeBox;
}  // namespace yj::forms

namespace yj::personnel {

class RosterQueryWindow : public shell::WindowFrame {
 public:
  explicit RosterQueryWindow(PersonnelContext& context);
  ~RosterQueryWindow();

  // Rereads the department tree and the roster's columns (after 设置部门
  // or 设置栏目 changed them while the window was open).
  void ReloadChoices();
  void ColumnChosen();
  void TextQuery();
  void DateQuery();
  void DepartmentQuery();
  void ShowAll();

  // The department tree's items (for tests and renders: the tree box itself
  // is 部门树型框 of the form).
  shell::TreeBoxItems& DepartmentItems() { return m_departments; }

 private:
  void Finish(const QueryResult& result);

  PersonnelContext& m_context;
  forms::ComboBox* m_textColumn = nullptr;
  forms::ComboBox* m_textValue = nullptr;
  forms::ComboBox* m_dateColumn = nullptr;
  forms::DatePicker* m_start = nullptr;
  forms::DatePicker* m_end = nullptr;
  forms::TreeBox* m_tree = nullptr;
  shell::TreeBoxItems m_departments;
};

}  // namespace yj::personnel
