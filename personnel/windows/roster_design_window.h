// The column design window (title "人事栏目设计"): the fixed fields for
// reference, the table-style columns in a grid (栏目名称, 栏目类型 文本型 or
// 日期型, 栏目长度), the clause-style items in a list, and 保存, which checks
// the design, asks before dropping fields that hold data, rebuilds the
// roster keeping its data and refreshes the roster window. A design changed
// and not saved is asked about at the close (否 keeps the window).
#pragma once

#include <memory>
#include <string>

#include "personnel/personnel_context.h"
#include "personnel/personnel_tables.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class TableControl;
class ListBox;
class Edit;
class ComboBox;
}  // namespace yj::forms

namespace yj::personnel {

class RosterDesignWindow : public shell::WindowFrame {
 public:
  explicit RosterDesignWindow(PersonnelContext& context);
  ~RosterDesignWindow();

  void AddRow();
  void DeleteRow();
  void AddClause();
  void ModifyClause();
  void DeleteClause();
  void Save();
  // The design as the grid and the list hold it.
  RosterDesign Design() const;
  // The grid or the list holds a design 保存 has not stored.
  bool HasUnsavedEdits() const { return Design() != m_storedDesign; }
  // A grid cell was edited: the duplicate check.
  void CellEdited(int row, int column);

 private:
  bool NameUsed(const std::string& name, int exceptRow, bool clausesToo, int exceptClause = -1) const;

  PersonnelContext& m_context;
  forms::TableControl* m_grid = nullptr;
  forms::ListBox* m_clauses = nullptr;
  forms::Edit* m_clauseText = nullptr;
  forms::ComboBox* m_type = nullptr;
  RosterDesign m_storedDesign;  // the design as read at the opening or stored by the last 保存
  std::string m_previousName;
  bool m_checking = false;
};

}  // namespace yj::personnel
