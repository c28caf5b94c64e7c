// The auto-fill window. See auto_fill_window.h.
#include "payroll/windows/auto_fill_window.h"

#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {

AutoFillWindow::AutoFillWindow(PayrollWindow& payroll, int column)
    : shell::WindowFrame("自动填列数据窗", "自动填列数据", 300, 190, forms::FormStyle{}),
      m_payroll(payroll),
      m_item(WageItemOf(payroll.WageGrid(), column)),
      m_setName(payroll.ShownSetName()),
      m_yearText(payroll.ShownYear()),
      m_month(payroll.ShownMonth()),
      m_gridVersion(payroll.GridVersion()) {
  PlaceFormControls();
  WireEvents();
  ShowFirstData();
  // Another table in the payroll window: this window's item is not in it.
  // An amount typed here and not filled in is typed work of the payroll
  // window's table: its question before another table is loaded covers it,
  // and 否 keeps this window, its amount and the table.
  m_replacedWatch = m_payroll.WatchGridReplaced([this] { CloseItself(); });
  m_typedWorkWatch = m_payroll.WatchTypedWork([this] { return !m_amount->Text().empty(); });
  // The close box and Esc drop an amount typed and not filled in only when
  // the operator says so.
  Form().OnMayClose = [this] { return m_closingItself || m_amount->Text().empty() || uikit::MayDropEdits(Handle()); };
}

void AutoFillWindow::PlaceFormControls() {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(),
                       {
                           {GroupBox, "分组框1", "", 8, 8, 284, 174},
                           {Label, "标签4", "自动填列数据", 20, 20, 200, 20},
                           {Label, "标签1", "增减类型", 20, 52, 64, 20},
                           {DropDownList, "组合框1", "", 90, 50, 180, 22, {}, &m_mode},
                           {Label, "标签2", "项目名称", 20, 84, 64, 20},
                           {Edit, "编辑框1", "", 90, 82, 180, 22, {}, &m_itemBox, shell::EntryFlag::ReadOnly},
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

AutoFillWindow::~AutoFillWindow() { Form().OnMayClose = nullptr; }

// A close the window makes itself: its amount was filled in, or its table or
// item is gone (and it said so).
void AutoFillWindow::CloseItself() {
  m_closingItself = true;
  Form().Close();
}

void AutoFillWindow::ShowItem() { m_itemBox->SetText(m_item.title); }

int AutoFillWindow::Column() const { return WageItemColumn(m_payroll.WageGrid(), m_item); }

int AutoFillWindow::BoundColumn() {
  const bool sameTable = m_payroll.GridVersion() == m_gridVersion && m_payroll.ShownSetName() == m_setName &&
                         m_payroll.ShownYear() == m_yearText && m_payroll.ShownMonth() == m_month;
  const int column = sameTable ? Column() : -1;
  if (column >= 0) return column;
  Say(sameTable ? "工资表中已没有项目“" + m_item.title + "”，没有填列"
                : "工资表已不是" + m_setName + m_yearText + "年" + text::IntToText(m_month) + "月的工资表，没有填列“" +
                      m_item.title + "”。请重新自动填数");
  CloseItself();
  return -1;
}

void AutoFillWindow::Fill() {
  const int mode = m_mode->ListIndex();
  if (mode < 0) {
    Say("请选择增减类型，是增加还是减少");
    return;
  }
  const int column = BoundColumn();
  if (column < 0) return;
  if (mode == 3) {
    FillCommission(column);
    return;
  }
  grid::Grid& g = m_payroll.WageGrid();
  const std::string refused =
      FillWageColumn(g, column, static_cast<FillMode>(mode), m_amount->Text(), m_payroll.EarningCount());
  if (!refused.empty()) {
    Say(refused);
    return;
  }
  m_payroll.RefreshWageTotals();
  const int next = column + 1;
  if (next >= g.Columns() - 1) {
    CloseItself();
    return;
  }
  m_item = WageItemOf(g, next);
  if (g.CursorRow() >= 0) g.SetCursor(g.CursorRow(), next);
  ShowItem();
  m_amount->SetText("");
  m_amount->SetFocus();
}

void AutoFillWindow::FillCommission(int column) {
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
  // The item is looked for again after the question.
  column = BoundColumn();
  if (column < 0) return;
  const int year = WageYear(m_yearText);
  if (year == 0 || m_month == 0) {
    Say("请填写时间");
    return;
  }
  const MonthSalesList sales = ReadMonthSales(m_payroll.Context(), SalesMonthOf(year, m_month));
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
  WriteWageColumn(g, column, values, m_payroll.EarningCount());
  m_payroll.RefreshWageTotals();
  CloseItself();
}

// One at a time, owned by the payroll window so it stays in front of it (a
// click on the grid does not bury it); 自动填数 again brings the open one
// back.
void OpenAutoFillWindow(PayrollWindow& payroll, int column) {
  if (AutoFillWindow* open = AutoFillWindow::Current(); open && open->IsOpen() && &open->Payroll() == &payroll) {
    shell::BringWindowToFront(open->Handle());
    return;
  }
  auto window = std::make_shared<AutoFillWindow>(payroll, column);
  window->Form().Show(payroll.Handle());
  payroll.Own(window);
}

}  // namespace yj::payroll
