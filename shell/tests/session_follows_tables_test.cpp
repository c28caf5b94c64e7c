// The session of the main window follows an operator table and a unit table
// put in place whole (an import, a restore announce them): its rights are
// what the table grants the operator logged in now, and its unit name the
// unit table's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

#include "platform/fs/fs.h"
#include "platform/win/message_loop.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/login.h"
#include "shell/session/table_saves.h"
#include "shell/tests/operator_fixture.h"
#include "shell/windows/main_window.h"

namespace yj::shell {
namespace {

using testing::OperatorDataTest;

class SessionFollowsTablesTest : public OperatorDataTest {
 protected:
  SessionFollowsTablesTest() {
    fs::CreateFolder(m_folder / "hsk\\1001");
    WriteUnits({{1001, "总部"}});
    WriteOperators({{"管理员", {"甲"}, {"p"}, {"总部!1001"}}, {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
  }

  // A main window logged in as 甲 of 管理员, the login checked as the login
  // window checks it.
  std::unique_ptr<MainWindow> Started() {
    MainWindowServices services;
    services.runLogin = [](const LoginWindowRequest& request) -> std::optional<LoginResult> {
      const PasswordEntry db = request.passwords.DatabasePassword();
      LoginResult login =
          CheckLogin(ReadOperatorGroups(request.operatorDbPath, db), {0, 0, 0, "p"}, request.operatorDbPath, db);
      if (!login.outcome.ok) return std::nullopt;
      return login;
    };
    services.quitOnDestroy = false;
    services.instanceName = std::string(ProgramTitle) + "session" + std::to_string(::getpid());
    auto window = std::make_unique<MainWindow>(std::move(services));
    EXPECT_EQ(window->Start(), StartupResult::Running);
    return window;
  }
};

TEST_F(SessionFollowsTablesTest, AnImportedTableTakesEffectAtOnce) {
  const auto window = Started();
  ASSERT_TRUE(MayRun(window->Context().permissions, GuardedRoutine::OperatorAdministration));
  ASSERT_EQ(window->Controls().UnitLabel().Text(), "核算单位：总部");

  // An import whose operator table gives 甲's group other rights (by name,
  // in another order), and whose unit table renamed his unit.
  WriteOperators(
      {{"管理员", {"甲"}, {"p"}, {"总部!1001"}, "管理员权|会计凭证", "0|1"}, {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
  WriteUnits({{1001, "新总部"}});
  AnnounceSessionTablesReplaced();
  win::PumpMessages();
  EXPECT_FALSE(MayRun(window->Context().permissions, GuardedRoutine::OperatorAdministration));
  EXPECT_TRUE(MayRun(window->Context().permissions, GuardedRoutine::Vouchers));
  EXPECT_EQ(window->Context().unitName, "新总部");
  EXPECT_EQ(window->Controls().UnitLabel().Text(), "核算单位：新总部");

  // One that no longer lists him: he holds no right at all.
  WriteOperators({{"管理员", {"丙"}, {"r"}, {"总部!1001"}}, {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
  AnnounceSessionTablesReplaced();
  win::PumpMessages();
  for (const GuardedRoutineEntry& entry : GuardedRoutines())
    EXPECT_FALSE(MayRun(window->Context().permissions, entry.routine)) << entry.name;
}

}  // namespace
}  // namespace yj::shell
