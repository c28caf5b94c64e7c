// The accounting-units window (caption "设置核算单位", 710 x 600): the units of
// hsdw.edb in a grid, one row per unit in record order, with 新建, 保存, 修改
// and 删除 over the data routines of accounting_units.h, and 打印 (the print
// preview of the grid, titled "核算单位汇总表"). 修改 and 删除 act on the
// unit the boxes were filled from (the grid's cursor stands on its row, on
// no unit after 新建); 删除 asks, naming it, before it deletes; the unit
// logged in can be neither recoded nor deleted. 保存, 修改 and 删除 ask, as
// they run, whether the operator still holds the right the window opened
// with (MayRunNow), and write nothing when he does not. The
// window wears the main window's picture. Tests reach the grid by name:
// Form().Get<forms::TableControl>("核算单位表格") (row 1 the header, units
// from row 2).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/books/accounting_units.h"
#include "shell/session/login_context.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::shell {

// Runs the window modally (owned by `owner`, or none) for an operator who
// holds the administrator's permission; otherwise says "你没有操作权限".
void OpenUnitsWindow(win::Hwnd owner, const LoginContext& context);

class UnitsWindow : public WindowFrame, public CurrentWindow<UnitsWindow> {
 public:
  explicit UnitsWindow(const LoginContext& context);
  ~UnitsWindow();
  UnitsWindow(const UnitsWindow&) = delete;
  UnitsWindow& operator=(const UnitsWindow&) = delete;

  // Handlers.
  void RowChosen();
  void NewClicked();
  void SaveClicked();
  void ModifyClicked();
  void DeleteClicked();
  void PrintClicked();

  // For tests.
  UnitInput Input();                 // the edit boxes
  void SetInput(const UnitInput& input);
  // The centre of drawn button `caption` in client pixels; (-1, -1) when none.
  std::pair<int, int> ButtonCentre(const std::string& caption) const;

  struct Controls;

 private:
  void Reload();
  int CurrentUnit() const;  // index into m_units, -1 none
  int ShownUnit() const;    // the unit of m_shownRow, -1 none
  void PutBackCursor();
  void DeclareShownUnit();
  // Whether the boxes differ from what the window last put in them (a unit
  // shown, emptied by 新建, or stored by 保存 or 修改).
  bool HasUnsavedEdits();
  // True when nothing typed would be lost, or the operator says 是 to the
  // one question about dropping it.
  bool MayDropEdits();
  // Whether the operator still holds the right of 核算单位设置 (said when not).
  bool MayRun();

  const LoginContext& m_context;
  std::unique_ptr<Controls> m_controls;
  std::vector<AccountingUnit> m_units;
  UnitInput m_shown;         // what the boxes held when the window last filled them
  int m_shownRow = -1;       // the grid row whose unit the boxes were filled from, -1 none
  bool m_returning = false;  // the cursor is being put back: no question, no fill
};

}  // namespace yj::shell
