// The auto-fill window ("自动填列数据"): fills one item column of the payroll
// window's grid for every employee (the same amount, plus or minus an
// amount, or each employee's sales commission) and moves on to the next
// column; it closes after the last item column or a commission fill.
#pragma once

#include <memory>

#include "payroll/commission.h"
#include "platform/win/win_types.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ComboBox;
class Edit;
}  // namespace yj::forms

namespace yj::payroll {

class PayrollWindow;

class AutoFillWindow : public shell::WindowFrame {
 public:
  AutoFillWindow(PayrollWindow& payroll, int column);
  ~AutoFillWindow();
  int Column() const { return m_column; }
  void Fill();  // 输入

 private:
  void PlaceFormControls();
  void WireEvents();
  void ShowFirstData();
  void FillCommission();
  void ShowItem();
  PayrollWindow& m_payroll;
  int m_column;
  forms::ComboBox* m_mode = nullptr;
  forms::Edit* m_item = nullptr;
  forms::Edit* m_amount = nullptr;
};

}  // namespace yj::payroll
