// The program's wiring: once start-up has made its services, every window
// the main window opens has its opener (an installed module that forgot one
// would answer the operator with the not-available notice), and the main
// window has every service another module gives it; and the start-up's own
// recovery, through the services the program runs.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "maintenance/first_run.h"
#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/fs/link_guard.h"
#include "platform/fs/native_path.h"
#include "platform/win/modal_seam.h"
#include "samplebooks/pristine_tree.h"
#include "shell/session/password_material.h"
#include "shell/windows/launchers.h"
#include "shell/windows/main_window.h"
#include "testing/linked_places.h"
#include "testing/quiet_main_window.h"
#include "testing/temp_program_folder.h"
#include "uikit/skin_message_box.h"

namespace yj::app {
namespace {

// A program folder laid out as installed (the pristine tree, no working
// data) at `root`\prog, made the program folder.
std::string InstalledProgramFolder(const yj::testing::TempProgramFolder& root) {
  const std::string program = root / "prog";
  EXPECT_TRUE(fs::CreateFolder(program));
  fs::SetProgramFolder(program);
  cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
  EXPECT_TRUE(maintenance::SeedProgramFolder(shell::BuildPasswordMaterial().DatabasePassword()).ok);
  return program;
}

// A program folder laid out and set up by its first run, as after the
// first start.
std::string SetUpProgramFolder(const yj::testing::TempProgramFolder& root) {
  const std::string program = InstalledProgramFolder(root);
  std::mt19937 random(7);
  const shell::Outcome setUp =
      maintenance::RunFirstTimeSetup(shell::BuildPasswordMaterial().DatabasePassword(), random);
  EXPECT_TRUE(setUp.ok) << setUp.message;
  return program;
}

// The start through the real start-up services, which must stop before the
// login (`whyNot` fails the test when the login comes); each box answered
// 确认. The start's result and what its boxes said.
struct StoppedStart {
  shell::StartupResult result = shell::StartupResult::Running;
  std::vector<std::string> said;
};
StoppedStart StartStoppingBeforeTheLogin(std::string whyNot) {
  shell::MainWindowServices services = yj::testing::QuietMainWindowServices(ProgramServices(), "startup-test",
                                                                            {.firstRun = true, .shutdownBackup = true});
  services.runLogin = [whyNot](const shell::LoginWindowRequest&) -> std::optional<shell::LoginResult> {
    ADD_FAILURE() << whyNot;
    return std::nullopt;
  };
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  shell::MainWindow window(std::move(services));
  StoppedStart start;
  start.result = window.Start();
  for (const auto& asked : script.Asked()) start.said.push_back(asked.question.text);
  return start;
}

TEST(StartupTest, EveryWindowOfTheMainWindowHasItsOpener) {
  yj::testing::TempProgramFolder program;
  const shell::MainWindowServices services = ProgramServices();
  for (shell::AccountingWindow window : shell::AccountingWindows) {
    SCOPED_TRACE(static_cast<int>(window));
    EXPECT_TRUE(shell::HasAccountingWindowOpener(window));
  }
  for (shell::ModuleWindow module : shell::ModuleWindows) {
    SCOPED_TRACE(static_cast<int>(module));
    EXPECT_TRUE(shell::HasModuleOpener(module));
  }
  EXPECT_TRUE(services.runLogin);
  EXPECT_TRUE(services.needsFirstRun);
  EXPECT_TRUE(services.runFirstRun);
  EXPECT_TRUE(services.startupBackupCheck);
  EXPECT_TRUE(services.shutdownBackup);
  EXPECT_TRUE(services.openWithViewer);
  EXPECT_TRUE(services.requestUpdate);
  EXPECT_TRUE(services.downloadManual);
}

// The real start-up services on a program folder laid inside a temporary
// folder, with a folder and a file beside it: a first-run mark naming them
// (and the program folder itself) is refused at the start, said, and kept;
// nothing beside the program folder, nor the folder itself, is deleted, and
// the start stops before anyone works.
TEST(StartupTest, AFirstRunMarkNamingPathsOutsideTheProgramFolderIsRefusedAndSaid) {
  yj::testing::TempProgramFolder root;
  const std::string program = InstalledProgramFolder(root);
  ASSERT_TRUE(fs::CreateFolder(root / "victimdir"));
  ASSERT_TRUE(fs::WriteFile(root / "victimdir\\keep.txt", "keep"));
  ASSERT_TRUE(fs::WriteFile(root / "victimfile.txt", "victim"));
  ASSERT_TRUE(fs::WriteFile(root / "victim2.edb", "victim table"));
  const std::string mark = "D\t..\\victimdir\r\nF\t..\\victimfile.txt\r\nF\t..\\victim2.edb\r\nD\t.\r\n";
  const std::string markPath = fs::JoinPath(program, "setup.unfinished");
  ASSERT_TRUE(fs::WriteFile(markPath, mark));

  const StoppedStart start = StartStoppingBeforeTheLogin("the login came after a refused mark");
  EXPECT_EQ(start.result, shell::StartupResult::SetupFailed);
  ASSERT_EQ(start.said.size(), 1u);
  const std::string& said = start.said[0];
  EXPECT_NE(said.find("不能作为上次中断的首次运行设置处理"), std::string::npos) << said;
  EXPECT_NE(said.find("没有删除任何文件"), std::string::npos) << said;
  EXPECT_EQ(fs::ReadFile(markPath), std::optional<std::string>(mark));
  EXPECT_EQ(fs::ReadFile(root / "victimdir\\keep.txt"), std::optional<std::string>("keep"));
  EXPECT_EQ(fs::ReadFile(root / "victimfile.txt"), std::optional<std::string>("victim"));
  EXPECT_EQ(fs::ReadFile(root / "victim2.edb"), std::optional<std::string>("victim table"));
  EXPECT_TRUE(fs::FolderExists(fs::JoinPath(program, "ys")).There());
  fs::SetProgramFolder(root.Path());
}

// A program folder set up whole whose system folder cdk was moved elsewhere
// and left as a link in its place: the start says the link and stops
// before the login, never that the folder lacks cdk\cdk.edb (which would
// send the operator to set it up again), and writes nothing through it.
TEST(StartupTest, ASystemFolderThatIsALinkIsSaidAsOneAndTheStartStops) {
  yj::testing::TempProgramFolder root;
  const std::string program = SetUpProgramFolder(root);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string elsewhere = root / "elsewhere\\cdk";
  ASSERT_TRUE(fs::CreateFolder(root / "elsewhere"));
  ASSERT_TRUE(yj::testing::LinkFolderElsewhere(fs::JoinPath(program, "cdk"), elsewhere));
  const std::string before = yj::testing::FilesBelow(elsewhere);

  const StoppedStart start = StartStoppingBeforeTheLogin("the login came over a system folder that is a link");
  EXPECT_EQ(start.result, shell::StartupResult::SetupFailed);
  ASSERT_EQ(start.said.size(), 1u);
  const std::string& said = start.said[0];
  EXPECT_NE(said.find(std::string(fs::LinkReadRefusal)), std::string::npos) << said;
  EXPECT_NE(said.find(fs::ShownPath(fs::JoinPath(program, "cdk"))), std::string::npos) << said;
  EXPECT_EQ(said.find("没有 cdk"), std::string::npos) << said;
  EXPECT_EQ(yj::testing::FilesBelow(elsewhere), before);
  fs::SetProgramFolder(root.Path());
}

// A start through the real start-up services that records what it said
// and whether the login came (the login then leaves with 退出).
struct RecordedStart {
  shell::StartupResult result = shell::StartupResult::Running;
  std::vector<std::string> said;
  bool loginCame = false;
};
RecordedStart StartRecording() {
  RecordedStart start;
  // the start-up backup runs as at a real start
  shell::MainWindowServices services = yj::testing::QuietMainWindowServices(
      ProgramServices(), "startup-test", {.firstRun = true, .startupBackup = true, .shutdownBackup = true});
  services.runLogin = [&start](const shell::LoginWindowRequest&) -> std::optional<shell::LoginResult> {
    start.loginCame = true;
    return std::nullopt;
  };
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  {
    shell::MainWindow window(std::move(services));
    start.result = window.Start();
  }
  for (const auto& asked : script.Asked()) start.said.push_back(asked.question.text);
  return start;
}

// A folder set up whole whose marker cdk\cdk.edb was replaced by a link
// that leads nowhere: the start stops before the login naming the link and
// the way forward (moved out; a folder in use given an empty marker), and
// that followed, the next start reaches the login.
TEST(StartupTest, AMarkerThatIsALinkLeadingNowhereStopsTheStartWithTheWayForward) {
  yj::testing::TempProgramFolder root;
  const std::string program = SetUpProgramFolder(root);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string marker = fs::JoinPath(program, "cdk\\cdk.edb");
  ASSERT_TRUE(fs::DeleteFile(marker));
  std::error_code ec;
  std::filesystem::create_symlink(fs::NativePath(root / "gone.edb"), fs::NativePath(marker), ec);
  ASSERT_FALSE(ec) << ec.message();

  const StoppedStart start = StartStoppingBeforeTheLogin("the login came over a marker that is a link");
  EXPECT_EQ(start.result, shell::StartupResult::SetupFailed);
  ASSERT_EQ(start.said.size(), 1u);
  const std::string& said = start.said[0];
  EXPECT_NE(said.find("请把 " + fs::ShownPath(marker) + " 移出程序目录"), std::string::npos) << said;
  EXPECT_NE(said.find("建立一个空文件 cdk.edb"), std::string::npos) << said;
  yj::testing::RemovePlace(marker);
  ASSERT_TRUE(fs::WriteFile(marker, ""));
  EXPECT_TRUE(StartRecording().loginCame);
  fs::SetProgramFolder(root.Path());
}

// A folder set up whole that lost its group tree: the start ends before the
// login, naming the table and the way back that needs none; the table put
// back, the next start reaches the login.
TEST(StartupTest, AMissingGroupTreeEndsTheStartBeforeTheLoginWithTheWayBack) {
  yj::testing::TempProgramFolder root;
  const std::string program = SetUpProgramFolder(root);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string tree = fs::JoinPath(program, "cdk\\ztfl.edb");
  const std::string kept = *fs::ReadFile(tree);
  ASSERT_TRUE(fs::DeleteFile(tree));
  const RecordedStart refused = StartRecording();
  EXPECT_FALSE(refused.loginCame);
  EXPECT_EQ(refused.result, shell::StartupResult::RecoveryFailed);
  ASSERT_EQ(refused.said.size(), 1u);
  EXPECT_NE(refused.said[0].find("程序目录中缺少分组表 cdk\\ztfl.edb"), std::string::npos) << refused.said[0];
  EXPECT_NE(refused.said[0].find("取出其中的 cdk\\ztfl.edb"), std::string::npos) << refused.said[0];
  ASSERT_TRUE(fs::WriteFile(tree, kept));
  EXPECT_TRUE(StartRecording().loginCame);
  fs::SetProgramFolder(root.Path());
}

// A cdk\folder.ini the start cannot use (every use of the clean-up store
// and of the demo database's mark goes by it): a damaged file, a link to a
// whole one elsewhere, a folder. The start ends before the login, saying the
// file and the way forward (a file deleted, a link or a folder moved out:
// it may lead to or hold someone's files); that followed, the next start
// reaches the login.
TEST(StartupTest, AFolderIdentityTheStartCannotUseEndsTheStartWithTheWayForward) {
  struct Case {
    const char* what;
    std::function<void(const std::string& identity, const std::string& elsewhere)> lay;
    const char* way;
  };
  const Case cases[] = {
      {"damaged",
       [](const std::string& identity, const std::string&) {
         ASSERT_TRUE(fs::WriteFile(identity, "数据标识\tnot a token\r\n"));
       },
       "请删除 "},
      {"a link",
       [](const std::string& identity, const std::string& elsewhere) {
         ASSERT_TRUE(fs::CopyFile(identity, elsewhere));
         ASSERT_TRUE(fs::DeleteFile(identity));
         std::error_code ec;
         std::filesystem::create_symlink(fs::NativePath(elsewhere), fs::NativePath(identity), ec);
         ASSERT_FALSE(ec) << ec.message();
       },
       "请把 "},
      {"a folder",
       [](const std::string& identity, const std::string&) {
         ASSERT_TRUE(fs::DeleteFile(identity));
         ASSERT_TRUE(fs::CreateFolder(identity));
       },
       "请把 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    yj::testing::TempProgramFolder root;
    const std::string program = SetUpProgramFolder(root);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string identity = fs::JoinPath(program, "cdk\\folder.ini");
    c.lay(identity, root / "folder.ini");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const RecordedStart refused = StartRecording();
    EXPECT_FALSE(refused.loginCame);
    EXPECT_EQ(refused.result, shell::StartupResult::RecoveryFailed);
    ASSERT_EQ(refused.said.size(), 1u);
    EXPECT_NE(refused.said[0].find(c.way + fs::ShownPath(identity)), std::string::npos) << refused.said[0];
    EXPECT_NE(refused.said[0].find("清理库恢复"), std::string::npos) << refused.said[0];
    yj::testing::RemovePlace(identity);
    const RecordedStart started = StartRecording();
    EXPECT_TRUE(started.loginCame);
    EXPECT_TRUE(started.said.empty());
    fs::SetProgramFolder(root.Path());
  }
}

}  // namespace
}  // namespace yj::app
