// The roster edit window (caption "花名册编辑"): one employee on the
// registration card. 新建 clears the card, 保存 adds the card as a new
// employee, 修改 stores it over the employee on the card, 删除 deletes that
// employee (asked first), 上一个/下一个 move the roster window's current row
// and show its record, 打印 previews the card, 窗口调整 sizes the window.
// Date cells get a date box, department cells the department tree, text
// cells with ready-made values a combo box, the photo cell a picture dialog.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "personnel/personnel_context.h"
#include "personnel/registration_card.h"
#include "personnel/window_sizes.h"
#include "platform/text/hook_list.h"
#include "platform/win/win_types.h"
#include "shell/windows/tree_table.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class DatePicker;
class ComboBox;
class TreeBox;
class Edit;
}  // namespace yj::forms
namespace yj::grid {
class Card;
}

namespace yj::personnel {

class WindowSizeWindow;

class RosterEditWindow : public shell::WindowFrame {
 public:
  explicit RosterEditWindow(PersonnelContext& context);
  ~RosterEditWindow();
  grid::Card& Card() { return *m_card; }
  const CardPositions& Positions() const { return m_positions; }
  // How the roster and the card name an employee they show: its 档案编号,
  // or its record number in the shown table for one stored without a
  // number; "" for none.
  static std::string EmployeeKey(const std::string& number, std::int64_t record);
  // The 档案编号 of the employee the card loaded ("" for a blank card).
  const std::string& RecordId() const { return m_loaded.number; }
  const LoadedRecord& Loaded() const { return m_loaded; }
  const std::string& DepartmentPath() const { return m_departmentPath; }

  // The commands.
  void NewCard();
  void SaveNew();
  void Modify();
  void Delete();
  void Previous();
  void Next();
  // 打印 previews the card shown. Over typed work not saved on an employee
  // the roster holds, it asks, naming him (uikit::MayPrintShownRecord), and
  // previews his card as the roster holds it now (否: nothing); a card not
  // stored yet previews as it stands.
  void Print();
  // The card 打印 previews: the card shown, or (after the question) `stored`
  // filled with the employee as stored; nullptr when nothing is printed.
  grid::Card* CardToPrint(grid::Card& stored);
  void SizeWindow();
  // Button commands 1..8 (新建 修改 删除 打印 保存 上一个 下一个 窗口调整).
  void Command(int n);
  // The form's menu 表格操作 (a right click on the card) at a screen point.
  void TableMenu(int screenX, int screenY);
  // Shows the record of the roster window's current row.
  void ShowRosterRecord();
  // Shows record `record` of the shown table (a blank card for 0); the card
  // then acts on it.
  void ShowRecord(std::int64_t record);
  // Typed values, a photo or a department the card holds and no save or
  // change has stored since the card was filled.
  bool HasUnsavedEdits() const;
  // True when nothing typed would be lost, or the operator chose to drop it
  // (uikit::DropEditsQuestion); false keeps the card as it stands.
  bool MayDropEdits();
  // Shows the roster's current row when the card may drop what it holds;
  // false (the card kept) otherwise.
  bool FollowRosterRow();
  // The card's values with 照片 and 部门.
  FieldTexts CardValues() const;
  // Sets a value cell's text as the overlay editors do.
  void SetCellValue(int row, int column, const std::string& text);
  // The card stored a typed text into a cell: a date cell's date form
  // becomes its date text.
  void CellStored(int row, int column);
  // Chooses a department for the current cell (the tree's pick).
  void PickDepartment(int nodeIndex);
  // The roster was shown anew (a query, a rewrite, a design saved): a blank
  // card that holds nothing typed is laid out again when the roster's
  // fields changed since (a card showing an employee follows the roster's
  // row instead).
  void RosterChanged();
  // The department window stored `renames`: the department the card holds
  // (picked, its employee's as loaded, and as last stored) and its cell
  // follow them, so 保存 and 修改 store the department as the tree names it
  // now. A rename is no typed work.
  void DepartmentsRenamed(const std::vector<shell::TreePathRename>& renames);

 private:
  void CreateDrawnControls(int width, int height);
  void PlaceEditors();
  void WireEditorEvents();
  void WireCardEvents();
  void ShowFirstData(const WindowSizeTexts& size);
  void LoadBlankCard();
  void HideEditors();
  // Hides the overlay editors and gives the keys back to the card.
  void ReturnToCard();
  void EditorStarted(int row, int column, int x, int y, int width, int height);
  void Layout(int width, int height);
  void ChoosePhoto(int row, int column);
  // A cell whose editor refused a key or a paste holds less than was typed:
  // 保存 and 修改 say so and store nothing until the cell is typed again.
  bool RefuseCutCells();
  // A text in a value cell whose field the roster no longer has (a design
  // saved while the card stood open): 保存 and 修改 name the cell and store
  // nothing, never the card without that text.
  bool RefuseValuesOutsideRoster();
  // A department picked on the card that 设置部门 has deleted since is no
  // department to store: 保存 and 修改 name it and store nothing, so the
  // operator picks one the tree has.
  bool RefuseDepartmentGone();
  // Declares the employee the card loaded as its record, and the field of
  // hmc.edb each cell that takes typing fills (uikit/shown_record.h): again
  // whenever the card is laid out, as the design and the roster's fields
  // may have changed.
  void DeclareShownEmployee();
  // What the card holds now counts as stored.
  void MarkStored() { m_storedValues = CardValues(); }
  // After a write of record `record` of the shown table: its row becomes the
  // roster's current row, and the card shows it as stored, so the card and
  // the employee its 修改 and 删除 act on are one, under any sort.
  void ShowWritten(std::int64_t record);

  struct Controls;
  PersonnelContext& m_context;
  std::unique_ptr<Controls> m_controls;
  std::unique_ptr<grid::Card> m_card;
  CardLayers m_layers;
  CardPositions m_positions;
  RosterFieldSet m_rosterFields;  // the roster's fields as the card was laid out
  // The input cells and the fields the record's declaration was made for.
  std::vector<std::string> m_declaredCells;
  RosterFieldSet m_declaredFields;
  forms::DatePicker* m_date = nullptr;
  forms::ComboBox* m_choice = nullptr;
  forms::TreeBox* m_tree = nullptr;
  forms::Edit* m_memo = nullptr;
  shell::TreeBoxItems m_departments;
  LoadedRecord m_loaded;
  FieldTexts m_storedValues;
  std::map<std::pair<int, int>, std::string> m_cutCells;  // cell -> the refusal said there
  std::string m_photoPath;
  std::string m_departmentPath;
  std::string m_loadedDepartment;  // the path of the employee as loaded
  int m_editRow = 0, m_editColumn = 0;
  bool m_filling = false;
  WindowSizeWindow* m_sizeWindow = nullptr;
  // This card's hook on the department window's renames, ended with it.
  HookHandle m_renamesFollowed;
};

}  // namespace yj::personnel
