// The opening-balance windows in the render catalogue. See
// balances_renderables.h.
#include "app/balances_renderables.h"

#include <memory>
#include <string>

#include "accounts/windows/opening_balance_window.h"
#include "accounts/windows/year_end_window.h"
#include "app/render_folder.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/store/table.h"
#include "platform/win/render.h"
#include "samplebooks/sample_books.h"
#include "shell/books/accounting_context.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/login_context.h"

namespace yj::app {

namespace {

// A render fixture for the opening-balance and carry-forward windows over a fresh sample folder.
// Either window is built only by the entry that needs it.
struct RenderedBalances {
  RenderFolder folder;  // always fresh: the tabs write zero rows when they list an account
  shell::AccountingContext context;
  std::unique_ptr<accounts::OpeningBalanceWindow> window;
  std::unique_ptr<accounts::YearEndCarryForwardWindow> yearEnd;
  // These defaults last only until the constructor reads the period of the first row of the
  // general balance table.
  std::string year = std::to_string(maintenance::SampleYear - 1);
  std::string month = "12";

  RenderedBalances() {
    shell::LoginContext login = DefaultOperatorLogin(folder.Passwords());  // the year-end carry is granted
    login.organizationName = "砚霁示例单位";
    context = shell::LoadAccountingContext(login);
    // The period of the sample's opening rows (first-run setup moves them).
    shell::BookTable opened =
        shell::OpenBookTable(context.books, shell::GeneralBalanceTableName);
    // When the table does not open or has no first row, the defaults stay; the stored numbers are
    // cut to whole ints for the boxes.
    if (opened && opened->GoFirst()) {
      year = std::to_string(static_cast<int>(opened->Number("年")));
      month = std::to_string(static_cast<int>(opened->Number("月")));
    }
  }
  // Both windows are released before the context they were built on.
  ~RenderedBalances() {
    window.reset();
    yearEnd.reset();
  }

  // The window with the sample's previous-year rows on tab 1.
  accounts::OpeningBalanceWindow& Open() {
    window = std::make_unique<accounts::OpeningBalanceWindow>(context);
    auto* carried = window->Form().Get<forms::RadioButton>("上总单选框");
    // The radio button is checked and then its handler is called directly, as a click would, so
    // the source change takes effect before the period boxes 编辑框4 and 编辑框5 are filled.
    carried->SetChecked(true);
    window->FirstSourceClicked(accounts::BalanceSource::CarriedForward);
    window->Box("编辑框4").SetText(year);
    window->Box("编辑框5").SetText(month);
    window->OpenFirstLevel();
    // Row 1 of 上年借方表 is selected, and ShowGridRow then shows that row.
    window->Form().FindGrid("上年借方表")->SetCursor(1, 0);
    window->ShowGridRow();
    return *window;
  }
};

}  // namespace

void RegisterBalancesRenderables() {
  win::RegisterRenderable("opening-balances", "上年初始化窗口（一级科目余额）", [] {
    auto rendered = std::make_shared<RenderedBalances>();
    accounts::OpeningBalanceWindow& w = rendered->Open();
    w.Form().Show();
    // The menu's 上年初始化 opens it modally.
    return win::Renderable{w.Handle(), rendered,
                           [rendered] { accounts::OpenOpeningBalanceWindow(rendered->context, {}); }};
  });
  // This entry switches the same window to its second tab, chooses the carried-forward source
  // there, fills 编辑框11 and 编辑框12, and opens the detail accounts.
  win::RegisterRenderable("opening-balances-detail", "上年初始化窗口（明细科目余额）", [] {
    auto rendered = std::make_shared<RenderedBalances>();
    accounts::OpeningBalanceWindow& w = rendered->Open();
    w.Get<forms::TabFrame>("会计设置选择夹")->SetCurrentIndex(1);
    auto* carried = w.Form().Get<forms::RadioButton>("上明单选框");
    carried->SetChecked(true);
    w.DetailSourceClicked(accounts::BalanceSource::CarriedForward);
    w.Box("编辑框11").SetText(rendered->year);
    w.Box("编辑框12").SetText(rendered->month);
    w.OpenDetailAccounts();
    forms::ListBox& generals = w.List("总账列表框");
    // The loop does not stop at a match: each 应收账款 item is chosen in turn, showing its detail
    // balances and picking its first detail line. With none, the list is left as it opened.
    for (int i = 0; i < generals.ItemCount(); ++i) {
      if (generals.Item(i) != "应收账款") continue;
      generals.SetListIndex(i);
      w.ShowDetailBalances();
      w.DetailLineChosen(0);
    }
    // The form is shown only after every selection is made.
    w.Form().Show();
    // The same window, opened on its first tab.
    return win::Renderable{w.Handle(), rendered,
                           [rendered] { accounts::OpenOpeningBalanceWindow(rendered->context, {}); }};
  });
  // The window is built directly, not through OpenYearEndCarryForwardWindow, so the MayRunNow
  // check is skipped for the picture; its boxes show today's year and month, and the reopen action
  // does go through that check.
  win::RegisterRenderable("year-end", "年末余额结转窗口", [] {
    auto rendered = std::make_shared<RenderedBalances>();
    rendered->yearEnd = std::make_unique<accounts::YearEndCarryForwardWindow>(rendered->context);
    rendered->yearEnd->Form().Show();
    // The account summary's 年末结转 opens it modally.
    return win::Renderable{rendered->yearEnd->Handle(), rendered,
                           [rendered] { accounts::OpenYearEndCarryForwardWindow(rendered->context); }};
  });
}

}  // namespace yj::app
