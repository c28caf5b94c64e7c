// The session of the main window follows an operator table and a unit table
// put in place whole (an import, a restore announce them): its rights are
// what the table grants the operator logged in now, and its unit name the
// unit table's. The launchers judge the right as the operator table stands
// when they run: a change of cdk\pswd.edb made outside this login (by hand,
// by another copy of the program) counts at the next launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/store/table.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/login.h"
#include "shell/session/permissions.h"
#include "shell/session/session_rights.h"
#include "shell/session/table_saves.h"
#include "shell/tests/operator_fixture.h"
#include "shell/windows/launchers.h"
#include "shell/windows/main_window.h"
#include "testing/damaged_records.h"
#include "testing/linked_places.h"
#include "testing/quiet_main_window.h"

namespace yj::shell {
namespace {

using testing::GroupSpec;
using testing::OperatorDataTest;

class SessionFollowsTablesTest : public OperatorDataTest {
 protected:
  SessionFollowsTablesTest() {
    fs::CreateFolder(m_folder / "hsk\\1001");
    WriteUnits({{1001, "总部"}});
    WriteOperators({{"管理员", {"甲"}, {"p"}, {"总部!1001"}}, {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
  }

  // cdk\pswd.edb replaced by a symbolic link to `target`.
  void LinkInPlaceOfTheTable(const std::filesystem::path& target) {
    store::CloseAllTables();
    yj::testing::RemovePlace(OperatorDbPath());
    std::error_code ec;
    std::filesystem::create_symlink(target, fs::NativePath(OperatorDbPath()), ec);
    ASSERT_FALSE(ec) << ec.message();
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
    auto window = std::make_unique<MainWindow>(yj::testing::QuietMainWindowServices(std::move(services), "session"));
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

// Each change is made while 甲 works, outside the program; then 数据清理 is
// launched. Granted, the launcher goes on to the module (which this program
// does not install: "尚未提供"); refused, it says why and opens nothing.
TEST_F(SessionFollowsTablesTest, ALauncherJudgesTheOperatorTableAsItStandsNow) {
  const std::string granted = ModuleNotAvailableText("数据清理");
  const std::string denied(NoRightText);
  std::vector<PermissionRow> rows = BuildPermissionGrid(EditionCode);
  SetAllPermissionFlags(rows, true);
  for (PermissionRow& row : rows) row.granted = row.granted && row.name != "数据清理";
  const StoredPermissionTexts allButCleanup = PermissionGridToLists(rows);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string says;  // the whole text, or a part of it for a failed read
  };
  const Case cases[] = {
      {"unchanged", [] {}, granted},
      {"the right taken from his group",
       [&] {
         WriteOperators({{"管理员", {"甲"}, {"p"}, {"总部!1001"}, allButCleanup.names, allButCleanup.flags},
                         {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
       },
       denied},
      {"his row removed",
       [&] {
         WriteOperators({{"管理员", {"丙"}, {"r"}, {"总部!1001"}}, {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
       },
       denied},
      {"moved to another group that holds the right",
       [&] {
         WriteOperators({{"管理员", {"丙"}, {"r"}, {"总部!1001"}},
                         {"出纳", {"乙", "甲"}, {"q", "p"}, {"总部!1001", "总部!1001"}}});
       },
       denied},
      {"the unit logged in taken from his units",
       [&] {
         WriteOperators({{"管理员", {"甲"}, {"p"}, {"分部!1002"}}, {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
       },
       denied},
      {"listed only by a second record of his group",
       [&] {
         WriteOperators({{"管理员", {"丙"}, {"r"}, {"总部!1001"}},
                         {"管理员", {"甲"}, {"p"}, {"总部!1001"}},
                         {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
       },
       "一个分组只能有一个记录"},
      {"a rights list the program cannot read",
       [&] {
         WriteOperators({{"管理员", {"甲"}, {"p"}, {"总部!1001"}, "数据清理|数据清理", "1|1"},
                         {"出纳", {"乙"}, {"q"}, {"总部!1001"}}});
       },
       denied},
      {"the table gone", [&] { ASSERT_TRUE(fs::DeleteFile(OperatorDbPath())); }, denied},
      {"a damaged record",
       [&] {
         store::CloseAllTables();
         yj::testing::DamageRecordOnDisk(OperatorDbPath(), 2, true);
       },
       "pswd.edb 有 1 行已损坏"},
      // A link in the table's place is no table gone: nothing is granted on
      // it, and the table is said unread.
      {"a link that leads nowhere", [&] { LinkInPlaceOfTheTable(fs::NativePath(m_folder / "gone.edb")); },
       "操作员表 " + fs::ShownPath(OperatorDbPath()) + " 不能读取"},
      {"a link that cannot be followed (a loop)", [&] { LinkInPlaceOfTheTable(fs::NativePath(OperatorDbPath())); },
       "操作员表 " + fs::ShownPath(OperatorDbPath()) + " 不能读取"},
  };
  const auto window = Started();
  const std::vector<GroupSpec> asLoggedIn = {{"管理员", {"甲"}, {"p"}, {"总部!1001"}},
                                             {"出纳", {"乙"}, {"q"}, {"总部!1001"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::CloseAllTables();
    yj::testing::RemovePlace(OperatorDbPath());
    WriteOperators(asLoggedIn);
    c.change();
    win::ModalScript script;
    OpenCleanupWindow(window->Context(), window->Hwnd());
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_NE(script.Asked()[0].question.text.find(c.says), std::string::npos) << script.Asked()[0].question.text;
  }
}

}  // namespace
}  // namespace yj::shell
