// The main window's roads: first start on a fresh program folder, login,
// caption and labels, the second instance, the close question with the
// shutdown backup, permission tests of buttons and menus, the operator
// switch, the skin change, help, and the dashboard layout.
#include <algorithm>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "maintenance/auto_backup.h"
#include "maintenance/cleanup_store.h"
#include "maintenance/data_cleanup.h"
#include "maintenance/first_run.h"
#include "platform/cipher/password_hash.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/ini/ini.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "samplebooks/pristine_tree.h"
#include "shell/session/default_operator.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/operator_groups.h"
#include "shell/windows/interrupted_saves.h"
#include "shell/windows/launchers.h"
#include "shell/windows/main_window.h"
#include "shell/windows/single_window.h"
#include "testing/quiet_main_window.h"
#include "testing/temp_program_folder.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {
namespace {

// The login window's answer for the default operator, checked as the login
// window checks it.
std::optional<LoginResult> DefaultLogin(const LoginWindowRequest& request) {
  const PasswordEntry database = request.passwords.DatabasePassword();
  const auto groups = ReadOperatorGroups(request.operatorDbPath, database);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t m = 0; m < groups[g].members.size(); ++m) {
      if (groups[g].members[m] != DefaultOperatorName()) continue;
      LoginResult result =
          CheckLogin(groups, {int(g), int(m), 0, DefaultOperatorPassword()}, request.operatorDbPath, database);
      if (result.outcome.ok) return result;
    }
  }
  return std::nullopt;
}

LoginResult ClerkLogin() {
  LoginResult result;
  result.groupName = "财务部|会计组";
  result.operatorName = "张三";
  result.unitName = "第二单位";
  result.unitCode = "1002";
  result.permissions = PermissionListsFromTexts("会计凭证|会计帐薄|数据修复", "1|0|1");
  return result;
}

// The rights of the operator logged in: his group's record in pswd.edb
// holds them (the launchers read them there, when they run) and so does
// the session.
void SetRights(MainWindow& window, const PermissionLists& lists) {
  window.Context().permissions = lists;
  std::vector<std::string> flags;
  for (const bool granted : lists.flags) flags.push_back(granted ? "1" : "0");
  store::Table table;
  ASSERT_TRUE(table.Open(OperatorDbPath(), DecipherPassword(window.Context().passwords.DatabasePassword())));
  const std::string group = window.Context().groupName;
  ASSERT_TRUE(table.ReplaceWhere([&](const store::RecordView& r) { return r.Text("分组") == group; },
                                 [&](const store::RecordView&, store::RecordEdit& edit) {
                                   edit.Set("名称", text::JoinTextArray(lists.names, "|"));
                                   edit.Set("权限", text::JoinTextArray(flags, "|"));
                                 }));
  ASSERT_TRUE(table.Close());
}

std::vector<std::string> AskedTexts(const win::ModalScript& script) {
  std::vector<std::string> texts;
  for (const auto& asked : script.Asked()) texts.push_back(asked.question.text);
  return texts;
}

// Each test process has its own single-instance event, so that test runs in
// parallel (and a running program) do not meet.
std::string InstanceName() { return yj::testing::TestInstanceName("main-window"); }

bool InstanceEventHeld() {
  const win::EventHandle handle = win::OpenNamedEvent(InstanceName());
  if (handle != 0) win::CloseNamedEvent(handle);
  return handle != 0;
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
    EXPECT_TRUE(maintenance::SeedProgramFolder(BuildPasswordMaterial().DatabasePassword()).ok);
  }

  MainWindowServices Services() {
    MainWindowServices services;
    services.runLogin = [this](const LoginWindowRequest& request) -> std::optional<LoginResult> {
      m_loginRequests.push_back(request);
      if (!m_scriptedLogins.empty()) {
        auto next = m_scriptedLogins.front();
        m_scriptedLogins.erase(m_scriptedLogins.begin());
        return next;
      }
      return DefaultLogin(request);
    };
    services.needsFirstRun = [] { return maintenance::NeedsFirstRunSetup(); };
    services.runFirstRun = [this](const PasswordMaterial& passwords) {
      ++m_firstRuns;
      std::mt19937 random(7);
      return maintenance::RunFirstTimeSetup(passwords.DatabasePassword(), random);
    };
    services.shutdownBackup = [](const PasswordMaterial& passwords) {
      return maintenance::RunShutdownBackup(passwords.SettingsPassword(), passwords.DatabasePassword()).outcome;
    };
    services.openWithViewer = [this](std::string_view path) {
      m_opened.emplace_back(path);
      return true;
    };
    return yj::testing::QuietMainWindowServices(std::move(services), "main-window",
                                                {.firstRun = true, .shutdownBackup = true});
  }

  // A started window, logged in as the default operator.
  std::unique_ptr<MainWindow> Started() {
    auto window = std::make_unique<MainWindow>(Services());
    EXPECT_EQ(window->Start(), StartupResult::Running);
    return window;
  }

  yj::testing::TempProgramFolder m_folder;
  std::vector<LoginWindowRequest> m_loginRequests;
  std::vector<std::optional<LoginResult>> m_scriptedLogins;
  std::vector<std::string> m_opened;
  int m_firstRuns = 0;
};

TEST_F(MainWindowTest, FirstStartSetsUpLogsInAndMaximises) {
  auto window = Started();
  EXPECT_EQ(m_firstRuns, 1);
  EXPECT_TRUE(fs::FileExists(m_folder / "cdk\\cdk.edb").There());
  ASSERT_EQ(m_loginRequests.size(), 1u);
  EXPECT_TRUE(m_loginRequests[0].atStartup);
  EXPECT_EQ(m_loginRequests[0].operatorDbPath, m_folder / "cdk\\pswd.edb");

  const win::Hwnd hwnd = window->Hwnd();
  EXPECT_EQ(win::GetWindowText(hwnd), std::string(ProgramTitle) + "8.63.0.0");
  EXPECT_TRUE(win::IsWindowVisible(hwnd));
  EXPECT_TRUE(win::IsZoomed(hwnd));
  const win::Rect area = win::GetWorkArea();
  const win::Rect rect = win::GetWindowRect(hwnd);
  EXPECT_EQ(rect.right - rect.left, area.right - area.left);
  EXPECT_EQ(rect.bottom - rect.top, area.bottom - area.top);

  const LoginContext& context = window->Context();
  EXPECT_EQ(context.operatorName, DefaultOperatorName());
  EXPECT_EQ(context.unitCode, "1001");
  EXPECT_EQ(context.unitFolder, m_folder / "hsk\\1001");
  EXPECT_GT(context.accountTable.size(), 1u);  // the sample unit's chart
  EXPECT_EQ(window->Controls().LoginInfoLabel().Text(),
            "分 组：" + context.groupName + "    姓 名：" + context.operatorName);
  EXPECT_EQ(window->Controls().UnitLabel().Text(), "核算单位：" + context.unitName);

  // A restart does not set up again.
  window.reset();
  auto again = Started();
  EXPECT_EQ(m_firstRuns, 1);
}

// A save cut short (here: a child process that stops before its commit)
// is undone before the folder is read again, and the operator is told once:
// at start-up, for the shared folders and every unit folder alike, before
// the start-up backup reads them.
TEST_F(MainWindowTest, AnInterruptedSaveIsUndoneAndSaidAtStartAndAtLogin) {
  Started().reset();
  const std::vector<std::string> folders{m_folder / "cdk", m_folder / "hsk\\1001"};
  for (const std::string& folder : folders) {
    const std::string table = fs::JoinPath(folder, "t.edb");
    ASSERT_TRUE(store::CreateTable(table, {{"编号", store::FieldType::Int, 0}}));
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      store::ChangeSet change;
      store::Table t;
      const bool ok = change.Begin(folder) && t.Open(table) && change.Enlist(t) && t.AddRecord({1}) && t.Flush();
      ::_exit(ok ? 0 : 1);  // stops before the commit, as a kill would
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(store::HasInterruptedChange(folder));
  }
  MainWindowServices services = Services();
  bool journalSeenByBackup = true;
  services.startupBackupCheck = [&](const PasswordMaterial&) {
    journalSeenByBackup = std::any_of(folders.begin(), folders.end(),
                                      [](const std::string& f) { return store::HasInterruptedChange(f); });
    return Outcome::Success();
  };
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  MainWindow window(std::move(services));
  EXPECT_EQ(window.Start(), StartupResult::Running);
  EXPECT_FALSE(journalSeenByBackup);
  EXPECT_EQ(AskedTexts(script), (std::vector<std::string>{std::string(store::InterruptedSaveUndoneText)}));
  for (const std::string& folder : folders) {
    EXPECT_FALSE(store::HasInterruptedChange(folder));
    store::Table t;
    ASSERT_TRUE(t.Open(fs::JoinPath(folder, "t.edb")));
    EXPECT_EQ(t.RecordCount(), 0);
  }
}

// A save cut short whose roll-back the start cannot finish (it renamed
// sub\d.edb to e.edb, and sub is gone): the start says why and ends before
// the login, the journal kept, since a later start would undo the change
// over whatever was saved meanwhile; once it can go on, the next start
// undoes it and logs in.
TEST_F(MainWindowTest, AnInterruptedSaveThatCannotBeUndoneEndsTheStartBeforeTheLogin) {
  Started().reset();
  const std::string folder = m_folder / "hsk\\1001";
  ASSERT_TRUE(fs::CreateFolder(folder + "\\sub"));
  ASSERT_TRUE(fs::WriteFile(folder + "\\sub\\d.edb", "d"));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    store::ChangeSet change;
    const bool ok = change.Begin(folder) && change.EnlistRename(folder + "\\sub\\d.edb", folder + "\\e.edb") &&
                    fs::RenameFile(folder + "\\sub\\d.edb", folder + "\\e.edb");
    ::_exit(ok ? 0 : 1);  // stops before the commit, as a kill would
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::DeleteFolder(folder + "\\sub"));
  m_loginRequests.clear();
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    MainWindow window(Services());
    EXPECT_EQ(window.Start(), StartupResult::RecoveryFailed);
    ASSERT_EQ(AskedTexts(script).size(), 1u);
    EXPECT_NE(AskedTexts(script)[0].find("撤销未完成的修改失败"), std::string::npos) << AskedTexts(script)[0];
    EXPECT_NE(AskedTexts(script)[0].find(StartEndsUntilUndoneText), std::string::npos) << AskedTexts(script)[0];
  }
  EXPECT_TRUE(m_loginRequests.empty());
  EXPECT_TRUE(store::HasInterruptedChange(folder));
  ASSERT_TRUE(fs::CreateFolder(folder + "\\sub"));
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  Started().reset();
  EXPECT_EQ(AskedTexts(script), (std::vector<std::string>{std::string(store::InterruptedSaveUndoneText)}));
  EXPECT_EQ(fs::ReadFile(folder + "\\sub\\d.edb").value_or(""), "d");
  EXPECT_FALSE(store::HasInterruptedChange(folder));
}

// A restore cut short with the books folder moved aside is put back before
// the start-up backup archives the data folders: the backup sees the books,
// and they are where they were.
TEST_F(MainWindowTest, AnInterruptedFolderSwapIsUndoneBeforeTheStartupBackup) {
  Started().reset();
  const std::string books = m_folder / "hsk";
  const std::string aside = m_folder / "zdbf\\hfjy\\hsk";
  ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(aside)));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    store::ChangeSet change;
    const bool ok =
        change.Begin(m_folder.Path()) && change.EnlistRename(books, aside) && fs::RenameFile(books, aside);
    ::_exit(ok ? 0 : 1);  // stops in the middle of the swap, as a kill would
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_FALSE(fs::FolderExists(books).There());

  MainWindowServices services = Services();
  bool booksSeenByBackup = false;
  services.startupBackupCheck = [&](const PasswordMaterial&) {
    booksSeenByBackup = fs::FileExists(m_folder / "hsk\\1001\\pz.edb").There();
    return Outcome::Success();
  };
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  MainWindow window(std::move(services));
  EXPECT_EQ(window.Start(), StartupResult::Running);
  EXPECT_TRUE(booksSeenByBackup);
  EXPECT_EQ(AskedTexts(script), (std::vector<std::string>{std::string(store::InterruptedSaveUndoneText)}));
  EXPECT_TRUE(fs::FileExists(m_folder / "hsk\\1001\\pz.edb").There());
  EXPECT_FALSE(fs::Exists(aside).There());
  EXPECT_EQ(m_firstRuns, 1);
}

// A demo database cut short (its store and mark planted as a load leaves
// them) whose put-back the disk refuses once: the start says why and ends
// before the login, the data and the mark as they were; the next start puts
// the data back and logs in, and the start after the operator's save keeps
// it.
TEST_F(MainWindowTest, ADemoDatabaseNotPutBackEndsTheStartBeforeTheLogin) {
  Started().reset();
  ASSERT_TRUE(maintenance::BackupDataFolders(maintenance::DemoDatabaseFolders(), m_folder.Path(), m_folder / "qlk"));
  const Result<std::string> token = maintenance::StampCleanupStore(m_folder / "qlk");
  ASSERT_TRUE(token.ok()) << token.error();
  ASSERT_TRUE(maintenance::WriteDemoDatabaseMark(*token));
  const std::string halfLoaded = m_folder / "hsk\\1001\\demo.edb";
  ASSERT_TRUE(fs::WriteFile(halfLoaded, "half loaded"));
  const auto startWith = [this](std::function<Outcome()> recover) {
    MainWindowServices services = Services();
    services.recoverInterruptedWork = std::move(recover);
    MainWindow window(std::move(services));
    return window.Start();
  };
  m_loginRequests.clear();
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    EXPECT_EQ(startWith([] {
                fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, 1);
                const Outcome put = maintenance::RecoverInterruptedDemoDatabase();
                fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, 0);
                return put;
              }),
              StartupResult::RecoveryFailed);
    ASSERT_EQ(AskedTexts(script).size(), 1u);
    EXPECT_NE(AskedTexts(script)[0].find(maintenance::DemoDatabaseLeftUnfinishedText), std::string::npos);
  }
  EXPECT_TRUE(m_loginRequests.empty());
  EXPECT_TRUE(fs::FileExists(halfLoaded).There());
  EXPECT_TRUE(fs::FileExists(m_folder / "demo.unfinished").There());
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    EXPECT_EQ(startWith(maintenance::RecoverInterruptedDemoDatabase), StartupResult::Running);
    EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"上次加载演示数据被中断，数据已恢复到加载之前"});
  }
  EXPECT_EQ(m_loginRequests.size(), 1u);
  EXPECT_FALSE(fs::Exists(halfLoaded).There());
  EXPECT_FALSE(fs::Exists(m_folder / "demo.unfinished").There());
  const std::string saved = m_folder / "hsk\\1001\\saved.txt";
  ASSERT_TRUE(fs::WriteFile(saved, "the operator's work"));
  win::ModalScript quiet;
  EXPECT_EQ(startWith(maintenance::RecoverInterruptedDemoDatabase), StartupResult::Running);
  EXPECT_TRUE(quiet.Asked().empty());
  EXPECT_EQ(fs::ReadFile(saved), "the operator's work");
}

TEST_F(MainWindowTest, SecondInstanceIsRefusedAndLeavesTheFirstAlone) {
  auto first = Started();
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  MainWindow second(Services());
  EXPECT_EQ(second.Start(), StartupResult::SecondInstance);
  EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"系统正在运行！不能重复启动"});
  EXPECT_EQ(m_loginRequests.size(), 1u);  // the second one never logged in
  EXPECT_TRUE(win::IsWindow(first->Hwnd()));
  EXPECT_TRUE(InstanceEventHeld());
}

TEST_F(MainWindowTest, LeavingTheLoginEndsTheStart) {
  m_scriptedLogins.push_back(std::nullopt);
  MainWindow window(Services());
  EXPECT_EQ(window.Start(), StartupResult::LoginLeft);
  EXPECT_FALSE(win::IsWindow(window.Hwnd()));
}

TEST_F(MainWindowTest, AFailedBackupIsSaidWithoutStoppingTheStartOrTheClose) {
  MainWindowServices services = Services();
  services.startupBackupCheck = [](const PasswordMaterial&) {
    return Outcome::Failure("自动备份失败：不能建立目录 zdbf", ErrorIcon);
  };
  services.shutdownBackup = [](const PasswordMaterial&) { return Outcome::Failure("自动备份失败：磁盘已满", ErrorIcon); };
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxOk);
  MainWindow window(std::move(services));
  EXPECT_EQ(window.Start(), StartupResult::Running);
  win::SendMessage(window.Hwnd(), win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::IsWindow(window.Hwnd()));
  EXPECT_EQ(AskedTexts(script), (std::vector<std::string>{"自动备份失败：不能建立目录 zdbf", "是否关闭程序?",
                                                          "自动备份失败：磁盘已满"}));
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::SkinMessageBox);
  EXPECT_EQ(script.Asked()[0].question.icon, uikit::IconError);
}

TEST_F(MainWindowTest, CloseAsksAndRunsTheShutdownBackupWhenSwitchedOn) {
  struct Case {
    const char* name;
    int answer;
    const char* shutdownSwitch;  // nullptr: no cdk.ini entry
    bool closes;
    bool backup;
  };
  const Case cases[] = {
      {"no keeps it open", uikit::MsgBoxNo, "0", false, false},
      {"yes with backup on", uikit::MsgBoxYes, "0", true, true},
      {"box closed counts as yes", uikit::MsgBoxCancel, "0", true, true},
      {"switch off", uikit::MsgBoxYes, "1", true, false},
      {"no setting", uikit::MsgBoxYes, nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Started();
    const std::string settingsPassword = DecipherPassword(window->Context().passwords.SettingsPassword());
    fs::DeleteFile(maintenance::AutoBackupArchivePath(maintenance::AutoBackupKind::Shutdown));
    if (c.shutdownSwitch != nullptr) {
      ASSERT_TRUE(WriteEncryptedIniValue("cdk.ini", settingsPassword, "是否关机备份", "1", c.shutdownSwitch));
    }
    win::ModalScript script;
    script.Reply(c.answer);
    win::SendMessage(window->Hwnd(), win::WM_CLOSE, 0, 0);
    EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"是否关闭程序?"});
    EXPECT_EQ(script.Asked()[0].question.buttons, 4);
    EXPECT_EQ(!win::IsWindow(window->Hwnd()), c.closes);
    EXPECT_EQ(fs::FileExists(maintenance::AutoBackupArchivePath(maintenance::AutoBackupKind::Shutdown)).There(),
              c.backup);
    if (c.closes) {
      EXPECT_FALSE(InstanceEventHeld());  // the event went with the window
    }
    if (c.shutdownSwitch != nullptr) fs::DeleteFile(m_folder / "cdk.ini");
  }
}

TEST_F(MainWindowTest, ButtonsAndMenusTestTheSamePermissions) {
  auto window = Started();
  SetRights(*window, PermissionListsFromTexts("会计帐薄|会计凭证|数据修复|科目设置", "0|1|1|0"));
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> run;
    std::string expected;  // the one box shown
  };
  const std::string denied = "你没有操作权限";
  const Case cases[] = {
      {"ledger button", [](MainWindow& w) { w.RunFunctionButton(1); }, denied},
      {"ledger menu item", [](MainWindow& w) { w.RunMenuItem(MenuItem::ThreeColumnLedger); }, denied},
      {"voucher picture button", [](MainWindow& w) { w.RunModuleButton(1); },
       ModuleNotAvailableText("砚霁软件电子凭证")},
      {"voucher menu item", [](MainWindow& w) { w.RunMenuItem(MenuItem::MakeVoucher); },
       ModuleNotAvailableText("砚霁软件电子凭证")},
      {"opening balances test 科目设置", [](MainWindow& w) { w.RunMenuItem(MenuItem::OpeningBalances); }, denied},
      {"payroll not listed", [](MainWindow& w) { w.RunModuleButton(5); }, denied},
      {"permissions window", [](MainWindow& w) { w.RunFunctionButton(10); }, denied},
      {"cleanup denied though repair granted", [](MainWindow& w) { w.RunMenuItem(MenuItem::Cleanup); }, denied},
      {"repair granted", [](MainWindow& w) { w.RunMenuItem(MenuItem::Repair); }, ModuleNotAvailableText("数据修复")},
      {"documents test 会计凭证", [](MainWindow& w) { w.RunModuleButton(6); }, ModuleNotAvailableText("财务单据")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    c.run(*window);
    EXPECT_EQ(AskedTexts(script), std::vector<std::string>{c.expected});
  }
  win::ModalScript headings;
  window->RunModuleButton(2);
  window->RunModuleButton(3);
  EXPECT_TRUE(headings.Asked().empty());
}

// Every route of the main window to a guarded routine, tried by an operator
// who holds every permission but the routine's: the route says
// "你没有操作权限" and opens nothing; with the permission it reaches the
// routine. (The routes from other windows: the account summary's 年末结转,
// the permissions window's 单位设置, are tried beside those windows.)
TEST_F(MainWindowTest, EveryRouteTestsThePermissionOfItsRoutine) {
  std::vector<GuardedRoutine> reached;
  MainWindowServices services = Services();
  services.requestUpdate = [&reached](win::Hwnd) { reached.push_back(GuardedRoutine::UpdateHandOver); };
  auto window = std::make_unique<MainWindow>(services);
  ASSERT_EQ(window->Start(), StartupResult::Running);
  for (AccountingWindow named : AccountingWindows) {
    SetAccountingWindowOpener(named, [&reached, named](AccountingContext&, win::Hwnd) {
      reached.push_back(RoutineOf(named));
    });
  }
  for (ModuleWindow module : ModuleWindows) {
    SetModuleOpener(module, [&reached, module](LoginContext&, win::Hwnd) { reached.push_back(RoutineOf(module)); });
  }
  struct Route {
    const char* name;
    std::function<void(MainWindow&)> run;
    GuardedRoutine routine;
  };
  using enum GuardedRoutine;
  auto button = [](int n) { return [n](MainWindow& w) { w.RunFunctionButton(n); }; };
  auto picture = [](int n) { return [n](MainWindow& w) { w.RunModuleButton(n); }; };
  auto menu = [](MenuItem item) { return [item](MainWindow& w) { w.RunMenuItem(item); }; };
  const Route routes[] = {
      {"picture 会计凭证", picture(1), Vouchers},
      {"picture 人事管理", picture(4), Personnel},
      {"picture 工资管理", picture(5), Payroll},
      {"picture 单据中心", picture(6), Documents},
      {"button 总分类账", button(1), GeneralLedger},
      {"button 三栏明细账", button(2), ThreeColumnLedger},
      {"button 多栏科目账簿", button(3), MultiColumnLedger},
      {"button 会计报表", button(4), ReportManager},
      {"button 辅助报表", button(5), AuxiliaryReports},
      {"button 报表设计", button(6), ReportDesigner},
      {"button 会计设置 (its menu)", button(7), ChartOfAccounts},
      {"button 凭证汇总", button(8), AccountSummary},
      {"button 差旅专管", button(9), Travel},
      {"button 单位权限", button(10), OperatorAdministration},
      {"menu 凭证制作", menu(MenuItem::MakeVoucher), Vouchers},
      {"menu 凭证汇总", menu(MenuItem::VoucherSummary), AccountSummary},
      {"menu 一级科目分类账", menu(MenuItem::GeneralLedger), GeneralLedger},
      {"menu 三栏科目分类账", menu(MenuItem::ThreeColumnLedger), ThreeColumnLedger},
      {"menu 多栏科目分类账", menu(MenuItem::MultiColumnLedger), MultiColumnLedger},
      {"menu 综合报表", menu(MenuItem::Reports), ReportManager},
      {"menu 辅助报表", menu(MenuItem::AuxiliaryReports), AuxiliaryReports},
      {"menu 报表设计", menu(MenuItem::ReportDesigner), ReportDesigner},
      {"menu 科目设置", menu(MenuItem::ChartOfAccounts), ChartOfAccounts},
      {"menu 余额初始化", menu(MenuItem::OpeningBalances), OpeningBalances},
      {"menu 检查并升级版本", menu(MenuItem::CheckUpdate), UpdateHandOver},
      {"menu 数据备份", menu(MenuItem::Backup), Backup},
      {"menu 数据清理", menu(MenuItem::Cleanup), Cleanup},
      {"menu 数据修复", menu(MenuItem::Repair), Repair},
      {"menu 数据转移", menu(MenuItem::Transfer), Transfer},
  };
  std::set<GuardedRoutine> covered;
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    covered.insert(route.routine);
    // Everything but the routine's permission.
    PermissionLists limited = DefaultGroupPermissions();
    const std::string_view needed = PermissionName(RequiredPermission(route.routine));
    for (std::size_t i = 0; i < limited.names.size(); ++i) {
      if (limited.names[i] == needed) limited.flags[i] = false;
    }
    SetRights(*window, limited);
    reached.clear();
    {
      win::ModalScript script;
      script.Reply(uikit::MsgBoxOk);
      route.run(*window);
      ASSERT_EQ(script.Asked().size(), 1u);
      EXPECT_EQ(script.Asked()[0].question.text, "你没有操作权限");
      EXPECT_EQ(script.Asked()[0].question.owner, window->Hwnd());
      EXPECT_TRUE(reached.empty());
    }
    SetRights(*window, DefaultGroupPermissions());
    {
      win::ModalScript script;
      script.Reply(0);  // 会计设置's menu: nothing chosen
      route.run(*window);
      if (route.routine == ChartOfAccounts && reached.empty()) {
        ASSERT_EQ(script.Asked().size(), 1u);
        EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::PopupMenu);
      } else {
        EXPECT_TRUE(script.Asked().empty());
        EXPECT_EQ(reached, std::vector<GuardedRoutine>{route.routine});
      }
    }
  }
  for (AccountingWindow named : AccountingWindows) SetAccountingWindowOpener(named, {});
  for (ModuleWindow module : ModuleWindows) SetModuleOpener(module, {});
  // Every routine of the table has a route here, but the two that only
  // other windows open.
  for (const GuardedRoutineEntry& entry : GuardedRoutines()) {
    if (entry.routine == YearEndCarry || entry.routine == UnitAdministration) continue;
    EXPECT_TRUE(covered.contains(entry.routine)) << entry.name;
  }
}

TEST_F(MainWindowTest, ClicksReachTheirButtonsAndMenus) {
  auto window = Started();
  SetRights(*window, PermissionListsFromTexts("会计帐薄|科目设置", "0|1"));
  Dashboard& controls = window->Controls();
  {
    // A function button by its control id.
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    window->Click(controls.FunctionButton(2).Id(), uikit::ControlKind::PushButton);
    EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"你没有操作权限"});
  }
  {
    // The menu strip pops its menu; the chosen item runs with its test.
    win::ModalScript script;
    script.Reply(int(MenuItem::MultiColumnLedger)).Reply(uikit::MsgBoxOk);
    window->Click(controls.MenuButton(MainMenu::Ledgers).Id(), uikit::ControlKind::PushButton);
    ASSERT_EQ(script.Asked().size(), 2u);
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::PopupMenu);
    EXPECT_EQ(script.Asked()[0].question.text, "一级科目分类账|三栏科目分类账|多栏科目分类账");
    EXPECT_EQ(script.Asked()[1].question.text, "你没有操作权限");
  }
  {
    // 会计设置 pops its menu after its own test; 余额初始化 goes to its launcher,
    // which finds no opener installed here and says so.
    win::ModalScript script;
    script.Reply(int(MenuItem::OpeningBalances)).Reply(uikit::MsgBoxOk);
    window->Click(controls.FunctionButton(7).Id(), uikit::ControlKind::PushButton);
    ASSERT_EQ(script.Asked().size(), 2u);
    EXPECT_EQ(script.Asked()[0].question.text, "科目设置|余额初始化");
    EXPECT_EQ(script.Asked()[1].question.text, ModuleNotAvailableText("上年初始化"));
  }
  // 电话 by its id fills the notice line.
  window->Click(controls.TopButton(3)->Id(), uikit::ControlKind::PushButton);
  EXPECT_EQ(controls.InfoLabel().Text(), SupportMessengerText);
}

TEST_F(MainWindowTest, EveryButtonAndMenuItemOpensItsAccountingWindowByName) {
  auto window = Started();
  SetRights(*window, PermissionListsFromTexts("会计凭证|会计帐薄|会计报表|凭证汇总|科目设置", "1|1|1|1|1"));
  std::vector<AccountingWindow> opened;
  for (AccountingWindow named : AccountingWindows) {
    SetAccountingWindowOpener(named, [&opened, named](AccountingContext&, win::Hwnd) { opened.push_back(named); });
  }
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> run;
    AccountingWindow expected;
  };
  using enum AccountingWindow;
  const Case cases[] = {
      {"picture button 会计凭证", [](MainWindow& w) { w.RunModuleButton(1); }, Vouchers},
      {"button 总分类账", [](MainWindow& w) { w.RunFunctionButton(1); }, GeneralLedger},
      {"button 三栏明细账", [](MainWindow& w) { w.RunFunctionButton(2); }, ThreeColumnLedger},
      {"button 多栏科目账簿", [](MainWindow& w) { w.RunFunctionButton(3); }, MultiColumnLedger},
      {"button 会计报表", [](MainWindow& w) { w.RunFunctionButton(4); }, ReportManager},
      {"button 辅助报表", [](MainWindow& w) { w.RunFunctionButton(5); }, AuxiliaryReports},
      {"button 报表设计", [](MainWindow& w) { w.RunFunctionButton(6); }, ReportDesigner},
      {"button 凭证汇总", [](MainWindow& w) { w.RunFunctionButton(8); }, AccountSummary},
      {"menu 凭证制作", [](MainWindow& w) { w.RunMenuItem(MenuItem::MakeVoucher); }, Vouchers},
      {"menu 凭证汇总", [](MainWindow& w) { w.RunMenuItem(MenuItem::VoucherSummary); }, AccountSummary},
      {"menu 一级科目分类账", [](MainWindow& w) { w.RunMenuItem(MenuItem::GeneralLedger); }, GeneralLedger},
      {"menu 三栏科目分类账", [](MainWindow& w) { w.RunMenuItem(MenuItem::ThreeColumnLedger); }, ThreeColumnLedger},
      {"menu 多栏科目分类账", [](MainWindow& w) { w.RunMenuItem(MenuItem::MultiColumnLedger); }, MultiColumnLedger},
      {"menu 综合报表", [](MainWindow& w) { w.RunMenuItem(MenuItem::Reports); }, ReportManager},
      {"menu 辅助报表", [](MainWindow& w) { w.RunMenuItem(MenuItem::AuxiliaryReports); }, AuxiliaryReports},
      {"menu 报表设计", [](MainWindow& w) { w.RunMenuItem(MenuItem::ReportDesigner); }, ReportDesigner},
      {"menu 科目设置", [](MainWindow& w) { w.RunMenuItem(MenuItem::ChartOfAccounts); }, ChartOfAccounts},
      {"menu 余额初始化", [](MainWindow& w) { w.RunMenuItem(MenuItem::OpeningBalances); }, OpeningBalances},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    win::ModalScript script;
    c.run(*window);
    EXPECT_TRUE(script.Asked().empty());
    EXPECT_EQ(opened, std::vector<AccountingWindow>{c.expected});
  }
  for (AccountingWindow named : AccountingWindows) SetAccountingWindowOpener(named, {});
}

TEST_F(MainWindowTest, LaunchersHandTheModuleACopyOfTheContext) {
  auto window = Started();
  SetRights(*window, PermissionListsFromTexts("会计帐薄|差旅专管|管理员权", "1|1|1"));
  std::vector<std::string> opened;
  SetAccountingWindowOpener(AccountingWindow::ThreeColumnLedger, [&](AccountingContext& context, win::Hwnd owner) {
    EXPECT_EQ(owner, window->Hwnd());
    opened.push_back(context.books.folder);
    context.books.folder = "changed";
  });
  SetModuleOpener(ModuleWindow::Travel, [&](LoginContext& context, win::Hwnd owner) {
    EXPECT_EQ(owner, window->Hwnd());
    opened.push_back(context.unitFolder);
    context.unitFolder = "changed";
  });
  SetModuleOpener(ModuleWindow::Permissions, [](LoginContext& context, win::Hwnd) {
    context.permissions = PermissionListsFromTexts("管理员权", "0");
  });
  window->RunFunctionButton(2);
  window->RunFunctionButton(9);
  window->RunFunctionButton(10);
  SetAccountingWindowOpener(AccountingWindow::ThreeColumnLedger, {});
  SetModuleOpener(ModuleWindow::Travel, {});
  SetModuleOpener(ModuleWindow::Permissions, {});
  EXPECT_EQ(opened, (std::vector<std::string>{m_folder / "hsk\\1001", m_folder / "hsk\\1001"}));
  EXPECT_EQ(window->Context().unitFolder, m_folder / "hsk\\1001");
  // The permissions window's lists come back into the context.
  EXPECT_FALSE(CheckPermission(window->Context().permissions, "管理员权"));
  EXPECT_EQ(window->Context().permissions.names, std::vector<std::string>{"管理员权"});
}

TEST_F(MainWindowTest, SwitchOperatorRefreshesTheContextAndLabels) {
  auto window = Started();
  m_scriptedLogins.push_back(ClerkLogin());
  window->SwitchOperator();
  ASSERT_EQ(m_loginRequests.size(), 2u);
  EXPECT_FALSE(m_loginRequests[1].atStartup);
  EXPECT_EQ(m_loginRequests[1].operatorName, DefaultOperatorName());
  EXPECT_TRUE(win::IsWindowVisible(window->Hwnd()));
  EXPECT_EQ(window->Context().unitFolder, m_folder / "hsk\\1002");
  EXPECT_EQ(window->Controls().LoginInfoLabel().Text(), "分 组：财务部|会计组    姓 名：张三");
  EXPECT_EQ(window->Controls().UnitLabel().Text(), "核算单位：第二单位");
  ASSERT_EQ(window->Context().accountTable.size(), 1u);  // no zzkm.edb in unit 1002
  EXPECT_EQ(window->Context().accountTable[0].direction, "真");

  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  window->RunFunctionButton(1);  // the new group lacks 会计帐薄
  EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"你没有操作权限"});
}

TEST_F(MainWindowTest, LeavingTheSwitchGoesThroughTheClosePath) {
  auto window = Started();
  // 退出, then 否 to the close question: the login comes back, never the
  // unlocked window.
  m_scriptedLogins = {std::nullopt, ClerkLogin()};
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxNo);
    window->SwitchOperator();
    EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"是否关闭程序?"});
  }
  EXPECT_EQ(window->Context().operatorName, "张三");
  EXPECT_TRUE(win::IsWindowVisible(window->Hwnd()));

  m_scriptedLogins = {std::nullopt};
  win::ModalScript script;
  script.Reply(uikit::MsgBoxYes);
  window->SwitchOperator();
  EXPECT_FALSE(win::IsWindow(window->Hwnd()));
}

// The windows a login opened go before the next login: each through its own
// close, with the windows it owns, and so does a window shown after the
// launch returned (a print preview) that no window owns; a window whose
// close asks about its unsaved work and hears 否 stays open and keeps the
// login as it was, and the login window is not shown. A module window left
// open is owned by the main window, so it stays in front of it.
TEST_F(MainWindowTest, TheSwitchClosesTheWindowsOfTheLoginOrStaysWhenOneRefuses) {
  auto window = Started();
  std::vector<std::unique_ptr<forms::Form>> forms;
  // A module window with a window of its own, and one that may refuse.
  SetModuleOpener(ModuleWindow::Payroll, [&](LoginContext&, win::Hwnd) {
    forms::Form& module = *forms.emplace_back(std::make_unique<forms::Form>("模块窗", "模块", 200, 100));
    module.Show();
    forms.emplace_back(std::make_unique<forms::Form>("子窗", "子窗", 100, 50))->Show(module.Handle());
  });
  SetModuleOpener(ModuleWindow::Travel, [&](LoginContext&, win::Hwnd owner) {
    auto& module = forms.emplace_back(std::make_unique<forms::Form>("差旅窗", "差旅", 200, 100));
    module->OnMayClose = [handle = module->Handle()] {
      return uikit::ShowSkinMessageBox(handle, "尚未保存的修改将会丢失，是否放弃修改？", 4) == uikit::MsgBoxYes;
    };
    module->Show(owner);
  });
  window->RunModuleButton(5);
  window->RunFunctionButton(9);
  SetModuleOpener(ModuleWindow::Payroll, {});
  SetModuleOpener(ModuleWindow::Travel, {});
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(win::GetOwner(forms[0]->Handle()), window->Hwnd());
  EXPECT_EQ(win::GetOwner(forms[2]->Handle()), window->Hwnd());
  // A preview the travel window opens later, owned by no window.
  forms::Form& preview = *forms.emplace_back(std::make_unique<forms::Form>("预览窗", "打印预览", 100, 50));
  preview.Show();
  EXPECT_EQ(LoginWindows(), (std::vector<win::Hwnd>{forms[0]->Handle(), forms[2]->Handle(), preview.Handle()}));

  m_scriptedLogins.push_back(ClerkLogin());
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxNo);
    window->SwitchOperator();
    EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"尚未保存的修改将会丢失，是否放弃修改？"});
  }
  EXPECT_EQ(m_loginRequests.size(), 1u);
  EXPECT_TRUE(win::IsWindowVisible(window->Hwnd()));
  EXPECT_EQ(window->Context().operatorName, DefaultOperatorName());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(forms[i]->IsOpen()) << forms[i]->Name();

  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxYes);
    window->SwitchOperator();
  }
  EXPECT_EQ(m_loginRequests.size(), 2u);
  EXPECT_EQ(window->Context().operatorName, "张三");
  for (const auto& form : forms) EXPECT_FALSE(form->IsOpen()) << form->Name();
  EXPECT_TRUE(LoginWindows().empty());
}

// A module window the launcher opens is the main window's dialog from its
// first showing: a box its opening asks (a table not made yet), answered
// with Return, finds it shown and leaves it shown, never hidden and shown
// again to become the main window's dialog (a window manager can lose a
// window unmapped and mapped back at once: it stays off the screen, and the
// launcher's later clicks find it "shown"). A later click on the launcher
// brings the window back and makes it active, also after it was hidden.
TEST_F(MainWindowTest, ALauncherWindowStaysShownThroughABoxOfItsOpeningAndComesBackAtTheNextClick) {
  auto window = Started();
  std::unique_ptr<forms::Form> module;
  int hides = 0;
  win::WindowProc previous;
  SetModuleOpener(ModuleWindow::Documents, [&](LoginContext&, win::Hwnd) {
    if (module && module->IsOpen()) {
      BringWindowToFront(module->Handle());
      return;
    }
    module = std::make_unique<forms::Form>("财务单据窗", "财务单据", 300, 200);
    previous = win::SetWindowProc(module->Handle(), [&](win::Hwnd h, win::UINT m, win::WPARAM w, win::LPARAM l) {
      if (m == win::WM_SHOWWINDOW && w == 0) ++hides;
      return win::CallWindowProc(previous, h, m, w, l);
    });
    module->Show();
    uikit::ShowSkinMessageBox(module->Handle(), "数据库尚未建立1", 0, "系统提示", uikit::IconError);
  });
  win::ModalScript script;
  script.Drive([](win::Hwnd box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(win::WidgetOf(box), &press);
  });
  window->RunModuleButton(6);
  ASSERT_TRUE(module && module->IsOpen());
  EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"数据库尚未建立1"});
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(win::IsWindowVisible(module->Handle()));
  EXPECT_EQ(win::GetOwner(module->Handle()), window->Hwnd());
  QWidget* shown = win::WidgetOf(module->Handle());
  ASSERT_NE(shown->windowHandle(), nullptr);
  EXPECT_EQ(shown->windowType(), Qt::Dialog);
  EXPECT_EQ(shown->windowHandle()->transientParent(), win::WidgetOf(window->Hwnd())->windowHandle());

  for (const bool hiddenBefore : {false, true}) {
    if (hiddenBefore) win::ShowWindow(module->Handle(), win::SW_HIDE);
    QApplication::setActiveWindow(win::WidgetOf(window->Hwnd()));
    window->RunModuleButton(6);
    EXPECT_TRUE(win::IsWindowVisible(module->Handle())) << hiddenBefore;
    win::PumpMessages();
    EXPECT_EQ(win::GetActiveWindow(), module->Handle()) << hiddenBefore;
  }
  SetModuleOpener(ModuleWindow::Documents, {});
  module.reset();
}

TEST_F(MainWindowTest, SkinChangeIsStoredUnderTheCaptionKeyForTheNextStart) {
  // The key is the first 8 bytes of the caption: the title's first four
  // characters, the key the login and maintenance windows read as well.
  EXPECT_EQ(MainSkinKey(), "砚霁财务");
  auto window = Started();
  EXPECT_EQ(MainSkinKey(win::GetWindowText(window->Hwnd())), MainSkinKey());
  auto stored = [this] { return ini::ReadIniString(m_folder / "vedi.ini", "皮肤", MainSkinKey(), "none"); };
  // The skin button, clicked as the click routine receives it: each click
  // stores one of the six pictures, whose file exists and is shown.
  int skinButton = 0;
  for (const auto& button : window->Skin().CaptionButtons()) {
    if (window->Skin().CaptionButtonType(button->Id()) == uikit::CaptionSkinButton) skinButton = button->Id();
  }
  ASSERT_NE(skinButton, 0);
  std::set<std::string> pictures;
  for (int n = 1; n <= 6; ++n) pictures.insert(m_folder / ("skin\\bk\\" + std::to_string(n) + ".jpg"));
  for (int click = 0; click < 4; ++click) {
    window->Skin().BackgroundImage() = uikit::SkinImage();
    window->Click(skinButton, uikit::ControlKind::CaptionButton);
    EXPECT_EQ(pictures.count(stored()), 1u) << stored();
    EXPECT_TRUE(fs::FileExists(stored()).There());
    EXPECT_TRUE(window->Skin().BackgroundImage().HasImage());
  }
  ASSERT_TRUE(ini::WriteIniString(m_folder / "vedi.ini", "皮肤", MainSkinKey(), m_folder / "skin\\bk\\6.jpg"));
  // The personnel windows' keys stay untouched.
  EXPECT_EQ(ini::ReadIniString(m_folder / "vedi.ini", "皮肤", "主窗", "none"), "none");

  // The next start reads the picture stored under the key: a stored path
  // that does not read leaves the window without background, the stored
  // picture gives it one.
  window.reset();
  ASSERT_TRUE(ini::WriteIniString(m_folder / "vedi.ini", "皮肤", MainSkinKey(), m_folder / "skin\\bk\\none.jpg"));
  EXPECT_FALSE(Started()->Skin().BackgroundImage().HasImage());
  ASSERT_TRUE(ini::WriteIniString(m_folder / "vedi.ini", "皮肤", MainSkinKey(), m_folder / "skin\\bk\\6.jpg"));
  EXPECT_TRUE(Started()->Skin().BackgroundImage().HasImage());
}

TEST_F(MainWindowTest, HelpOpensTheManualOrSaysItIsMissing) {
  auto window = Started();
  {
    win::ModalScript script;
    script.Reply(win::DialogAccepted);
    window->RunTopButton(4);
    EXPECT_EQ(AskedTexts(script), std::vector<std::string>{"说明书不存在，需要下载"});
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::MessageBox);  // the plain box
    EXPECT_EQ(script.Asked()[0].question.title, "");
    EXPECT_TRUE(m_opened.empty());
  }
  ASSERT_TRUE(fs::CreateFolder(m_folder / "软件说明"));
  ASSERT_TRUE(fs::WriteFile(ManualPath(), "manual"));
  win::ModalScript script;
  window->RunTopButton(4);
  EXPECT_TRUE(script.Asked().empty());
  EXPECT_EQ(m_opened, std::vector<std::string>{ManualPath()});
  window->RunTopButton(2);
  EXPECT_EQ(window->Controls().InfoLabel().Text(), SupportPhoneText);
}

// The main window fills the work area: a drag with the left button held on
// its empty background or on a label (where a smaller skinned window would
// start to move) leaves it where it stands, asking the window system for no
// move.
TEST_F(MainWindowTest, ADragOnTheBackgroundLeavesTheFullScreenWindowWhereItStands) {
  auto window = Started();
  const win::Hwnd hwnd = window->Hwnd();
  ASSERT_TRUE(win::IsZoomed(hwnd));
  const win::Rect before = win::GetWindowRect(hwnd);
  QWidget* widget = win::WidgetOf(hwnd);
  const uikit::RectF label = window->Controls().LoginInfoLabel().Rect();
  const std::vector<QPoint> starts = {QPoint(before.Width() / 12, before.Height() / 2),
                                      QPoint(int(label.left + label.width / 2), int(label.top + label.height / 2))};
  for (const QPoint start : starts) {
    SCOPED_TRACE(start.x());
    win::ClearRecordedSystemMoves();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
      QApplication::sendEvent(widget, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
      send(QEvent::MouseMove, start + QPoint(10 * step, 6 * step), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(40, 24), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(win::RecordedSystemMoves().empty());
    EXPECT_EQ(win::GetWindowRect(hwnd), before);
    EXPECT_TRUE(win::IsZoomed(hwnd));
  }
}

TEST(DashboardLayoutTest, FollowsTheWindowSize) {
  const DashboardLayout layout = ComputeDashboardLayout(1001, 701);
  EXPECT_EQ(layout.unitLabel, (LayoutRect{301, 100, 399, 30}));
  EXPECT_EQ(layout.sloganLabel, (LayoutRect{0, 662, 1001, 39}));
  EXPECT_EQ(layout.infoLabel, (LayoutRect{301, 571, 399, 28}));
  EXPECT_EQ(layout.moduleButtons[0], (LayoutRect{231, 210, 139, 100}));
  EXPECT_EQ(layout.moduleButtons[2], (LayoutRect{591, 181, 160, 50}));
  EXPECT_EQ(layout.moduleButtons[3], (LayoutRect{330, 390, 120, 100}));
  EXPECT_EQ(layout.functionButtons[0], (LayoutRect{470, 227, 100, 32}));
  EXPECT_EQ(layout.functionButtons[2], (LayoutRect{470, 291, 100, 32}));
  EXPECT_EQ(layout.functionButtons[3], (LayoutRect{651, 231, 100, 32}));
  EXPECT_EQ(layout.functionButtons[5], (LayoutRect{651, 295, 100, 32}));
  EXPECT_EQ(layout.functionButtons[9], (LayoutRect{580, 541, 78, 28}));
  EXPECT_EQ(layout.topSlots[5], (LayoutRect{640, 601, 70, 32}));
  // Negative halves truncate toward zero.
  EXPECT_EQ(ComputeDashboardLayout(300, 200).moduleButtons[0].left, -119);
}

}  // namespace
}  // namespace yj::shell
