// The chart-of-accounts windows in the render catalogue. See
// accounts_renderables.h.
#include "app/accounts_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "accounts/windows/account_editor_window.h"
#include "accounts/windows/chart_window.h"
#include "app/render_commands.h"
#include "app/render_folder.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "shell/books/accounting_context.h"
#include "shell/books/book_tables.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"

namespace yj::app {

namespace {

// A render fixture: a RenderFolder seeded with the sample unit's general account table and a skin
// image, a context loaded from it, and the chart window built on that context.
struct RenderedChart {
  RenderFolder folder{std::vector<std::string>{fs::JoinPath(SampleUnitFolder(), shell::GeneralAccountTableName),
                                               fs::InProgramFolder("skin\\bk\\3.jpg")}};
  shell::AccountingContext context;
  std::unique_ptr<accounts::ChartOfAccountsWindow> window;

  // The folder's passwords give the default operator's login; the unit name is set before the
  // context is loaded from it.
  RenderedChart() {
    shell::LoginContext login = DefaultOperatorLogin(folder.Passwords());
    login.organizationName = "砚霁示例单位";
    context = shell::LoadAccountingContext(login);
  }
  // The window is released first because it holds the context, which goes next, and the folder
  // after it.
  ~RenderedChart() { window.reset(); }

  // The window with the row of 管理费用 selected, so both lists show.
  accounts::ChartOfAccountsWindow& Open() {
    window = std::make_unique<accounts::ChartOfAccountsWindow>(context);
    grid::Grid& g = window->ChartGrid();
    // The scan starts at row 1 and does not stop at a match, so the last 管理费用 row stays selected;
    // with no such row, nothing is selected and the window is still returned.
    for (int row = 1; row < g.Rows(); ++row) {
      if (g.CellText(row, 0) != "管理费用") continue;
      g.SetCursor(row, 0);
      g.ShowCell(row, 0);
      window->ShowAccountDetails();
    }
    return *window;
  }
};

}  // namespace

void RegisterAccountsRenderables() {
  // The Renderable keeps the shared fixture, so the folder, context and window outlive this
  // lambda; its action reopens the chart through the program's own entry point.
  win::RegisterRenderable("chart-of-accounts", "科目设置窗口（样本单位1001的会计科目）", [] {
    auto rendered = std::make_shared<RenderedChart>();
    accounts::ChartOfAccountsWindow& w = rendered->Open();
    w.Form().Show();  // the editor shows beside it
    // The editor is hidden so that only the chart is captured.
    if (accounts::AccountEditorWindow* editor = w.Editor()) editor->Form().Hide();
    w.ChartGrid().ShowCell(w.ChartGrid().CursorRow(), 0);
    // The menu opens it modally, with its first-level editor beside it.
    return win::Renderable{w.Handle(), rendered,
                           [rendered] { accounts::OpenChartOfAccountsWindow(rendered->context); }};
  });
  win::RegisterRenderable("account-editor", "一级科目编辑窗口", [] {
    auto rendered = std::make_shared<RenderedChart>();
    accounts::ChartOfAccountsWindow& w = rendered->Open();
    w.Form().Show();  // the editor shows beside the chart, as the program opens it
    accounts::AccountEditorWindow* editor = w.Editor();
    // With no editor, the chart's own handle is captured instead; no reopen action is given, since
    // the editor only opens along with the chart.
    return win::Renderable{editor ? editor->Handle() : w.Handle(),
                           rendered,
                           {},
                           "opened with chart-of-accounts by OpenChartOfAccountsWindow"};
  });
}

}  // namespace yj::app
