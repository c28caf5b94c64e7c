// The wage import window. See wage_import_window.h.
#include "payroll/windows/wage_import_window.h"

#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "platform/forms/form.h"
#include "platform/forms/fields.h"
#include "platform/win/window.h"

namespace yj::payroll {

WageImportWindow::WageImportWindow(PayrollWindow& payroll)
    : shell::WindowFrame("工资导入窗", "工资导入", 260, 130, forms::FormStyle{}), m_payroll(payroll) {
  forms::Form& f = Form();
  f.AddLabel("标签1", "导入年度：", 20, 20, 70, 20);
  m_year = &forms::SetField(f.AddEdit("年框", "", 96, 18, 140, 22), text::FieldKind::Year("年"));
  f.AddLabel("标签2", "导入月份：", 20, 52, 70, 20);
  m_month = &forms::SetField(f.AddEdit("月框", "", 96, 50, 140, 22), text::FieldKind::Month("月"));
  forms::Button& go = f.AddButton("按钮1", "开始导入", 136, 88, 100, 28);
  go.OnClick = [this] { Import(); };
}

WageImportWindow::~WageImportWindow() = default;

void WageImportWindow::Import() { m_payroll.LoadWageTable(m_year->Text(), m_month->Text()); }

void OpenWageImportWindow(PayrollWindow& payroll) {
  WageImportWindow window(payroll);
  window.Form().ShowModal(payroll.Handle());
}

}  // namespace yj::payroll
