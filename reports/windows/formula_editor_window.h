// The cell-formula editor: a plain form, not modal, owned by the designer. It
// opens the designer grid's cursor cell as a kind and a table
// (formula_editing.h) and keeps that cell, which its caption names
// ("计算公式（第2行第3列）"): 保存 writes the saved text back into it, wherever
// the designer's cursor has gone since, and never into another cell. Opening
// it again from the designer, or its arrow buttons walking the designer's
// cells, load the new cursor cell; over a formula changed and not saved they
// first ask "尚未保存的修改将会丢失，是否放弃修改？", and 否 keeps the formula
// and its cell. The same question comes before its close box or a change of
// kind drops a formula typed and not saved.
// The editor belongs to the design and the cell it was opened on: its 保存
// refuses once the designer shows another design (the designer closes it
// then), once rows or columns of the design moved or were cut since the
// cell was read (the designer's row and column commands close it first,
// asking over a formula not saved; the counts of 表格属性 move them too),
// and refuses a cell whose text changed since the editor read or wrote it
// (text typed into it in the designer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/formula_editing.h"
#include "shell/books/accounting_context.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
class ComboBox;
class ListBox;
class Button;
}  // namespace yj::forms
namespace yj::grid {
class Grid;
class GridModel;
}  // namespace yj::grid

namespace yj::reports {

// Its controls: 报表属性框 (the kind), 编辑框1 (fixed text), 表2 (the
// table), 明细框, 查询框, 列表框1 (found accounts), 按钮2 插入行 and 按钮3
// 删除行.
class FormulaEditorWindow : public shell::WindowFrame {
 public:
  // `designShown` answers which design the designer shows (a number that
  // changes whenever another design takes its grid).
  FormulaEditorWindow(const shell::AccountingContext& context, grid::GridModel& designer,
                      std::function<std::uint64_t()> designShown = {});
  ~FormulaEditorWindow();

  // Reads the designer's cursor cell into the editor.
  void LoadFromDesigner();
  // The kind list's choice (1..4): shows its editor.
  void ShowKind(int kind);
  // A kind chosen in the list by the operator: over a table typed and not
  // saved it asks first, and 否 keeps the kind and the table.
  void KindChosen();
  EditorFormula Current() const;
  // Whether the formula shown differs from the one loaded or last saved.
  bool HasUnsavedEdits() const;
  // True when nothing is unsaved or the operator answered 是 to the question.
  bool MayDropEdits();
  void SaveClicked();
  void InsertRowClicked();
  void DeleteRowClicked();
  void PickFromDesignerClicked();
  void ClearCellClicked();
  void MoveClicked(CursorStep step);
  void SearchChanged();
  void AccountChosen();
  // A new text in 一级科目 of the table's row (typed or chosen from the
  // cell's list): the direction flag of that account.
  void AccountTyped(int row);
  // 明细框 over the 明细科目 cell of the table's cursor row (when its 一级科目
  // is set), listing that account's details; choosing one fills the cell.
  void TableCursorMoved();
  void DetailChosen();
  // Runs after an arrow button moved the designer's cursor (the designer
  // shows the new cell in its status).
  std::function<void()> OnDesignerCursorMoved;

 private:
  void PlaceWindowControls();
  void WireEvents();
  // Whether the table of the kind shown holds what the operator typed: it
  // differs from the table as loaded or saved and from an empty one.
  bool TableHoldsTypedWork() const;
  std::vector<std::vector<std::string>> TableRows() const;

  const shell::AccountingContext& m_context;
  grid::GridModel& m_designer;
  std::function<std::uint64_t()> m_designShown;
  std::uint64_t m_loadedDesign = 0;                   // the design the loaded cell belongs to
  std::uint64_t m_loadedShape = 0;                    // the designer's ShapeChanges() when the cell was read
  std::string m_cellText;                             // the loaded cell's text as read or last written
  std::vector<std::vector<std::string>> m_emptyRows;  // the table of the kind shown, as ShowKind made it
  forms::ComboBox* m_kind = nullptr;
  forms::Edit* m_fixed = nullptr;
  forms::Edit* m_search = nullptr;
  forms::ListBox* m_found = nullptr;
  forms::ComboBox* m_details = nullptr;
  grid::Grid* m_table = nullptr;
  forms::Button* m_rowButtons[2] = {};  // 插入行, 删除行
  int m_shownKind = 2;
  int m_loadedRow = -1, m_loadedColumn = -1;
  EditorFormula m_kept;  // the formula as loaded or last saved
  std::vector<shell::AccountTableRow> m_foundRows;
};

}  // namespace yj::reports
