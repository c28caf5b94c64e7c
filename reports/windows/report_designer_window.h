// The report designer (报表编辑), accounting window type 9: the unit's list
// of reports, the design grid 会计设置表 of the chosen report, the report
// buttons 新建报表 / 删除报表 / 保存报表 / 打印 and the ten grid buttons (the
// print, cell and row/column menus, the formula editor, the table
// properties, rows, columns and 清空). Saving writes grf\<名称>.egd and then the cells into
// bbzt.edb's 数据; deleting asks first (取消 确认). Its controls: 会计设置表
// (the design grid), 标签1 (the status) and 表头框 on the form; drawn on the
// skin, the list 报表列表 and the report and grid buttons, found by caption.
// A design with edits not saved goes only after the question "尚未保存的修改
// 将会丢失，是否放弃修改？" (a click on another report, a table or grid file
// opened over it, the close); 否 keeps the design and its edits. A formula
// typed in the formula editor and not saved counts as such an edit: the
// editor belongs to the design it was opened on and closes with it.
// A design whose grid file does not read is shown empty, or with the cells
// bbzt.edb keeps for it; 保存报表 then asks before the damaged file is
// replaced, and keeps it aside. Beside the report shown the window declares
// what 保存报表 stores of it (uikit::RecordDeclaration::stored): 数据 of its
// bbzt.edb record, the grid's cells as written, read back by the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/grid/grid_model.h"
#include "platform/win/menu.h"
#include "platform/win/win_types.h"
#include "shell/books/accounting_context.h"
#include "shell/windows/window_frame.h"

namespace yj::grid {
class Grid;
}

namespace yj::reports {

class FormulaEditorWindow;
class TablePropertiesWindow;
class PrintSetupWindow;
class RangeWindow;

class ReportDesignerWindow : public shell::WindowFrame {
 public:
  explicit ReportDesignerWindow(shell::AccountingContext& context);
  ~ReportDesignerWindow();

  void FillReportList();
  void ReportChosen();   // loads the chosen report's design, asking first when the shown one has edits
  void NewClicked();     // the new-report window
  void SaveClicked();
  void DeleteClicked();
  // 打印 and 打印预览 print the report shown; over typed work not saved they
  // ask, naming it, and print the design loaded or saved (否: nothing).
  void PrintClicked();
  // Grid buttons 1..10: 打印 (the print menu), 单元格编辑, 行列编辑, 计算公式,
  // 总体设置, 添加行, 添加列, 删除行, 删除列, 清空.
  void GridButton(int n);
  // A double-click in the grid (or 计算公式): the formula editor on the
  // cursor cell, owned by this window until the design it shows is
  // replaced; without a cursor cell it says where to put the cursor.
  void OpenFormulaEditorAtCursor();
  // The open formula editor; nullptr when none is open.
  FormulaEditorWindow* Editor();
  // 总体设置: the 表格属性 dialog, loaded once with the designer.
  void TablePropertiesClicked();
  TablePropertiesWindow& TableProperties() { return *m_properties; }
  // 打印设置: the print-setup dialog as it was left; 打印预览 previews the
  // design through the grid's own preview.
  void PrintSetupClicked();
  void PrintPreviewClicked();
  PrintSetupWindow& PrintSetup() { return *m_printSetup; }
  // 选择 (modal, one use) and 表格颜色 (the 单元格颜色 window, loaded once).
  void RangeClicked();
  void CellColoursClicked();
  RangeWindow& CellColours() { return *m_cellColours; }
  // The pop-up menus of the grid buttons 单元格编辑 (单元格(&C)) and 行列编辑
  // (编辑(&E)), shown at the mouse (a modal question, so tests choose), and
  // one item's work. The check marks of 设置单元格类型 and 允许选择块 are the
  // window's, not saved.
  void PopUpMenu(bool cellMenu);
  // The grid button 打印's menu: 打印(&P), 打印预览, 打印到打印机
  // (设置打印表头 is defined hidden and disabled: it is not shown).
  void PopUpPrintMenu();
  win::HMENU BuildPrintMenu() const;
  // 打印(&P) [Ctrl+P]: the grid printed on the default printer (fit to the
  // page, black on white); Ctrl+G merges, Ctrl+A selects all.
  void PrintGridClicked();
  // 打印到打印机: a job on the printer control 打印机 (the default printer;
  // `pdfPath` sends the job to a PDF file instead), the grid printed onto it.
  void PrintToPrinterClicked(std::string_view pdfPath = {});
  // 文件 ▸ 打开数据库 (the item is hidden): a table file read into the grid,
  // its password asked in a masked box when it has one.
  void OpenDatabaseClicked();
  // 文件 ▸ 新建 [Ctrl+N], 打开 [Ctrl+O], 保存 [Ctrl+S] (hidden items): the
  // grid kept in a free table file of the user's choice. 新建 asks whether to
  // save first and clears the grid only when nothing is lost.
  void NewFileClicked();
  void OpenFileClicked();
  void SaveFileClicked();
  void RunMenuItem(int id);
  win::HMENU BuildCellMenu() const;
  win::HMENU BuildEditMenu() const;
  // 标签1: "行：r 列：c 宽：w" of the cursor cell.
  void ShowCellStatus();
  // A click on a title of the title row: the box 表头框 laid over that title
  // with its text; what is typed there becomes the column's title (bold,
  // centred) as it is typed. The box stays until the next title click moves
  // it; Esc, Tab and any change of the design it belongs to (another report,
  // a file, rows or columns added or removed) close it without writing.
  void HeaderClicked(int row, int column);
  // Chooses row `row` (from 1) of the report list as a click on it does.
  bool SelectReport(int row);
  // Whether the design shown differs from the design as loaded or saved
  // (its print settings aside).
  bool HasUnsavedEdits() const;

 private:
  // The right of 报表编辑 judged as a command runs (shell::MayRunNow).
  bool MayRun();
  void PlaceWindowControls();
  void WireEvents();
  struct Controls;
  void CreateDrawnControls();
  void Layout(int width, int height);
  // An empty 2 × 2 design, numbered, the status showing no cursor.
  void ShowEmptyDesign();
  void CloseTitleEditor();
  // Another design takes the grid (a report loaded, a file opened, the grid
  // emptied): the formula editor closes, and the side windows filled from
  // the design go, so nothing loaded from one design is written into
  // another.
  void DesignReplaced();
  // The cells bbzt.edb keeps for `name`, shown in place of a grid file that
  // does not read; false when it keeps none.
  bool ShowStoredCells(const std::string& name);
  bool EditorHoldsUnsavedFormula() const;
  // Rows or columns are about to move: the formula editor, which belongs to
  // the cell it was opened on, closes first, asking over a formula typed and
  // not saved; false (nothing may move) on 否.
  bool EditorClosedForReshape();
  void LoadChosenReport();
  // The design shown becomes the one the window holds as saved.
  void KeepShownDesign();
  grid::Grid* GridToPrint(grid::Grid& stored);
  // True when nothing is unsaved (the design, the formula editor's formula)
  // or the operator answered 是 to the question before they are dropped.
  bool MayDropDesign();
  std::string SelectedName() const;
  void DeclareShownDesign();
  // The save dialog with `filter` and the grid saved to the chosen file;
  // false when cancelled or the save failed.
  bool SaveGridAs(std::string_view filter);

  shell::AccountingContext& m_context;
  std::unique_ptr<Controls> m_controls;
  std::unique_ptr<FormulaEditorWindow> m_editor;
  std::unique_ptr<TablePropertiesWindow> m_properties;
  std::unique_ptr<PrintSetupWindow> m_printSetup;
  std::unique_ptr<RangeWindow> m_cellColours;
  int m_checkedType = 0;          // the type last set through the menu
  bool m_blockSelection = true;   // 允许选择块
  int m_titleColumn = -1;         // the column 表头框 writes to; -1 none
  // The report whose design the grid shows: 保存报表, 删除报表 and 打印 act on
  // it, never on a name found otherwise; "" while none is shown.
  std::string m_shownName;
  grid::GridContent m_keptDesign;  // the design as loaded or last saved
  // Counts the designs the grid has shown: the formula editor's 保存 writes
  // only into the design it was opened on.
  std::uint64_t m_designSerial = 0;
  // The shown report's grid file did not load: 保存报表 asks before it
  // replaces that file, and keeps it aside.
  bool m_designUnread = false;
};

void OpenReportDesignerWindow(win::Hwnd owner, shell::AccountingContext& context);

}  // namespace yj::reports
