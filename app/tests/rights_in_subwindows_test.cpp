// The windows opened from a window behind a right (核算单位设置 and 增减分组
// from 单位权限, 一级科目编辑 from 科目设置, 花名册's settings windows) and
// 余额初始化 ask, at each command that writes, whether the operator still
// holds the right their opener was opened with: taken away by hand while
// they stand open, the command says "你没有操作权限" and writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/windows/account_editor_window.h"
#include "accounts/windows/chart_window.h"
#include "accounts/windows/opening_balance_window.h"
#include "app/tests/rights_fixture.h"
#include "personnel/windows/card_design_window.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/optional_items_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_design_window.h"
#include "personnel/windows/roster_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/table_control.h"
#include "platform/win/modal_seam.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/permissions_window_classification.h"
#include "shell/windows/units_window.h"
#include "testing/linked_places.h"
#include "testing/named_control.h"
#include "uikit/skin_message_box.h"

namespace yj::app {
namespace {

class RightsInSubwindowsTest : public RightsAtCommandTest {};

// A sub-window opened as its opener opens it; `between` takes the right
// away while it stands open, then the command runs.
using Route = std::function<void(const shell::LoginContext& login, win::ModalScript& script,
                                 const std::function<void()>& between)>;

// 核算单位设置 over 单位权限's copy of the login, and one of its commands after
// `prepare`.
template <class Run>
Route UnitsCommand(Run run, std::function<void(shell::UnitsWindow&)> prepare = {}) {
  return [run, prepare](const shell::LoginContext& login, win::ModalScript&, const std::function<void()>& between) {
    shell::LoginContext context = login;
    shell::UnitsWindow window(context);
    if (prepare) prepare(window);
    between();
    run(window);
  };
}
template <class W, class Run>
Route SettingsCommand(Run run) {
  return [run](const shell::LoginContext& login, win::ModalScript&, const std::function<void()>& between) {
    personnel::RosterWindow roster(personnel::MakePersonnelContext(login));
    W window(roster.Context());
    between();
    run(window);
  };
}
template <class Run>
Route EditorCommand(Run run, bool loadFirstAccount) {
  return [run, loadFirstAccount](const shell::LoginContext& login, win::ModalScript&,
                                 const std::function<void()>& between) {
    std::shared_ptr<accounts::ChartOfAccountsWindow> chart = Accounting<accounts::ChartOfAccountsWindow>(login, {});
    chart->EditClicked();  // 编辑 opens the editor beside the chart
    ASSERT_NE(chart->Editor(), nullptr);
    if (loadFirstAccount) chart->Editor()->Fill(1);
    between();
    run(*chart->Editor());
  };
}
template <class Run>
Route BalanceCommand(Run run) {
  return [run](const shell::LoginContext& login, win::ModalScript&, const std::function<void()>& between) {
    std::shared_ptr<accounts::OpeningBalanceWindow> window = Accounting<accounts::OpeningBalanceWindow>(login, {});
    between();
    run(*window);
  };
}

struct Case {
  const char* window;
  const char* command;
  Permission right;
  Route route;
  std::vector<int> replies = {};  // the questions asked before the work, answered so that it would go on
};

std::vector<Case> Commands() {
  using shell::UnitsWindow;
  const auto firstUnit = [](UnitsWindow& w) {
    yj::testing::Named<forms::TableControl>(w, "核算单位表格").SetCurrent(2, 1);
  };
  return {
      {"核算单位设置", "保存", Permission::Administrator, UnitsCommand([](UnitsWindow& w) {
         w.SetInput({"1099", "新单位", "", "", ""});
         w.SaveClicked();
       })},
      {"核算单位设置", "修改", Permission::Administrator,
       UnitsCommand(
           [](UnitsWindow& w) {
             shell::UnitInput input = w.Input();
             input.name += "改";
             w.SetInput(input);
             w.ModifyClicked();
           },
           firstUnit)},
      {"核算单位设置", "删除", Permission::Administrator,
       UnitsCommand([](UnitsWindow& w) { w.DeleteClicked(); }, firstUnit)},
      {"增减分组", "保存", Permission::Administrator,
       [](const shell::LoginContext& login, win::ModalScript& script, const std::function<void()>& between) {
         shell::LoginContext context = login;
         shell::PermissionsWindow rights(context);
         script.Drive([&between](win::Hwnd) {
           shell::ClassificationWindow& w = *shell::ClassificationWindow::Current();
           between();
           w.SaveClicked();
           w.Form().Close();
         });
         rights.EditGroupTree();
       }},
      {"一级科目编辑", "保存", Permission::ChartOfAccounts,
       EditorCommand([](accounts::AccountEditorWindow& w) { w.SaveClicked(); }, false)},
      {"一级科目编辑", "修改", Permission::ChartOfAccounts,
       EditorCommand([](accounts::AccountEditorWindow& w) { w.ModifyClicked(); }, true)},
      {"一级科目编辑",
       "删除",
       Permission::ChartOfAccounts,
       EditorCommand([](accounts::AccountEditorWindow& w) { w.DeleteClicked(); }, true),
       {uikit::MsgBoxOk}},
      {"科目设置", "双击科目表", Permission::ChartOfAccounts,
       [](const shell::LoginContext& login, win::ModalScript&, const std::function<void()>& between) {
         std::shared_ptr<accounts::ChartOfAccountsWindow> chart =
             Accounting<accounts::ChartOfAccountsWindow>(login, {});
         chart->Editor()->Form().Close();  // the editor closed: a double click opens it again
         between();
         chart->GridDoubleClicked();
         EXPECT_EQ(chart->Editor(), nullptr) << "the editor opened";
       }},
      {"余额初始化", "一级科目 添加", Permission::ChartOfAccounts,
       BalanceCommand([](accounts::OpeningBalanceWindow& w) { w.StoreFirstLevel(true); })},
      {"余额初始化", "重新设置", Permission::ChartOfAccounts,
       BalanceCommand([](accounts::OpeningBalanceWindow& w) { w.ResetFirstLevel(); })},
      {"余额初始化", "明细 添加修改", Permission::ChartOfAccounts,
       BalanceCommand([](accounts::OpeningBalanceWindow& w) { w.StoreDetail(); })},
      {"余额初始化", "往来 删除科目", Permission::ChartOfAccounts,
       BalanceCommand([](accounts::OpeningBalanceWindow& w) { w.RemovePartnerAccount(); })},
      {"余额初始化", "往来 保存", Permission::ChartOfAccounts,
       BalanceCommand([](accounts::OpeningBalanceWindow& w) { w.SavePartnerClicked(); })},
      {"余额初始化", "往来 删除", Permission::ChartOfAccounts,
       BalanceCommand([](accounts::OpeningBalanceWindow& w) { w.DeletePartnerClicked(); })},
      {"花名册 设置部门", "保存", Permission::Personnel,
       SettingsCommand<personnel::DepartmentWindow>([](auto& w) { w.Save(); })},
      {"花名册 可选项目", "保存", Permission::Personnel,
       SettingsCommand<personnel::OptionalItemsWindow>([](auto& w) { w.Save(); })},
      {"花名册 花名册设计", "保存", Permission::Personnel,
       SettingsCommand<personnel::RosterDesignWindow>([](auto& w) { w.Save(); })},
      {"花名册 登记卡设计", "保存", Permission::Personnel,
       SettingsCommand<personnel::CardDesignWindow>([](auto& w) { w.Command(9); })},
  };
}

// Each command, its right taken from the operator's group by hand while its
// window stands open: after its questions it says so, asks nothing more and
// changes no file of the program folder.
TEST_F(RightsInSubwindowsTest, ACommandOfAWindowOpenedFromAnotherAsksTheRightAsItRuns) {
  for (const Case& c : Commands()) {
    SCOPED_TRACE(std::string(c.window) + " " + c.command);
    WriteOperators(m_asLoggedIn);
    win::ModalScript script;
    std::size_t askedBefore = 0;
    std::size_t before = 0;
    c.route(Login(), script, [&] {
      TakeRight(c.right);
      before = std::hash<std::string>()(yj::testing::FilesBelow(Program()));
      askedBefore = script.Asked().size();
      for (int reply : c.replies) script.Reply(reply);
    });
    std::vector<std::string> asked;
    for (std::size_t i = askedBefore; i < script.Asked().size(); ++i) {
      if (script.Asked()[i].question.kind == win::QuestionKind::SkinMessageBox ||
          script.Asked()[i].question.kind == win::QuestionKind::MessageBox)
        asked.push_back(script.Asked()[i].question.text);
    }
    EXPECT_EQ(asked.size(), c.replies.size() + 1);
    EXPECT_EQ(asked.empty() ? std::string() : asked.back(), shell::NoRightText);
    EXPECT_EQ(std::hash<std::string>()(yj::testing::FilesBelow(Program())), before) << "a file changed";
  }
}

}  // namespace
}  // namespace yj::app
