// The auto-fill window. See auto_fill_window.h.
#include "payroll/windows/auto_fill_window.h"

#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"

namespace yj::payroll {

AutoFillWindow::AutoFillWindow(PayrollWindow& payroll, int column)
    : shell::WindowFrame("自动填列数据窗", "", 300, 190, forms::FormStyle{}), m_payroll(payroll), m_column(column) {
  PlaceFormControls();
  WireEvents();
  ShowFirstData();
}

void AutoFillWindow::PlaceFormControls() {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {GroupBox, "分组框1", "", 8, 8, 284, 174},
      {Label, "标签4", "自动填列数据", 20, 20, 200, 20},
      {Label, "标签1", "增减类型", 20, 52, 64, 20},
      {DropDownList, "组合框1", "", 90, 50, 180, 22, {}, &m_mode},
      {Label, "标签2", "项目名称", 20, 84, 64, 20},
      {Edit, "编辑框1", "", 90, 82, 180, 22, {}, &m_item, shell::EntryFlag::ReadOnly},
      {Label, "标签3", "金额", 20, 116, 64, 20},
      {Edit, "金额编辑框", "", 90, 114, 180, 22, text::FieldKind::Amount("金额"), &m_amount},
      {Button, "按钮1", "输入", 190, 146, 80, 26},
  });
}

void AutoFillWindow::WireEvents() {
  shell::OnButtonClick(Form(), "按钮1", [this] { Fill(); });
  m_mode->OnSelect = [this] { m_amount->SetEnabled(m_mode->ListIndex() != 3); };
}

// The ways to fill (计算提成 where commissions are kept), the column's item
// and the amount box ready for typing.
void AutoFillWindow::ShowFirstData() {
  for (const char* m : {"全额填列", "同步增加", "同步减少"}) m_mode->AddItem(m);
  if (m_payroll.Context().commissionEnabled) m_mode->AddItem("计算提成");
  ShowItem();
  m_amount->SetFocus();
}

AutoFillWindow::~AutoFillWindow() = default;

void AutoFillWindow::ShowItem() {
  grid::Grid& g = m_payroll.WageGrid();
  m_item->SetText(m_column == g.Columns() - 1 ? g.CellText(0, m_column) : g.CellText(1, m_column));
}

void AutoFillWindow::Fill() {
  const int mode = m_mode->ListIndex();
  if (mode < 0) {
    Say("请选择增减类型，是增加还是减少");
    return;
  }
  if (mode == 3) {
    FillCommission();
    return;
  }
  grid::Grid& g = m_payroll.WageGrid();
  const std::string refused =
      FillWageColumn(g, m_column, static_cast<FillMode>(mode), m_amount->Text(), m_payroll.EarningCount());
  if (!refused.empty()) {
    Say(refused);
    return;
  }
  ++m_column;
  m_payroll.RefreshWageTotals();
  if (m_column >= g.Columns() - 1) {
    Form().Close();
    return;
  }
  if (g.CursorRow() >= 0) g.SetCursor(g.CursorRow(), m_column);
  ShowItem();
  m_amount->SetText("");
  m_amount->SetFocus();
}

void AutoFillWindow::FillCommission() {
  if (uikit::ShowSkinMessageBox(Handle(), "本栏目将填列计算提成数据，栏中原有数据将全部替换，继续操作吗？", 1) !=
      uikit::MsgBoxOk)
    return;
  const StoredCommission commission = ReadCommissionSettings(m_payroll.Context());
  if (!commission) {
    Say(commission.error(), shell::Icon::Error);
    return;
  }
  if (!commission->Enabled()) {
    uikit::ShowSkinMessageBox(Handle(), "提成已经关闭，如果需要，请从提成设置中打开", 0, "提示", 32);
    return;
  }
  const int year = WageYear(m_payroll.YearText());
  if (year == 0 || m_payroll.SelectedMonth() == 0) {
    Say("请填写时间");
    return;
  }
  const MonthSalesList sales = ReadMonthSales(m_payroll.Context(), SalesMonthOf(year, m_payroll.SelectedMonth()));
  if (!sales) {
    Say(sales.error(), shell::Icon::Error);
    return;
  }
  if (sales->missing) return;  // no sales table for that year: nothing to fill
  grid::Grid& g = m_payroll.WageGrid();
  std::vector<std::string> values;
  for (const std::string& name : WageGridEmployees(g)) {
    const auto it = sales->sales.find(name);
    values.push_back(CommissionText(*commission, it == sales->sales.end() ? MonthSales{} : it->second));
  }
  WriteWageColumn(g, m_column, values, m_payroll.EarningCount());
  m_payroll.RefreshWageTotals();
  Form().Close();
}

void OpenAutoFillWindow(PayrollWindow& payroll, int column) {
  auto window = std::make_shared<AutoFillWindow>(payroll, column);
  window->Form().Show();
  payroll.Own(window);
}

}  // namespace yj::payroll
