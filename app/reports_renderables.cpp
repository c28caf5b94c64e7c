// The report manager in the render catalogue: the sample books of unit 1001
// in a fresh program folder, a sample design saved as 资产负债表's grid file
// (no designed report ships with the books) and evaluated for the month of
// the sample vouchers.
#include "app/reports_renderables.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/render_commands.h"
#include "app/render_folder.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/grid_controls/grid.h"
#include "platform/store/table.h"
#include "platform/win/render.h"
#include "reports/report_manager.h"
#include "reports/report_tables.h"
#include "reports/windows/formula_editor_window.h"
#include "reports/windows/new_report_window.h"
#include "reports/windows/print_setup_window.h"
#include "reports/windows/range_window.h"
#include "reports/windows/report_designer_window.h"
#include "reports/windows/report_manager_window.h"
#include "reports/windows/table_properties_window.h"
#include "samplebooks/pristine_tree.h"
#include "shell/books/accounting_context.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"

namespace yj::app {

namespace {

// Why the designer's side windows carry no launch of their own.
constexpr const char* BesideTheDesigner =
    "shown beside the report designer by its own button; tried inside the modal designer by "
    "EveryDesignerDialogWorksInsideTheModalDesigner";

// Always a fresh folder, with the report manager's attachment forms.
struct ReportRenderFolder : RenderFolder {
  ReportRenderFolder() { reports::WriteAttachmentTemplates(); }
};

// A small statement over the sample accounts: the month's debits and
// credits, the year-to-date balance and the carried balance per account, a
// column total row and a row calculation of the month's net figure.
grid::GridContent SampleDesign() {
  grid::GridModel g;
  g.SetColumns(7);
  g.SetRows(8);
  g.SetFixedRows(1);
  g.SetFixedColumns(1);
  const char* headings[] = {"", "项目", "本月借方", "本月贷方", "本年累计余额", "上年结转余额", "本月净额"};
  for (int c = 0; c < 7; ++c) g.SetCellText(0, c, headings[c]);
  const char* accounts[] = {"现金", "银行存款", "应收账款", "管理费用", "主营业务收入"};
  for (int i = 0; i < 5; ++i) {
    const int r = i + 1;
    const std::string a = accounts[i];
    g.SetCellText(r, 1, a);
    g.SetCellText(r, 2, "2|" + a + "**+*本月合计*借方*1");
    g.SetCellText(r, 3, "2|" + a + "**+*本月合计*贷方*1");
    g.SetCellText(r, 4, "2|" + a + "**+*本年累计*余额*1");
    g.SetCellText(r, 5, "2|" + a + "**+*上年结转*余额*1");
  }
  g.SetCellText(6, 1, "合计");
  for (int c = 2; c <= 6; ++c) g.SetCellText(6, c, "4|1*+*5* ");
  g.SetCellText(1, 6, "3|1*5**2*-*3*6");  // its result lands on itself
  g.SetCellText(7, 1, "1|注：本月净额 = 本月借方 - 本月贷方");
  g.Merge({7, 1, 7, 6});
  g.SetColumnWidth(1, 150);
  for (int c = 2; c <= 6; ++c) g.SetColumnWidth(c, 130);
  return g.Content();
}

struct RenderedNewReport {
  std::unique_ptr<ReportRenderFolder> folder = std::make_unique<ReportRenderFolder>();
  shell::AccountingContext context;
  std::unique_ptr<reports::NewReportWindow> window;
  ~RenderedNewReport() { window.reset(); }
};

struct RenderedDesigner {
  std::unique_ptr<ReportRenderFolder> folder = std::make_unique<ReportRenderFolder>();
  shell::AccountingContext context;
  std::unique_ptr<reports::ReportDesignerWindow> window;
  ~RenderedDesigner() { window.reset(); }
};

struct RenderedRange {
  std::unique_ptr<ReportRenderFolder> folder = std::make_unique<ReportRenderFolder>();
  std::unique_ptr<grid::GridModel> grid = std::make_unique<grid::GridModel>();
  std::unique_ptr<reports::RangeWindow> window;
  ~RenderedRange() { window.reset(); }
};

struct RenderedReports {
  std::unique_ptr<ReportRenderFolder> folder = std::make_unique<ReportRenderFolder>();
  shell::AccountingContext context;
  std::unique_ptr<reports::ReportManagerWindow> window;
  ~RenderedReports() { window.reset(); }
};

}  // namespace

void RegisterReportWindowRenderables() {
  win::RegisterRenderable("report-manager", "报表管理窗口（示范报表按凭证计算）", [] {
    auto r = std::make_shared<RenderedReports>();
    shell::LoginContext login = DefaultOperatorLogin(r->folder->Passwords());
    login.organizationName = "砚霁示范公司";
    r->context = shell::LoadAccountingContext(login);
    fs::CreateFolder(fs::InProgramFolder("grf"));
    // A design that cannot be written fails the render instead of showing none.
    if (!grid::SaveGridFile(SampleDesign(), reports::ReportGridPath("资产负债表")).ok) return win::Renderable{};

    r->window = std::make_unique<reports::ReportManagerWindow>(r->context);
    reports::ReportManagerWindow& w = *r->window;
    shell::BookTable opened =
        shell::OpenBookTable(r->context.books, shell::VoucherTableName);
    if (opened && opened->GoFirst()) {
      w.Get<forms::Edit>("年框")->SetText(opened->Text("年"));
      w.Get<forms::Edit>("月框")->SetText(opened->Text("月"));
    }
    if (opened) (void)opened->Close();  // only read
    w.Get<forms::ComboBox>("组合框1")->SetListIndex(1);
    w.SelectReport(1);
    w.Form().Show();
    // The menu's 报表管理 opens it modally.
    return win::Renderable{w.Handle(), r, [r] { reports::OpenReportManagerWindow({}, r->context); }};
  });
  win::RegisterRenderable("report-designer", "报表编辑窗口（示范报表的设计）", [] {
    auto r = std::make_shared<RenderedDesigner>();
    r->context.books.folder = SampleUnitFolder();
    r->context.books.databasePassword = r->folder->Passwords().DatabasePassword();
    fs::CreateFolder(fs::InProgramFolder("grf"));
    if (!grid::SaveGridFile(SampleDesign(), reports::ReportGridPath("资产负债表")).ok) return win::Renderable{};
    r->window = std::make_unique<reports::ReportDesignerWindow>(r->context);
    r->window->SelectReport(1);
    r->window->Form().FindGrid("会计设置表")->SetCursor(2, 2);
    r->window->ShowCellStatus();
    r->window->Form().Show();
    // The input boxes behind the cell menu's commands.
    reports::ReportDesignerWindow* w = r->window.get();
    const std::pair<const char*, int> items[] = {
        {"置单元格小数位数", 601}, {"边距", 603}, {"加线条", 709}, {"货币前缀 自定义", 304}};
    for (const auto& [name, item] : items)
      AddRenderCommand(w->Handle(), name, [w, item = item] { w->RunMenuItem(item); });
    // The menu's 报表编辑 opens it modally, over the work area.
    return win::Renderable{r->window->Handle(), r, [r] { reports::OpenReportDesignerWindow({}, r->context); }};
  });
  win::RegisterRenderable("formula-editor", "计算公式窗口（报表设计中一个科目计算单元格）", [] {
    auto r = std::make_shared<RenderedDesigner>();
    r->context.books.folder = SampleUnitFolder();
    r->context.books.databasePassword = r->folder->Passwords().DatabasePassword();
    std::string leftOut;  // the sample chart holds no damaged record
    r->context.accountTable = shell::LoadGeneralAccounts(r->context.books.TablePath(shell::GeneralAccountTableName),
                                                         r->context.books.databasePassword, leftOut);
    fs::CreateFolder(fs::InProgramFolder("grf"));
    grid::GridContent design = SampleDesign();
    design.cells.SetText(2, 2, "2|银行存款**+*本月合计*借方*1#银行存款**-*本月合计*贷方*1");
    if (!grid::SaveGridFile(design, reports::ReportGridPath("资产负债表")).ok) return win::Renderable{};
    r->window = std::make_unique<reports::ReportDesignerWindow>(r->context);
    r->window->SelectReport(1);
    r->window->Form().FindGrid("会计设置表")->SetCursor(2, 2);
    r->window->OpenFormulaEditorAtCursor();
    reports::FormulaEditorWindow& e = *r->window->Editor();
    e.Get<forms::Edit>("查询框")->SetText("y");
    // A double click on a cell of the designer (or its 计算公式 button) shows it beside the designer.
    return win::Renderable{e.Form().Handle(), r, {}, BesideTheDesigner};
  });
  win::RegisterRenderable("report-table-properties", "表格属性窗口（报表设计）", [] {
    auto r = std::make_shared<RenderedDesigner>();
    r->context.books.folder = SampleUnitFolder();
    r->context.books.databasePassword = r->folder->Passwords().DatabasePassword();
    fs::CreateFolder(fs::InProgramFolder("grf"));
    if (!grid::SaveGridFile(SampleDesign(), reports::ReportGridPath("资产负债表")).ok) return win::Renderable{};
    r->window = std::make_unique<reports::ReportDesignerWindow>(r->context);
    r->window->SelectReport(1);
    r->window->Form().FindGrid("会计设置表")->SetCursor(2, 2);
    r->window->TablePropertiesClicked();
    // The designer's 总体设置 button shows it beside the designer.
    return win::Renderable{r->window->TableProperties().Form().Handle(), r, {}, BesideTheDesigner};
  });
  win::RegisterRenderable("report-print-setup", "打印设置窗口（报表设计）", [] {
    auto r = std::make_shared<RenderedDesigner>();
    r->context.books.folder = SampleUnitFolder();
    r->context.books.databasePassword = r->folder->Passwords().DatabasePassword();
    r->window = std::make_unique<reports::ReportDesignerWindow>(r->context);
    reports::PrintSetup setup;
    setup.title = "资产负债表";
    setup.fontName = "黑体";
    setup.fontSizePt = 20;
    setup.left = 200;
    setup.right = 200;
    setup.top = 150;
    setup.bottom = 150;
    r->window->PrintSetup().SetValues(setup);
    r->window->PrintSetupClicked();
    // The designer's print menu shows it beside the designer.
    return win::Renderable{r->window->PrintSetup().Form().Handle(), r, {}, BesideTheDesigner};
  });
  auto range = [](bool colours) {
    auto r = std::make_shared<RenderedRange>();
    r->grid->ReplaceContent(SampleDesign());
    r->grid->Select({2, 2, 3, 4});
    r->window = std::make_unique<reports::RangeWindow>(*r->grid, colours);
    if (colours) {
      r->window->FillFromSelection();
    } else {
      const char* const boxes[] = {"起始行编辑框", "起始列编辑框", "终止行编辑框", "终止列编辑框"};
      for (int i = 0; i < 4; ++i) r->window->Get<forms::Edit>(boxes[i])->SetText(i < 2 ? "2" : "6");
      r->window->Form().Show();
    }
    // The designer's 选择 opens the range window modally over its grid; its
    // 表格颜色 fills its colours window from the selection and shows it.
    if (colours) return win::Renderable{r->window->Form().Handle(), r, {}, BesideTheDesigner};
    return win::Renderable{r->window->Form().Handle(), r, [r] { reports::OpenRangeWindow({}, *r->grid); }};
  };
  win::RegisterRenderable("report-range", "选择窗口（报表设计）", [range] { return range(false); });
  win::RegisterRenderable("report-cell-colours", "单元格颜色窗口（报表设计）", [range] { return range(true); });
  win::RegisterRenderable("report-new", "新建报表窗口（报表设计）", [] {
    auto r = std::make_shared<RenderedNewReport>();
    r->context.books.folder = SampleUnitFolder();
    r->context.books.databasePassword = r->folder->Passwords().DatabasePassword();
    r->window = std::make_unique<reports::NewReportWindow>(r->context, nullptr);
    r->window->Get<forms::Edit>("编辑框2")->SetText("管理费用明细表");
    r->window->Form().Show();
    // The designer's 新建报表 opens it modally.
    return win::Renderable{r->window->Handle(), r,
                           [r] { reports::OpenNewReportWindow({}, r->context, [](const std::string&) {}); }};
  });
}

}  // namespace yj::app
