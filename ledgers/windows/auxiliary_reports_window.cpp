// The auxiliary reports window. See auxiliary_reports_window.h.
#include "ledgers/windows/auxiliary_reports_window.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "accounts/account_tables.h"
#include "accounts/chart_check.h"
#include "ledgers/current_accounts.h"
#include "ledgers/posting_tables.h"
#include "ledgers/windows/period_boxes.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/books/number_box.h"
#include "shell/windows/control_table.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/print_settings_table_window.h"
#include "uikit/shown_record.h"

namespace yj::ledgers {

namespace {

forms::FormStyle SizableStyle() {
  forms::FormStyle style;
  style.border = forms::BorderStyle::Sizable;
  style.maximizeBox = true;
  return style;
}

constexpr const char* TrialHeadings[] = {"资产科目", "借方金额", "贷方金额", "余额", "",
                                         "负债权益科目", "借方金额", "贷方金额", "余额"};
constexpr const char* CurrentHeadings[] = {"总账科目", "明细科目", "往来余额"};

}  // namespace

struct AuxiliaryReportsWindow::Controls {
  forms::Edit* year = nullptr;
  forms::Edit* month = nullptr;
  forms::Edit* day = nullptr;  // shown for the date; the reports read the year and month
  forms::TabFrame* pages = nullptr;
  forms::Label* trialTitle = nullptr;
  forms::TableControl* trial = nullptr;
  forms::Label* currentTitle = nullptr;
  forms::TableControl* current = nullptr;
  forms::ComboBox* combo = nullptr;       // 组合框3
  forms::ListBox* accountList = nullptr;  // 导航列表框1
  forms::ListBox* statistics = nullptr;   // 导航列表框
  std::vector<std::string> comboSides, listSides, statisticsSides;
};

AuxiliaryReportsWindow::AuxiliaryReportsWindow(const LedgerContext& context)
    : WindowFrame("辅助报表", "辅助报表", 980, 640, SizableStyle()),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  // The period, shared by both pages, at the top right: year, month, day;
  // the two pages under it.
  const int left = f.Width() - 248;
  using enum shell::EntryKind;
  constexpr shell::EntryFlag Clear = shell::EntryFlag::Transparent;
  shell::PlaceControls(f, {
      {Edit, "往来年", TodayYearText(), left + 8, 12, 52, 24, text::FieldKind::Year("年"), &c.year},
      {Label, "透明标签1", "年", left + 64, 14, 18, 22, {}, {}, Clear},
      {Edit, "往来月", TodayMonthText(), left + 86, 12, 32, 24, text::FieldKind::Month("月"), &c.month},
      {Label, "透明标签2", "月", left + 122, 14, 18, 22, {}, {}, Clear},
      {Edit, "往来日", text::IntToText(TodayDay()), left + 144, 12, 32, 24, text::FieldKind::Day("日"), &c.day},
      {Label, "透明标签3", "日", left + 180, 14, 18, 22, {}, {}, Clear},
      {TabFrame, "报表选择夹", "", 8, 44, 964, 588, {}, &c.pages},
  });
  forms::TabPage& currentPage = c.pages->AddPage("往来页", "往来明细报表");
  forms::TabPage& trialPage = c.pages->AddPage("试算页", "资产负债试算平衡表");
  PlaceCurrentPage(currentPage);
  PlaceTrialPage(trialPage);
  c.pages->SetCurrentIndex(0);
  ListAccountsWithDetails();
  WireEvents();
  DeclareShownReport();
}

// Accounts with detail accounts, once each, in byte order, with the side
// slkm.edb gives them: the choices of 组合框3 and of the list 导航列表框1.
void AuxiliaryReportsWindow::ListAccountsWithDetails() {
  Controls& c = *m_controls;
  std::vector<std::pair<std::string, std::string>> withDetails;
  {
    // A unit without detail accounts has no slkm.edb yet: empty lists.
    std::set<std::string> seen;
    const std::string path = fs::JoinPath(m_context.books.folder, accounts::DetailAccountTableName);
    accounts::LeftOut leftOut;
    const Status read = ScanBookTable(
        path, m_context.books.databasePassword,
        [&](const store::RecordView& r) {
          std::string name = r.Text("总账科目");
          if (!name.empty() && seen.insert(name).second) withDetails.emplace_back(name, r.Text("方向"));
          return true;
        },
        leftOut);
    if (!read) Say(read.error, shell::ErrorIcon);
    if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
    // The partner accounts as the chart marks them by code: their partners
    // come with documents, so slkm.edb need not list any of them. A chart
    // that gives one code two accounts is said and lists neither.
    const Result<accounts::ChartPartners> partners = accounts::ChartPartnerAccounts(m_context.books, "未列出往来科目");
    if (!partners)
      Say(partners.error(), shell::ErrorIcon);
    else
      for (const std::string& name : partners->names)
        if (seen.insert(name).second) withDetails.emplace_back(name, std::string());
  }
  std::stable_sort(withDetails.begin(), withDetails.end(),
                   [](const auto& a, const auto& b) { return text::CompareBytes(a.first, b.first) < 0; });
  for (const auto& [name, side] : withDetails) {
    c.combo->AddItem(name);
    c.comboSides.push_back(side);
    c.accountList->AddItem(name);
    c.listSides.push_back(side);
  }
  c.combo->SetListIndex(-1);
}

namespace {

// The bold face of the two pages' titles.
forms::ControlFont TitleFont() {
  forms::ControlFont bold;
  bold.sizePt = 11;
  bold.bold = true;
  return bold;
}

}  // namespace

// Page 0, the current-account reports: the grid on the left; to its right
// the accounts chosen for 连续统计, the arrows, and every account with
// detail accounts; "←" moves an account from the right list to the left.
void AuxiliaryReportsWindow::PlaceCurrentPage(forms::TabPage& page) {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  shell::PlaceControls(page, {
      {Label, "标签32", "科目名称", 8, 12, 60, 22},
      {DropDownList, "组合框3", "", 72, 8, 328, 24, {}, &c.combo},
      {Button, "按钮31", "连续统计", 716, 8, 74, 26},
      {Button, "按钮19", "打印设置", 792, 8, 74, 26},
      {Button, "按钮25", "打印", 868, 8, 74, 26},
      {Label, "标签33", "", 8, 42, 560, 24, {}, &c.currentTitle},
      {TableControl, "往来汇总表", "", 8, 68, 560, 476, {}, &c.current},
      {Label, "标签1", "连续统计项目", 580, 46, 160, 22},
      {ListBox, "导航列表框", "", 580, 68, 160, 476, {}, &c.statistics},
      {Button, "按钮4", "←", 748, 240, 40, 28},
      {Button, "按钮6", "→", 748, 280, 40, 28},
      {Label, "标签2", "所有二级科目项目", 796, 46, 150, 22},
      {ListBox, "导航列表框1", "", 796, 68, 150, 476, {}, &c.accountList},
  });
  c.currentTitle->SetFont(TitleFont());
  c.current->SetSize(1, 3);
  for (int k = 0; k < 3; ++k) {
    c.current->SetCell(1, k + 1, CurrentHeadings[k]);
    c.current->SetCellBold(1, k + 1, true);
    c.current->SetCellAlignment(1, k + 1, 1);
    c.current->SetColumnWidth(k + 1, 170);
  }
}

// Page 1, the trial balances: title, grid, and the commands under it.
void AuxiliaryReportsWindow::PlaceTrialPage(forms::TabPage& page) {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  shell::PlaceControls(page, {
      {Label, "标题标签", "试算平衡表", 8, 10, 940, 24, {}, &c.trialTitle},
      {TableControl, "平衡表", "", 8, 40, 940, 472, {}, &c.trial},
      {Button, "当月合计钮", "当月合计", 530, 520, 102, 24},
      {Button, "当月合计钮1", "本年实际", 634, 520, 102, 24},
      {Button, "本年累计钮", "本年累计", 738, 520, 102, 24},
      {Button, "打印按钮", "打印", 842, 520, 102, 24},
  });
  c.trialTitle->SetFont(TitleFont());
  c.trial->SetSize(1, 9);
  for (int k = 0; k < 9; ++k) {
    c.trial->SetCell(1, k + 1, TrialHeadings[k]);
    c.trial->SetCellBold(1, k + 1, true);
    c.trial->SetCellAlignment(1, k + 1, 1);
    c.trial->SetColumnWidth(k + 1, k == 4 ? 16 : k == 0 || k == 5 ? 130 : 110);
  }
}

// The period boxes, the lists and the commands of both pages; wired once
// the lists are filled, so filling them chooses no account.
void AuxiliaryReportsWindow::WireEvents() {
  Controls& c = *m_controls;
  const forms::Form& f = Form();
  c.year->OnChange = [this] { PeriodChanged(); };
  c.combo->OnSelect = [this] { ReportAccountChosen(); };
  c.month->OnChange = [this] { PeriodChanged(); };
  c.accountList->OnSelect = [this] { AccountListSelected(); };
  shell::OnButtonClick(f, "按钮31", [this] { RunContinuousStatistics(); });
  shell::OnButtonClick(f, "按钮19", [this] { CurrentAccountPrintSetup(); });
  shell::OnButtonClick(f, "按钮25", [this] { PrintCurrentAccounts(); });
  shell::OnButtonClick(f, "按钮4", [this] { AddStatisticsAccount(); });
  shell::OnButtonClick(f, "按钮6", [this] { RemoveStatisticsAccount(); });
  shell::OnButtonClick(f, "当月合计钮", [this] { ShowTrialBalance(TrialBalanceKind::Month); });
  shell::OnButtonClick(f, "当月合计钮1", [this] { ShowTrialBalance(TrialBalanceKind::YearActual); });
  shell::OnButtonClick(f, "本年累计钮", [this] { ShowTrialBalance(TrialBalanceKind::YearToDate); });
  shell::OnButtonClick(f, "打印按钮", [this] { PrintTrialBalance(); });
}

AuxiliaryReportsWindow::~AuxiliaryReportsWindow() = default;

void AuxiliaryReportsWindow::ShowTrialBalance(TrialBalanceKind kind) {
  if (m_busy || !PeriodGiven()) return;
  m_busy = true;
  Controls& c = *m_controls;
  const std::string yearText = c.year->Text(), monthText = c.month->Text();
  c.trialTitle->SetText(TrialBalanceTitle(yearText, monthText, kind));
  const TrialBalance t = ComputeTrialBalance(m_context.books.VoucherTablePath(), m_context.books.folder, m_context.books.databasePassword,
                                             kind, text::TextToNumber(yearText), text::TextToNumber(monthText));
  const int rows = static_cast<int>(std::max(t.debitSide.size(), t.creditSide.size())) + 2;
  forms::TableControl& grid = *c.trial;
  grid.SetSize(1, 9);
  grid.SetSize(rows, 9);
  for (int r = 1; r <= rows; ++r) grid.SetCellBackground(r, 5, 0xECECEC);
  auto fill = [&](const std::vector<TrialBalanceLine>& lines, const TrialBalanceLine& total, int first) {
    auto put = [&](int row, const TrialBalanceLine& line) {
      grid.SetCell(row, first, line.account);
      grid.SetCell(row, first + 1, text::MoneyText(line.debit));
      grid.SetCell(row, first + 2, text::MoneyText(line.credit));
      grid.SetCell(row, first + 3, text::MoneyText(line.balance));
    };
    for (std::size_t i = 0; i < lines.size(); ++i) put(static_cast<int>(i) + 2, lines[i]);
    put(rows, total);
  };
  fill(t.debitSide, t.debitTotal, 1);
  fill(t.creditSide, t.creditTotal, 6);
  m_busy = false;
  for (const shell::Outcome& said : LeftOutOutcomes(t.leftOut)) Say(said);
}

bool AuxiliaryReportsWindow::PeriodGiven() {
  if (text::Trim(m_controls->year->Text()).empty() || text::Trim(m_controls->month->Text()).empty()) {
    Say("请填写会计时间");
    return false;
  }
  // A year 1900..9999 and a month 1..12: "2024x" or 13 runs no report.
  const text::NumberReading year = text::ReadYear(m_controls->year->Text());
  const text::NumberReading month = text::ReadMonth(m_controls->month->Text());
  if (!year.ok || !month.ok) {
    Say(!year.ok ? shell::NumberRefusal("年份", year) : shell::NumberRefusal("月份", month));
    return false;
  }
  return true;
}

void AuxiliaryReportsWindow::AppendCurrentAccount(const std::string& account) {
  if (!PeriodGiven()) return;
  if (account.empty()) {
    Say("请选择会计科目");
    return;
  }
  Controls& c = *m_controls;
  const CurrentAccountReport report = ComputeCurrentAccountReport(
      m_context.books, account, text::ReadYear(c.year->Text()).value, text::ReadMonth(c.month->Text()).value);
  forms::TableControl& grid = *c.current;
  int row = grid.Rows();
  grid.SetSize(row + static_cast<int>(report.rows.size()) + (report.hasTotal ? 1 : 0), 3);
  for (const auto& line : report.rows) {
    ++row;
    grid.SetCell(row, 1, line.general);
    grid.SetCell(row, 2, line.detail);
    grid.SetCell(row, 3, text::MoneyText(line.balance));
  }
  if (report.hasTotal) {
    ++row;
    grid.SetCell(row, 2, "合计");
    grid.SetCell(row, 3, text::MoneyText(report.total));
    for (int k = 1; k <= 3; ++k) grid.SetCellBold(row, k, true);
  }
  if (!report.withoutSide.empty()) {
    std::string names;
    for (const auto& pair : report.withoutSide) names += "\n" + pair.general + " " + pair.detail;
    Say("以下明细科目没有余额方向，未列入报表：" + names, shell::ErrorIcon);
  }
  for (const shell::Outcome& said : LeftOutOutcomes(report.leftOut)) Say(said);
}

void AuxiliaryReportsWindow::ShowCurrentAccount(const std::string& account) {
  Controls& c = *m_controls;
  c.current->SetSize(1, 3);
  // Titled with the period as the boxes' rule reads it ("02026" is 2026);
  // none while they name no period, which runs no report.
  KeepShownPeriod();
  c.currentTitle->SetText(m_shownYear.empty() ? std::string()
                                              : CurrentAccountTitle(m_shownYear, m_shownMonth, account));
  m_shown = ShownReport::Account;
  m_shownAccount = account;
  m_busy = true;
  PutBackChoosers();
  AppendCurrentAccount(account);
  m_busy = false;
}

// The report shown is the window's record: an account's report, or
// 连续统计 of the accounts in 导航列表框. 组合框3 and 导航列表框1 both
// choose an account's report, so each highlights the account shown (the
// list while it lists it) and neither highlights anything under 连续统计.
// The period the current-account page shows: the boxes' as the page was
// run, read as numbers ("01" is 1), none while they named no period.
void AuxiliaryReportsWindow::KeepShownPeriod() {
  const bool period = text::ReadYear(m_controls->year->Text()).ok && text::ReadMonth(m_controls->month->Text()).ok;
  m_shownYear = period ? PeriodBoxNames(*m_controls->year, true) : std::string();
  m_shownMonth = period ? PeriodBoxNames(*m_controls->month, false) : std::string();
}

void AuxiliaryReportsWindow::DeclareShownReport() {
  Controls& c = *m_controls;
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] {
    const std::string period = "|" + m_shownYear + "|" + m_shownMonth;
    return m_shown == ShownReport::Account      ? m_shownAccount + period
           : m_shown == ShownReport::Statistics ? "连续统计" + period
                                                : "";
  };
  declaration.shownName = [this] { return m_controls->currentTitle->Text(); };
  declaration.choosers = {{"组合框3", [&c] { return c.combo->Item(c.combo->ListIndex()); },
                           [this] { return ShownAccountIn(*m_controls->combo); }},
                          {"导航列表框1", [&c] { return c.accountList->Item(c.accountList->ListIndex()); },
                           [this] { return ShownAccountIn(*m_controls->accountList); }}};
  // The period boxes name the period of the page shown; a change runs the
  // page again, so they are off it only while they name no period.
  const auto named = [](forms::Edit* box, bool year) { return [box, year] { return PeriodBoxNames(*box, year); }; };
  // Both stay "" until a page is shown.
  declaration.choosers.push_back({c.year->Name(), named(c.year, true), [this] { return m_shownYear; }, true});
  declaration.choosers.push_back({c.month->Name(), named(c.month, false), [this] { return m_shownMonth; }, true});
  DeclareRecord(std::move(declaration));
}

template <class Box>
std::string AuxiliaryReportsWindow::ShownAccountIn(const Box& box) const {
  return m_shown == ShownReport::Account && IndexOf(box, m_shownAccount) >= 0 ? m_shownAccount : "";
}

template <class Box>
int AuxiliaryReportsWindow::IndexOf(const Box& box, const std::string& item) {
  for (int i = 0; i < box.ItemCount(); ++i)
    if (box.Item(i) == item) return i;
  return -1;
}

// Both account choosers back on the report shown; their own select events
// meanwhile run nothing.
void AuxiliaryReportsWindow::PutBackChoosers() {
  Controls& c = *m_controls;
  const bool busy = m_busy;
  m_busy = true;
  const int inCombo = IndexOf(*c.combo, ShownAccountIn(*c.combo));
  if (c.combo->ListIndex() != inCombo) c.combo->SetListIndex(inCombo);
  const int inList = IndexOf(*c.accountList, ShownAccountIn(*c.accountList));
  if (c.accountList->ListIndex() != inList) c.accountList->SetListIndex(inList);
  m_busy = busy;
}

// Whatever moved 组合框3 (a click, a key, the wheel, type-ahead) shows the
// account it now names; a move while a report runs is put back.
void AuxiliaryReportsWindow::ReportAccountChosen() {
  if (m_busy) return;
  forms::ComboBox& combo = *m_controls->combo;
  if (combo.ListIndex() < 0) return PutBackChoosers();
  ShowCurrentAccount(combo.Item(combo.ListIndex()));
}

void AuxiliaryReportsWindow::AccountListSelected() {
  if (m_busy) return;
  Controls& c = *m_controls;
  const int index = c.accountList->ListIndex();
  if (index < 0) return PutBackChoosers();
  ShowCurrentAccount(c.accountList->Item(index));
}

void AuxiliaryReportsWindow::RunContinuousStatistics() {
  if (m_busy) return;
  Controls& c = *m_controls;
  c.current->SetSize(1, 3);
  KeepShownPeriod();
  c.currentTitle->SetText(m_shownYear.empty() ? std::string() : ContinuousStatisticsTitle(m_shownYear, m_shownMonth));
  m_shown = ShownReport::Statistics;
  PutBackChoosers();
  if (!PeriodGiven()) return;
  m_busy = true;
  for (int i = 0; i < c.statistics->ItemCount(); ++i) AppendCurrentAccount(c.statistics->Item(i));
  m_busy = false;
}

// The current-account page always shows the period of the boxes: a change of
// the year or the month runs the report on show again. While a box is empty
// (the user is retyping it) the grid and its title are cleared, without a
// message on every keystroke.
void AuxiliaryReportsWindow::PeriodChanged() {
  if (m_busy || m_shown == ShownReport::None) return;
  Controls& c = *m_controls;
  if (!text::ReadYear(c.year->Text()).ok || !text::ReadMonth(c.month->Text()).ok) {
    c.current->SetSize(1, 3);
    c.currentTitle->SetText("");
    KeepShownPeriod();
    return;
  }
  if (m_shown == ShownReport::Statistics) RunContinuousStatistics();
  else ShowCurrentAccount(m_shownAccount);
}

void AuxiliaryReportsWindow::AddStatisticsAccount() {
  Controls& c = *m_controls;
  const int i = c.accountList->ListIndex();
  if (i < 0) {
    Say("请选择添加对象");
    return;
  }
  m_busy = true;  // moving items changes the selection; no report runs meanwhile
  c.statistics->AddItem(c.accountList->Item(i));
  c.statisticsSides.push_back(c.listSides[std::size_t(i)]);
  c.accountList->RemoveItem(i);
  c.listSides.erase(c.listSides.begin() + i);
  m_busy = false;
  PutBackChoosers();  // the list names no row the report does not show
}

void AuxiliaryReportsWindow::RemoveStatisticsAccount() {
  Controls& c = *m_controls;
  const int i = c.statistics->ListIndex();
  if (i < 0) {
    Say("请选择减少对象");
    return;
  }
  m_busy = true;
  c.accountList->AddItem(c.statistics->Item(i));
  c.listSides.push_back(c.statisticsSides[std::size_t(i)]);
  c.statistics->RemoveItem(i);
  c.statisticsSides.erase(c.statisticsSides.begin() + i);
  if (c.statistics->ItemCount() > 0) c.statistics->SetListIndex(std::min(i, c.statistics->ItemCount() - 1));
  m_busy = false;
  PutBackChoosers();  // the account shown, back in the list, is highlighted there
}

namespace {

// Prints a table through the grid print. With `fitPageWidth` its columns
// are scaled to the page's width, amounts kept whole.
void PrintTable(const forms::TableControl& table, const std::string& title, const std::string& organization,
                const std::string& iniPath, const std::string& section, int pageOption, bool fitPageWidth) {
  grid::Grid printed;
  printed.SetRows(table.Rows());
  printed.SetColumns(table.Columns());
  printed.SetFixedRows(1);
  printed.SetFixedColumns(0);
  for (int r = 1; r <= table.Rows(); ++r)
    for (int k = 1; k <= table.Columns(); ++k) printed.SetCellText(r - 1, k - 1, table.Cell(r, k));
  // The columns print as wide as the table shows them (the print widens
  // them further where a figure or a name needs it).
  int width = 0;
  for (int k = 1; k <= table.Columns(); ++k) {
    printed.SetColumnWidth(k - 1, table.ColumnWidth(k));
    width += table.ColumnWidth(k);
  }
  printed.SetGeometry(0, 0, width, printed.Height());
  shell::GridPrintRequest request;
  request.title = title;
  request.leftText = "核算单位：" + organization;
  request.pageOption = pageOption;
  request.grid = &printed;
  request.gridWidthPx = printed.Width();
  request.iniPath = iniPath;
  request.section = section;
  request.fitPageWidth = fitPageWidth;
  shell::OpenGridPrintWindow(request);
}

}  // namespace

void AuxiliaryReportsWindow::PrintTrialBalance() {
  PrintTable(*m_controls->trial, m_controls->trialTitle->Text(), m_context.books.organizationName,
             fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName), "平衡表", 2, true);
}

// 打印设置 of the current-account page: the page settings of section 往来汇总,
// which 打印 reads.
void AuxiliaryReportsWindow::CurrentAccountPrintSetup() {
  std::vector<std::string> widths;
  shell::OpenPrintSetupWindow(fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName), "往来汇总", " ", {}, widths, nullptr, 1);
}

void AuxiliaryReportsWindow::PrintCurrentAccounts() {
  PrintTable(*m_controls->current, m_controls->currentTitle->Text(), m_context.books.organizationName,
             fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName), "往来汇总", 1, false);
}

void OpenAuxiliaryReportsWindow(win::Hwnd owner, const LedgerContext& context) {
  AuxiliaryReportsWindow window(context);
  window.Form().ShowModal(owner);
}

}  // namespace yj::ledgers
