// The chart-of-accounts windows in the render catalogue. See
// accounts_renderables.h.
#include "app/accounts_renderables.h"

#include <memory>
#include <random>
#include <string>

#include "accounts/account_editor_window.h"
#include "accounts/chart_window.h"
#include "maintenance/first_run.h"
#include "maintenance/pristine_tree.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "shell/accounting_context.h"
#include "shell/login_context.h"
#include "shell/operator_groups.h"

namespace yj::app {

namespace {

struct RenderedChart {
  std::string tempFolder;
  std::string previousFolder;
  shell::AccountingContext context;
  std::unique_ptr<accounts::ChartOfAccountsWindow> window;

  RenderedChart() {
    const shell::PasswordMaterial passwords = shell::BuildPasswordMaterial();
    if (!fs::FileExists(fs::InProgramFolder("hsk\\1001\\zzkm.edb")) ||
        !fs::FileExists(fs::InProgramFolder("skin\\bk\\3.jpg"))) {
      previousFolder = fs::ProgramFolder();
      tempFolder = fs::MakeTempFolder("yanji-chart");
      fs::SetProgramFolder(tempFolder);
      maintenance::SeedProgramFolder(passwords.DatabasePassword());
      std::mt19937 random(20261212);
      maintenance::RunFirstTimeSetup(passwords.DatabasePassword(), random);
    }
    shell::LoginContext login;
    login.passwords = passwords;
    login.unitFolder = fs::InProgramFolder("hsk\\1001");
    login.organizationName = "砚霁示例单位";
    ReloadAccountTable(login);
    context = shell::LoadAccountingContext(login, 4);
  }
  ~RenderedChart() {
    window.reset();
    if (tempFolder.empty()) return;
    fs::SetProgramFolder(previousFolder);
    fs::DeleteFolder(tempFolder);
  }

  // The window with the row of 管理费用 selected, so both lists show.
  accounts::ChartOfAccountsWindow& Open() {
    window = std::make_unique<accounts::ChartOfAccountsWindow>(context);
    grid::Grid& g = window->Grid();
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
  win::RegisterRenderable("chart-of-accounts", "科目设置窗口（样本单位1001的会计科目）", [] {
    auto rendered = std::make_shared<RenderedChart>();
    accounts::ChartOfAccountsWindow& w = rendered->Open();
    if (accounts::AccountEditorWindow* editor = w.Editor()) editor->Form().Hide();
    w.Form().Show();
    w.Grid().ShowCell(w.Grid().CursorRow(), 0);
    return win::Renderable{w.Handle(), rendered};
  });
  win::RegisterRenderable("account-editor", "一级科目编辑窗口", [] {
    auto rendered = std::make_shared<RenderedChart>();
    accounts::ChartOfAccountsWindow& w = rendered->Open();
    accounts::AccountEditorWindow* editor = w.Editor();
    return win::Renderable{editor ? editor->Handle() : w.Handle(), rendered};
  });
}

}  // namespace yj::app
