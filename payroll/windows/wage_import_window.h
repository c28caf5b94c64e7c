// The wage import window ("工资导入"): shows the stored wage table of another
// year and month of the current set in the payroll window's grid. Modal;
// it writes nothing. A period with no stored table says so
// ("2025年11月没有帐套 管理人员 的工资表，工资表没有改变") and leaves the grid
// as it was; so does an empty year or month ("请填写导入年度和月份"), or one
// its box's rule refuses ("导入年度：必须是 1900 到 9999 之间的整数": "2026."
// is no year, never looked up as typed). Typed
// wages the import would replace are dropped only on 是 to the common
// question.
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
