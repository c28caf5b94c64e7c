// The wage import window. See wage_import_window.h.
#include "payroll/windows/wage_import_window.h"

#include "payroll/wage_save.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "platform/forms/form.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"

namespace yj::payroll {

WageImportWindow::WageImportWindow(PayrollWindow& payroll)
    : shell::WindowFrame("工资导入窗", "工资导入", 260, 130, forms::FormStyle{}), m_payroll(payroll) {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {Label, "标签1", "导入年度：", 20, 20, 70, 20},
      {Edit, "年框", "", 96, 18, 140, 22, text::FieldKind::Year("年"), &m_year},
      {Label, "标签2", "导入月份：", 20, 52, 70, 20},
      {Edit, "月框", "", 96, 50, 140, 22, text::FieldKind::Month("月"), &m_month},
      {Button, "按钮1", "开始导入", 136, 88, 100, 28},
  });
  shell::OnButtonClick(Form(), "按钮1", [this] { Import(); });
}

WageImportWindow::~WageImportWindow() = default;

void WageImportWindow::Import() {
  // Another month of the set shown, whatever row the set list highlights.
  const std::string setName = m_payroll.ShownSetName();
  if (setName.empty()) {
    Say("请在帐套表中选择一个帐套");
    return;
  }
  const std::string year = m_year->Text(), month = m_month->Text();
  if (year.empty() || month.empty()) {
    Say("请填写导入年度和月份");
    return;
  }
  // A table that is there but does not read is said; a period without one
  // leaves the grid as it was, never empties it under the period shown.
  const Result<std::optional<StoredMonthWages>> stored = ReadMonthWages(m_payroll.Context(), setName, year, month);
  if (!stored) {
    Say(stored.error(), shell::ErrorIcon);
    return;
  }
  if (!stored->has_value()) {
    Say(year + "年" + month + "月没有帐套 " + setName + " 的工资表，工资表没有改变", shell::InformationIcon);
    return;
  }
  if (!m_payroll.MayDropWages(Handle())) return;
  m_payroll.ShowImportedWages(**stored);
}

void OpenWageImportWindow(PayrollWindow& payroll) {
  WageImportWindow window(payroll);
  window.Form().ShowModal(payroll.Handle());
}

}  // namespace yj::payroll
