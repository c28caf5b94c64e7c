// The ledger windows in the render catalogue. See ledger_renderables.h.
#include "app/ledger_renderables.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "app/render_folder.h"
#include "ledgers/windows/account_summary_window.h"
#include "ledgers/windows/auxiliary_reports_window.h"
#include "ledgers/windows/cost_allocation_window.h"
#include "ledgers/ledger_context.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/windows/ledger_window.h"
#include "ledgers/windows/multi_column_window.h"
#include "samplebooks/pristine_tree.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/win/render.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"
#include "shell/books/table_access.h"
#include "shell/windows/window_frame.h"
#include "vouchers/windows/apportionment.h"

namespace yj::app {

namespace {

// Called once per Rendered, so the ledger templates are registered again on each render before the
// context is derived from the login.
ledgers::LedgerContext SampleContext(const RenderFolder& folder) {
  shell::LoginContext login = DefaultOperatorLogin(folder.Passwords());
  login.organizationName = "砚霁示范公司";
  ledgers::RegisterLedgerTemplates();
  return ledgers::LedgerContextFromLogin(login);
}

// Shared by every ledger scene: the folder is declared first, so it exists when SampleContext
// reads its passwords, and the window, declared last, is built later on the context.
template <class Window>
struct Rendered {
  RenderFolder folder{SampleBooksFiles()};
  ledgers::LedgerContext context = SampleContext(folder);
  std::unique_ptr<Window> window;
  // Destroys the window explicitly before the context and folder it was built on.
  ~Rendered() { window.reset(); }
};

// Types `text` into the window's box `name`.
void SetBox(shell::WindowFrame& window, std::string_view name, const std::string& text) {
  // Get returns null when the window has no box of that name; then nothing is typed and the box
  // keeps its default.
  if (auto* box = window.Get<forms::Edit>(name)) box->SetText(text);
}

// The sample vouchers' year and month (first-run setup moves them to today's).
void SamplePeriod(const ledgers::LedgerContext& context, std::string& year, std::string& month) {
  shell::BookTable pz = shell::OpenBookTable(context.books, shell::VoucherTableName);
  year = ledgers::TodayYearText();
  month = ledgers::TodayMonthText();
  if (pz.ok() && pz->GoFirst()) {
    year = pz->Text("年");
    month = pz->Text("月");
  }
}

}  // namespace

void RegisterLedgerWindowRenderables() {
  // Runs a real summary: the period comes from the sample vouchers and the range runs from voucher
  // 1 to the highest number in that month.
  win::RegisterRenderable("account-summary", "科目汇总表窗口（汇总一个月的凭证）", [] {
    auto r = std::make_shared<Rendered<ledgers::AccountSummaryWindow>>();
    r->window = std::make_unique<ledgers::AccountSummaryWindow>(r->context);
    ledgers::AccountSummaryWindow& w = *r->window;
    ledgers::SummaryBoxes boxes = w.Boxes();
    SamplePeriod(r->context, boxes.year, boxes.month);
    boxes.first = "1";
    boxes.last = std::to_string(
        ledgers::HighestVoucherNumber(r->context.books, std::stod(boxes.year), std::stod(boxes.month)).value());
    boxes.number = "2";
    // The boxes are written before MonthChosen and ComputeClicked, because those handlers read
    // them.
    w.SetBoxes(boxes);
    w.MonthChosen();
    w.ComputeClicked();
    w.Form().Show();
    // The menu's 科目汇总表 opens it modally.
    return win::Renderable{w.Handle(), r, [r] { ledgers::OpenAccountSummaryWindow({}, r->context); }};
  });
  // Shared by the general and three-column ledgers: the period runs from month 1 to the sample
  // month, then the account is picked, and, when detail is true, the detail account at index 1.
  auto ledger = [](ledgers::LedgerKind kind, const char* account, bool detail) {
    auto r = std::make_shared<Rendered<ledgers::LedgerWindow>>();
    r->window = std::make_unique<ledgers::LedgerWindow>(r->context, kind);
    ledgers::LedgerWindow& w = *r->window;
    std::string year, month;
    SamplePeriod(r->context, year, month);
    SetBox(w, "年度框", year);
    SetBox(w, "起始月框", "1");
    SetBox(w, "终止月框", month);
    w.SelectAccount(account);
    if (detail) w.SelectDetailAccount(1);
    w.Form().Show();
    // The menu's 总分类账 and 三栏明细账 open it modally.
    return win::Renderable{w.Handle(), r, [r, kind] { ledgers::OpenLedgerWindow({}, r->context, kind); }};
  };
  win::RegisterRenderable("general-ledger", "总分类账窗口", [ledger] {
    return ledger(ledgers::LedgerKind::General, "银行存款", false);
  });
  win::RegisterRenderable("detail-ledger", "三栏明细账窗口（明细科目）", [ledger] {
    return ledger(ledgers::LedgerKind::ThreeColumn, "应收账款", true);
  });
  // Same period as the ledgers; SelectFirstAccount stands in for a named account.
  win::RegisterRenderable("multi-column-ledger", "多栏帐薄打印窗口", [] {
    auto r = std::make_shared<Rendered<ledgers::MultiColumnLedgerWindow>>();
    r->window = std::make_unique<ledgers::MultiColumnLedgerWindow>(r->context);
    ledgers::MultiColumnLedgerWindow& w = *r->window;
    std::string year, month;
    SamplePeriod(r->context, year, month);
    SetBox(w, "年度框", year);
    SetBox(w, "起始月框", "1");
    SetBox(w, "终止月框", month);
    w.SelectFirstAccount();
    w.Form().Show();
    // The menu's 多栏帐薄打印 opens it modally.
    return win::Renderable{w.Handle(), r, [r] { ledgers::OpenMultiColumnLedgerWindow({}, r->context); }};
  });
  // The auxiliary reports on the sample period, on page `page`, with
  // `show` run on the window before it is shown.
  auto auxiliary = [](int page, void (*show)(ledgers::AuxiliaryReportsWindow&)) {
    // Only the year and month boxes of the period are filled here; `page` picks the tab.
    auto r = std::make_shared<Rendered<ledgers::AuxiliaryReportsWindow>>();
    r->window = std::make_unique<ledgers::AuxiliaryReportsWindow>(r->context);
    ledgers::AuxiliaryReportsWindow& w = *r->window;
    std::string year, month;
    SamplePeriod(r->context, year, month);
    SetBox(w, "往来年", year);
    SetBox(w, "往来月", month);
    // If the tab frame is not found, the window stays on its default page.
    if (auto* pages = w.Get<forms::TabFrame>("报表选择夹")) pages->SetCurrentIndex(page);
    show(w);
    w.Form().Show();
    // The menu's 辅助报表 opens it modally.
    return win::Renderable{w.Handle(), r, [r] { ledgers::OpenAuxiliaryReportsWindow({}, r->context); }};
  };
  win::RegisterRenderable("auxiliary-reports", "辅助报表窗口（试算平衡表与往来明细报表）", [auxiliary] {
    // Tab index 1 with the year-to-date trial balance computed before showing.
    return auxiliary(1, [](ledgers::AuxiliaryReportsWindow& w) {
      w.ShowTrialBalance(ledgers::TrialBalanceKind::YearToDate);
    });
  });
  win::RegisterRenderable("auxiliary-reports-current", "辅助报表窗口（往来明细报表页）", [auxiliary] {
    return auxiliary(0, [](ledgers::AuxiliaryReportsWindow& w) {
      auto* combo = w.Get<forms::ComboBox>("组合框3");
      // -1 when the combo box is missing; FindItem's result is used only when non-negative, so an
      // absent item leaves the selection alone.
      const int receivables = combo ? combo->FindItem("应收账款") : -1;
      if (receivables >= 0) combo->SetListIndex(receivables);
    });
  });
  win::RegisterRenderable("cost-allocation", "多栏账簿费用分摊窗口", [] {
    auto r = std::make_shared<Rendered<ledgers::CostAllocationWindow>>();
    const std::string account = "管理费用";
    // The scratch path comes from the account, and the same account names the template table
    // below.
    const std::string scratch = vouchers::ApportionmentScratchPath(account);
    // Makes the folder under the program folder before anything is created in it.
    fs::CreateFolder(fs::InProgramFolder("ftk"));
    {
      // Scoped so the template table closes before the window opens its copy; if the path lookup
      // has no value, value() throws.
      const shell::BookTable structure = shell::OpenBookTable(
          accounts::AccountTablePath(r->context.books.folder, account, accounts::ApportionedTemplateSuffix).value(),
          r->context.books.databasePassword);
      // The scratch table is created only when the template opens; otherwise the window gets a
      // path with no table made here.
      if (structure.ok()) store::CreateTableLike(scratch, structure.table());
    }
    ledgers::ApportionmentLine line{account, 1000, 0, 2024, 1, 15, 9, 1, "支付办公费", "真"};
    // The window works on the fixed line and on the scratch table just prepared.
    r->window = std::make_unique<ledgers::CostAllocationWindow>(r->context, line, scratch);
    ledgers::CostAllocationWindow& w = *r->window;
    auto* schemes = w.Get<forms::ComboBox>("组合框1");
    // Picks the second scheme only when there are at least two.
    if (schemes && schemes->ItemCount() > 1) schemes->SetListIndex(1);
    // Applies the scheme before showing, so the drawn window holds the allocation result.
    w.ApplyClicked();
    w.Form().Show();
    // The voucher window's 分摊 opens it modally on the line's scratch table.
    return win::Renderable{w.Handle(), r,
                           [r, line, scratch] { ledgers::OpenCostAllocationWindow({}, r->context, line, scratch); }};
  });
  win::RegisterRenderable("allocation-schemes", "编辑分配方案窗口", [] {
    auto r = std::make_shared<Rendered<ledgers::AllocationSchemeWindow>>();
    // The same account as the cost-allocation scene.
    r->window = std::make_unique<ledgers::AllocationSchemeWindow>(r->context, "管理费用");
    ledgers::AllocationSchemeWindow& w = *r->window;
    auto* schemes = w.Get<forms::ListBox>("列表框1");
    // Selects the first scheme only when the list is not empty.
    if (schemes && schemes->ItemCount() > 0) schemes->SetListIndex(0);
    w.Form().Show();
    // The cost allocation window's 比例编辑 opens it modally.
    return win::Renderable{w.Handle(), r, [r] { ledgers::OpenAllocationSchemeWindow({}, r->context, "管理费用"); }};
  });
}

}  // namespace yj::app
