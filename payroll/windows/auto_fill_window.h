// The auto-fill window ("自动填列数据"): fills one item column of the payroll
// window's grid for every employee (the same amount, plus or minus an
// amount, or each employee's sales commission) and moves on to the next
// column; it closes after the last item column or a commission fill.
//
// It acts on the item it names (项目名称) in the table it was opened for:
// it keeps the item's name, the set, year and month the payroll window
// showed and the grid's version, never a bare column number. When the
// payroll window loads another table it closes, after the payroll window's
// question when an amount is typed here (否 keeps both as they are); a fill
// that finds the set, year or month changed, or the item gone, is refused
// with its message and the window closes, filling nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "payroll/commission.h"
#include "payroll/wage_grid.h"
#include "platform/text/hook_list.h"
#include "platform/win/win_types.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ComboBox;
class Edit;
}  // namespace yj::forms

namespace yj::payroll {

class PayrollWindow;

class AutoFillWindow : public shell::WindowFrame, public shell::CurrentWindow<AutoFillWindow> {
 public:
  AutoFillWindow(PayrollWindow& payroll, int column);
  ~AutoFillWindow();
  AutoFillWindow(const AutoFillWindow&) = delete;
  AutoFillWindow& operator=(const AutoFillWindow&) = delete;
  // The column of the item named, in the grid as it is now; -1 when the
  // grid no longer holds it.
  int Column() const;
  void Fill();  // 输入
  // The payroll window it fills.
  const PayrollWindow& Payroll() const { return m_payroll; }

 private:
  void PlaceFormControls();
  void WireEvents();
  void ShowFirstData();
  // The column to fill, or -1 after saying why the fill is refused (the
  // window then closes).
  int BoundColumn();
  void FillCommission(int column);
  void ShowItem();
  void CloseItself();
  PayrollWindow& m_payroll;
  bool m_closingItself = false;
  WageItemName m_item;
  // What the payroll window showed when this window took the item.
  std::string m_setName, m_yearText;
  int m_month = 0;
  std::uint64_t m_gridVersion = 0;
  // Its hooks on the payroll window's grid, ended with it.
  HookHandle m_replacedWatch;
  HookHandle m_typedWorkWatch;
  forms::ComboBox* m_mode = nullptr;
  forms::Edit* m_itemBox = nullptr;
  forms::Edit* m_amount = nullptr;
};

}  // namespace yj::payroll
