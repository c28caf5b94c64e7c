// The wage import window. See wage_import_window.h.
#include "payroll/windows/wage_import_window.h"

#include "payroll/wage_save.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "platform/text/key_number.h"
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
  if (text::Trim(m_year->Text()).empty() || text::Trim(m_month->Text()).empty()) {
    Say("请填写导入年度和月份");
    return;
  }
  // The period through its boxes' rule: "2026." names no year, and is
  // refused with its box rather than looked up as typed.
  const text::KeyReading year = text::ReadYearKey(m_year->Text(), "导入年度");
  const text::KeyReading month = text::ReadMonthKey(m_month->Text(), "导入月份");
  if (!year || !month) {
    Say(!year ? year.error : month.error, shell::ErrorIcon);
    return;
  }
  // A table that is there but does not read is said; a period without one
  // leaves the grid as it was, never empties it under the period shown.
  const Result<std::optional<StoredMonthWages>> stored =
      ReadMonthWages(m_payroll.Context(), setName, int(year.value), int(month.value));
  if (!stored) {
    Say(stored.error(), shell::ErrorIcon);
    return;
  }
  if (!stored->has_value()) {
    Say(year.form + "年" + month.form + "月没有帐套 " + setName + " 的工资表，工资表没有改变", shell::InformationIcon);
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
