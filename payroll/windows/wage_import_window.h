// The wage import window ("工资导入"): shows the stored wage table of another
// year and month of the current set in the payroll window's grid. Modal;
// it writes nothing.
#pragma once

#include <memory>

#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class Edit;
}  // namespace yj::forms

namespace yj::payroll {

class PayrollWindow;

class WageImportWindow : public shell::WindowFrame {
 public:
  explicit WageImportWindow(PayrollWindow& payroll);
  ~WageImportWindow();
  void Import();  // 开始导入

 private:
  PayrollWindow& m_payroll;
  forms::Edit* m_year = nullptr;
  forms::Edit* m_month = nullptr;
};

}  // namespace yj::payroll
