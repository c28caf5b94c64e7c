// The operator switch over the program's real windows: every window the main
// window opens, opened under the default operator on the sample books, and
// every print preview a module window opens after its launch, is gone once
// 锁定 has let an operator of another group in, so none of them can save,
// print or export under the name of the operator who left. The modeless windows
// close at the switch; a modal window takes the main window's input while it
// is open, so 锁定 cannot be pressed before it has closed.
#include <gtest/gtest.h>
#include <QtWidgets/QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/render_folder.h"
#include "app/startup.h"
#include "documents/windows/documents_window.h"
#include "payroll/windows/payroll_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "shell/session/default_operator.h"
#include "shell/session/operator_groups.h"
#include "shell/session/permissions.h"
#include "shell/windows/launchers.h"
#include "shell/windows/main_window.h"
#include "testing/owned_windows.h"
#include "testing/quiet_main_window.h"
#include "travel/windows/travel_window.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::app {
namespace {

// The shown top-level windows other than the main window.
std::vector<win::Hwnd> OtherWindowsShown(win::Hwnd mainWindow) {
  std::vector<win::Hwnd> shown;
  for (const win::Hwnd window : win::GetTopLevelWindows()) {
    if (window != mainWindow && win::IsWindowVisible(window)) shown.push_back(window);
  }
  return shown;
}

std::string Captions(const std::vector<win::Hwnd>& windows) {
  std::string captions;
  for (const win::Hwnd window : windows) captions += " " + text::GbkToUtf8(win::GetWindowText(window));
  return captions;
}

class OperatorSwitchTest : public ::testing::Test {
 protected:
  OperatorSwitchTest() {
    shell::MainWindowServices services = yj::testing::QuietMainWindowServices(ProgramServices(), "switch");
    services.runLogin = [this](const shell::LoginWindowRequest& request) -> std::optional<shell::LoginResult> {
      if (m_logins.empty()) return DefaultOperatorLogin(request);
      shell::LoginResult next = m_logins.front();
      m_logins.pop_front();
      return next;
    };
    m_window = std::make_unique<shell::MainWindow>(std::move(services));
  }

  std::optional<shell::LoginResult> DefaultOperatorLogin(const shell::LoginWindowRequest& request) {
    if (m_defaultLogin) return m_defaultLogin;
    const shell::PasswordEntry database = request.passwords.DatabasePassword();
    const auto groups = shell::ReadOperatorGroups(request.operatorDbPath, database);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (std::size_t m = 0; m < groups[g].members.size(); ++m) {
        if (groups[g].members[m] != shell::DefaultOperatorName()) continue;
        shell::LoginResult result = shell::CheckLogin(groups, {int(g), int(m), 0, shell::DefaultOperatorPassword()},
                                                      request.operatorDbPath, database);
        if (result.outcome.ok) m_defaultLogin = result;
        return m_defaultLogin;
      }
    }
    return std::nullopt;
  }

  // An operator whose group holds only 凭证汇总, on the same books.
  shell::LoginResult LimitedLogin() const {
    shell::LoginResult result = *m_defaultLogin;
    result.groupName = "汇总组";
    result.operatorName = "张三";
    result.permissions = shell::PermissionListsFromTexts("凭证汇总", "1");
    return result;
  }

  RenderFolder m_folder{RenderSeeding::FirstRun};
  std::optional<shell::LoginResult> m_defaultLogin;
  std::deque<shell::LoginResult> m_logins;
  std::unique_ptr<shell::MainWindow> m_window;
};

TEST_F(OperatorSwitchTest, NoWindowOfThePreviousLoginOutlivesTheSwitch) {
  ASSERT_EQ(m_window->Start(), shell::StartupResult::Running);
  ASSERT_TRUE(m_defaultLogin.has_value());
  const win::Hwnd main = m_window->Hwnd();
  using shell::MainWindow;
  struct Route {
    const char* window;
    std::function<void(MainWindow&)> open;
    // Its print command, which opens a preview of its own after the launch.
    std::function<void()> print = {};
  };
  const Route modeless[] = {
      {"人事管理", [](MainWindow& w) { w.RunModuleButton(4); },
       [] { personnel::OpenedRosterWindow()->ToolbarAction(4); }},
      {"工资管理", [](MainWindow& w) { w.RunModuleButton(5); }, [] { payroll::OpenedPayrollWindow()->PrintClicked(); }},
      {"财务单据", [](MainWindow& w) { w.RunModuleButton(6); },
       [] { documents::DocumentsWindow::Current()->PrintClicked(); }},
      {"差旅专管", [](MainWindow& w) { w.RunFunctionButton(9); },
       [] { travel::TravelWindow::Current()->PrintClicked(); }},
      {"数据备份", [](MainWindow& w) { w.CheckMaintenancePermission(1); }},
      {"数据修复", [](MainWindow& w) { w.CheckMaintenancePermission(2); }},
      {"数据清理", [](MainWindow& w) { w.CheckMaintenancePermission(3); }},
      {"数据转移", [](MainWindow& w) { w.CheckMaintenancePermission(4); }},
  };
  for (const Route& route : modeless) {
    SCOPED_TRACE(route.window);
    win::ModalScript script;
    route.open(*m_window);
    const std::vector<win::Hwnd> launched = OtherWindowsShown(main);
    ASSERT_FALSE(launched.empty());
    ASSERT_FALSE(shell::LoginWindows().empty());
    // The module window stays in front of the main window.
    EXPECT_EQ(win::GetOwner(shell::LoginWindows().front()), main);
    if (route.print) {
      route.print();
      EXPECT_GT(OtherWindowsShown(main).size(), launched.size()) << "no preview opened";
    }
    const std::vector<win::Hwnd> opened = OtherWindowsShown(main);

    m_logins.push_back(LimitedLogin());
    m_window->SwitchOperator();
    EXPECT_EQ(m_window->Context().operatorName, "张三");
    for (const win::Hwnd window : opened) EXPECT_FALSE(win::IsWindow(window)) << Captions({window});
    EXPECT_TRUE(OtherWindowsShown(main).empty()) << Captions(OtherWindowsShown(main));
    EXPECT_TRUE(shell::LoginWindows().empty());

    m_logins.push_back(*m_defaultLogin);
    m_window->SwitchOperator();
    ASSERT_EQ(m_window->Context().operatorName, shell::DefaultOperatorName());
  }

  const Route modal[] = {
      {"电子凭证", [](MainWindow& w) { w.RunModuleButton(1); }},
      {"总分类账", [](MainWindow& w) { w.RunFunctionButton(1); }},
      {"三栏明细账", [](MainWindow& w) { w.RunFunctionButton(2); }},
      {"多栏帐薄打印", [](MainWindow& w) { w.RunFunctionButton(3); }},
      {"报表管理", [](MainWindow& w) { w.RunFunctionButton(4); }},
      {"辅助报表", [](MainWindow& w) { w.RunFunctionButton(5); }},
      {"报表编辑", [](MainWindow& w) { w.RunFunctionButton(6); }},
      {"科目汇总表", [](MainWindow& w) { w.RunFunctionButton(8); }},
      {"科目设置", [](MainWindow& w) { w.RunMenuItem(shell::MenuItem::ChartOfAccounts); }},
      {"上年初始化", [](MainWindow& w) { w.RunMenuItem(shell::MenuItem::OpeningBalances); }},
      {"操作员与权限", [](MainWindow& w) { w.RunFunctionButton(10); }},
  };
  for (const Route& route : modal) {
    SCOPED_TRACE(route.window);
    bool shown = false;
    win::ModalScript script;
    script.Drive([&](win::Hwnd window) {
      shown = true;
      // The main window, 锁定 with it, takes no input while the window is open.
      EXPECT_FALSE(win::IsWindowEnabled(main));
      win::SendMessage(window, win::WM_CLOSE, 0, 0);
    });
    route.open(*m_window);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(win::IsWindowEnabled(main));
    EXPECT_TRUE(OtherWindowsShown(main).empty()) << Captions(OtherWindowsShown(main));
    EXPECT_TRUE(shell::LoginWindows().empty());
  }
}

// Typed work stops the switch: 锁定 closes the travel window through its own
// close, which asks the common question while a claim holds typed edits; 否
// keeps the window and the login, 是 lets the switch go on.
TEST_F(OperatorSwitchTest, TypedWorkInAModuleWindowIsDroppedOnlyOnYes) {
  ASSERT_EQ(m_window->Start(), shell::StartupResult::Running);
  ASSERT_TRUE(m_defaultLogin.has_value());
  m_window->RunFunctionButton(9);
  travel::TravelWindow* claim = travel::TravelWindow::Current();
  ASSERT_NE(claim, nullptr);
  claim->SetNumberText("15");
  const win::Hwnd window = claim->Handle();

  win::ModalScript script;
  script.Reply(uikit::MsgBoxNo);
  m_logins.push_back(LimitedLogin());
  m_window->SwitchOperator();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, uikit::DropEditsQuestion);
  EXPECT_TRUE(win::IsWindow(window));
  EXPECT_EQ(m_window->Context().operatorName, shell::DefaultOperatorName());
  EXPECT_EQ(claim->NumberText(), "15");

  script.Reply(uikit::MsgBoxYes);
  m_window->SwitchOperator();
  EXPECT_FALSE(win::IsWindow(window));
  EXPECT_EQ(m_window->Context().operatorName, "张三");
}

// The program's close asks each window holding typed work, as 锁定 does:
// "是否关闭程序?" 是, then the travel window's own question; 否 keeps the
// program and the window open with the claim typed, 是 lets the program end.
TEST_F(OperatorSwitchTest, TheProgramsCloseAsksAboutTypedWorkAsTheSwitchDoes) {
  ASSERT_EQ(m_window->Start(), shell::StartupResult::Running);
  m_window->RunFunctionButton(9);
  travel::TravelWindow* claim = travel::TravelWindow::Current();
  ASSERT_NE(claim, nullptr);
  claim->SetNumberText("15");
  const win::Hwnd window = claim->Handle();
  const win::Hwnd main = m_window->Hwnd();

  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxNo);
    win::SendMessage(main, win::WM_CLOSE, 0, 0);
    ASSERT_EQ(script.Asked().size(), 2u);
    EXPECT_EQ(script.Asked()[0].question.text, "是否关闭程序?");
    EXPECT_EQ(script.Asked()[1].question.text, uikit::DropEditsQuestion);
  }
  ASSERT_TRUE(win::IsWindow(main));
  ASSERT_TRUE(win::IsWindow(window));
  EXPECT_EQ(claim->NumberText(), "15");

  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxYes);
    win::SendMessage(main, win::WM_CLOSE, 0, 0);
    EXPECT_EQ(script.Asked().size(), 2u);
  }
  EXPECT_FALSE(win::IsWindow(window));
  EXPECT_FALSE(win::IsWindow(main));
}

// A window owned by another is asked about its typed work by every route
// that closes it: 工资管理 → 帐套管理 → 管理人员, "jintie" typed in the 应发
// box and added, not saved; then 帐套设计's own close, 工资管理's close (its
// own × and the desktop's Alt+F4), 锁定 and the program's close each ask the
// common question. 否 keeps 帐套设计 open with "jintie" (and 工资管理 shown,
// the program and the operator logged in); 是 lets it go. gzzt.edb is never
// written.
TEST_F(OperatorSwitchTest, AnOwnedWindowsTypedWorkIsAskedAboutByEveryRouteThatClosesIt) {
  ASSERT_EQ(m_window->Start(), shell::StartupResult::Running);
  const win::Hwnd main = m_window->Hwnd();
  struct Route {
    const char* name;
    std::vector<int> before;  // the answers to what the route asks before it closes windows
    std::function<void(win::Hwnd design, win::Hwnd payroll)> close;
  };
  const Route routes[] = {
      {"帐套设计's close", {}, [](win::Hwnd design, win::Hwnd) { win::SendMessage(design, win::WM_CLOSE, 0, 0); }},
      {"工资管理's close", {}, [](win::Hwnd, win::Hwnd payroll) { win::SendMessage(payroll, win::WM_CLOSE, 0, 0); }},
      {"工资管理's close by the desktop (Alt+F4)",
       {},
       [](win::Hwnd, win::Hwnd payroll) { win::WidgetOf(payroll)->close(); }},
      {"锁定", {}, [this](win::Hwnd, win::Hwnd) { m_window->SwitchOperator(); }},
      {"the program's close",
       {uikit::MsgBoxYes},
       [main](win::Hwnd, win::Hwnd) { win::SendMessage(main, win::WM_CLOSE, 0, 0); }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    win::ModalScript quiet;  // what opening says, answered as closed
    m_window->RunModuleButton(5);
    payroll::PayrollWindow* wages = payroll::OpenedPayrollWindow();
    ASSERT_NE(wages, nullptr);
    const win::Hwnd payrollWindow = wages->Handle();
    const std::string sets = wages->Context().WageSetPath();
    wages->SetDesignClicked();
    const win::Hwnd design = yj::testing::ShownOwnedWindow(payrollWindow, "帐套设计");
    ASSERT_TRUE(design);
    forms::Form& form = *forms::FormOfWindow(design);
    forms::ListBox& setList = *form.Get<forms::ListBox>("结构列表");
    forms::ListBox& earnings = *form.Get<forms::ListBox>("应发列表");
    for (int i = 0; i < setList.ItemCount(); ++i)
      if (setList.Item(i) == "管理人员") setList.SetListIndex(i);
    ASSERT_EQ(setList.Item(setList.ListIndex()), "管理人员");
    const int stored = earnings.ItemCount();
    form.Get<forms::Edit>("应发框")->SetText("jintie");
    form.Get<forms::Button>("添加发")->Press();
    ASSERT_EQ(earnings.ItemCount(), stored + 1);
    const std::optional<std::string> storedSets = fs::ReadFile(sets);

    for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
      const bool no = answer == uikit::MsgBoxNo;
      SCOPED_TRACE(no ? "否" : "是");
      win::ModalScript script;
      for (const int reply : route.before) script.Reply(reply);
      script.Reply(answer);
      route.close(design, payrollWindow);
      int asked = 0;
      for (const auto& q : script.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
      EXPECT_EQ(asked, 1) << "帐套设计's typed work went unasked";
      EXPECT_EQ(win::IsWindow(design), no);
      EXPECT_TRUE(win::IsWindow(main) || !no);
      EXPECT_EQ(m_window->Context().operatorName, shell::DefaultOperatorName());
      EXPECT_TRUE(fs::ReadFile(sets) == storedSets) << "gzzt.edb written";
      if (!no) break;
      ASSERT_TRUE(win::IsWindow(design));
      EXPECT_TRUE(win::IsWindow(payrollWindow) && win::IsWindowVisible(payrollWindow))
          << "工资管理 gone under 帐套设计";
      EXPECT_EQ(earnings.ItemCount(), stored + 1);
      EXPECT_EQ(earnings.Item(stored), "jintie");
    }
    if (win::IsWindow(payrollWindow)) {
      win::ModalScript closing;
      win::SendMessage(payrollWindow, win::WM_CLOSE, 0, 0);
    }
    win::PumpMessages();
  }
  EXPECT_FALSE(win::IsWindow(main));  // the program's close, answered 是 twice, ended it
}

}  // namespace
}  // namespace yj::app
