// The ledger windows in the render catalogue. See ledger_renderables.h.
#include "app/ledger_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "app/render_folder.h"
#include "ledgers/account_summary_window.h"
#include "ledgers/auxiliary_reports_window.h"
#include "ledgers/cost_allocation_window.h"
#include "ledgers/ledger_context.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/ledger_window.h"
#include "ledgers/multi_column_window.h"
#include "maintenance/pristine_tree.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/win/render.h"
#include "shell/login_context.h"
#include "shell/operator_groups.h"
#include "shell/table_access.h"
#include "vouchers/apportionment.h"

namespace yj::app {

namespace {

ledgers::LedgerContext SampleContext(const RenderFolder& folder) {
  shell::LoginContext login;
  login.passwords = folder.Passwords();
  login.unitCode = maintenance::SampleUnitCode;
  login.unitFolder = SampleUnitFolder();
  login.organizationName = "砚霁示范公司";
  login.operatorName = "yyy";
  login.accountTable = shell::LoadGeneralAccounts(login.GeneralAccountPath(), folder.Passwords().DatabasePassword());
  ledgers::RegisterLedgerTemplates();
  return ledgers::LedgerContextFromLogin(login);
}

template <class Window>
struct Rendered {
  RenderFolder folder{SampleBooksFiles()};
  ledgers::LedgerContext context = SampleContext(folder);
  std::unique_ptr<Window> window;
  ~Rendered() { window.reset(); }
};

// The sample vouchers' year and month (first-run setup moves them to today's).
void SamplePeriod(const ledgers::LedgerContext& context, std::string& year, std::string& month) {
  store::Table pz = shell::OpenDatabaseWithPassword(context.books.VoucherTablePath(), context.books.databasePassword);
  year = ledgers::TodayYearText();
  month = ledgers::TodayMonthText();
  if (pz.GoFirst()) {
    year = pz.Text("年");
    month = pz.Text("月");
  }
}

}  // namespace

void RegisterLedgerWindowRenderables() {
  win::RegisterRenderable("account-summary", "科目汇总表窗口（汇总一个月的凭证）", [] {
    auto r = std::make_shared<Rendered<ledgers::AccountSummaryWindow>>();
    r->window = std::make_unique<ledgers::AccountSummaryWindow>(r->context);
    ledgers::AccountSummaryWindow& w = *r->window;
    ledgers::SummaryBoxes boxes = w.Boxes();
    SamplePeriod(r->context, boxes.year, boxes.month);
    boxes.first = "1";
    boxes.last = std::to_string(
        ledgers::HighestVoucherNumber(r->context.books, std::stod(boxes.year), std::stod(boxes.month)));
    boxes.number = "2";
    w.SetBoxes(boxes);
    w.MonthChosen();
    w.ComputeClicked();
    w.Form().Show();
    return win::Renderable{w.Handle(), r};
  });
  auto ledger = [](ledgers::LedgerKind kind, const char* account, bool detail) {
    auto r = std::make_shared<Rendered<ledgers::LedgerWindow>>();
    r->window = std::make_unique<ledgers::LedgerWindow>(r->context, kind);
    ledgers::LedgerWindow& w = *r->window;
    std::string year, month;
    SamplePeriod(r->context, year, month);
    w.YearBox().SetText(year);
    w.FirstMonthBox().SetText("1");
    w.LastMonthBox().SetText(month);
    w.SelectAccount(account);
    if (detail && w.Details() && w.Details()->ItemCount() > 0) w.Details()->SetListIndex(0);
    w.Form().Show();
    return win::Renderable{w.Handle(), r};
  };
  win::RegisterRenderable("general-ledger", "总分类账窗口", [ledger] {
    return ledger(ledgers::LedgerKind::General, "银行存款", false);
  });
  win::RegisterRenderable("detail-ledger", "三栏明细账窗口（明细科目）", [ledger] {
    return ledger(ledgers::LedgerKind::ThreeColumn, "应收账款", true);
  });
  win::RegisterRenderable("multi-column-ledger", "多栏帐薄打印窗口", [] {
    auto r = std::make_shared<Rendered<ledgers::MultiColumnLedgerWindow>>();
    r->window = std::make_unique<ledgers::MultiColumnLedgerWindow>(r->context);
    ledgers::MultiColumnLedgerWindow& w = *r->window;
    std::string year, month;
    SamplePeriod(r->context, year, month);
    w.YearBox().SetText(year);
    w.FirstMonthBox().SetText("1");
    w.LastMonthBox().SetText(month);
    if (w.Accounts().ItemCount() > 0) w.Accounts().SetListIndex(0);
    w.Form().Show();
    return win::Renderable{w.Handle(), r};
  });
  win::RegisterRenderable("auxiliary-reports", "辅助报表窗口（试算平衡表与往来明细报表）", [] {
    auto r = std::make_shared<Rendered<ledgers::AuxiliaryReportsWindow>>();
    r->window = std::make_unique<ledgers::AuxiliaryReportsWindow>(r->context);
    ledgers::AuxiliaryReportsWindow& w = *r->window;
    std::string year, month;
    SamplePeriod(r->context, year, month);
    w.YearBox().SetText(year);
    w.MonthBox().SetText(month);
    w.Pages().SetCurrentIndex(1);
    w.ShowTrialBalance(ledgers::TrialBalanceKind::YearToDate);
    w.Form().Show();
    return win::Renderable{w.Handle(), r};
  });
  win::RegisterRenderable("auxiliary-reports-current", "辅助报表窗口（往来明细报表页）", [] {
    auto r = std::make_shared<Rendered<ledgers::AuxiliaryReportsWindow>>();
    r->window = std::make_unique<ledgers::AuxiliaryReportsWindow>(r->context);
    ledgers::AuxiliaryReportsWindow& w = *r->window;
    std::string year, month;
    SamplePeriod(r->context, year, month);
    w.YearBox().SetText(year);
    w.MonthBox().SetText(month);
    w.Pages().SetCurrentIndex(0);
    const int receivables = w.AccountCombo().FindItem("应收账款");
    if (receivables >= 0) w.AccountCombo().SetListIndex(receivables);
    w.Form().Show();
    return win::Renderable{w.Handle(), r};
  });
  win::RegisterRenderable("cost-allocation", "多栏账簿费用分摊窗口", [] {
    auto r = std::make_shared<Rendered<ledgers::CostAllocationWindow>>();
    const std::string account = "管理费用";
    const std::string scratch = vouchers::ApportionmentScratchPath(account);
    fs::CreateFolder(fs::InProgramFolder("ftk"));
    {
      store::Table structure = shell::OpenDatabaseWithPassword(
          accounts::AccountTablePath(r->context.books.folder, account, accounts::ApportionedTemplateSuffix).value(), r->context.books.databasePassword);
      store::CreateTableLike(scratch, structure);
    }
    ledgers::ApportionmentLine line{account, 1000, 0, 2024, 1, 15, 9, 1, "支付办公费", "真"};
    r->window = std::make_unique<ledgers::CostAllocationWindow>(r->context, line, scratch);
    ledgers::CostAllocationWindow& w = *r->window;
    if (w.SchemeBox().ItemCount() > 1) w.SchemeBox().SetListIndex(1);
    w.ApplyClicked();
    w.Form().Show();
    return win::Renderable{w.Handle(), r};
  });
  win::RegisterRenderable("allocation-schemes", "编辑分配方案窗口", [] {
    auto r = std::make_shared<Rendered<ledgers::AllocationSchemeWindow>>();
    r->window = std::make_unique<ledgers::AllocationSchemeWindow>(r->context, "管理费用");
    ledgers::AllocationSchemeWindow& w = *r->window;
    if (w.Schemes().ItemCount() > 0) w.Schemes().SetListIndex(0);
    w.Form().Show();
    return win::Renderable{w.Handle(), r};
  });
}

}  // namespace yj::app
