// The first run's tables in cdk as the start finds them: each one missing,
// damaged or holding no record ends the start before the login, naming it
// with the way back that needs no login; and the setup's advice for a
// folder in use names a missing one before the marker cdk\cdk.edb.
#include "maintenance/setup_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>

#include "maintenance/data_cleanup.h"
#include "maintenance/first_run.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/tree_nodes.h"
#include "testing/disk_failure.h"

namespace yj::maintenance {
namespace {

class SetupTablesTest : public testing::SeededFolderTest {
 protected:
  void SetUp() override {
    SeededFolderTest::SetUp();
    std::mt19937 random(7);
    ASSERT_TRUE(RunFirstTimeSetup(Db(), random).ok);
  }
  shell::Outcome RunSetup() {
    std::mt19937 random(7);
    return RunFirstTimeSetup(Db(), random);
  }
  static void ExpectSaid(const shell::Outcome& said, const std::vector<std::string>& parts) {
    EXPECT_FALSE(said.ok);
    for (const std::string& part : parts) EXPECT_NE(said.message.find(part), std::string::npos) << said.message;
  }
};

TEST_F(SetupTablesTest, ASetupTableMissingDamagedOrEmptyEndsTheStartNamingItAndTheWayBack) {
  const std::vector<std::string> files = {"cdk\\pswd.edb", "cdk\\pswd.edt", "cdk\\ztfl.edb", "cdk\\hsdw.edb"};
  std::map<std::string, std::string> whole;
  for (const std::string& file : files) whole[file] = *fs::ReadFile(Path(file));
  struct Case {
    const char* what;
    std::string table;
    std::function<void()> harm;
    std::string says;
  };
  const auto deletes = [this](const char* file) { return [this, file] { ASSERT_TRUE(fs::DeleteFile(Path(file))); }; };
  const std::vector<Case> cases = {
      {"no group tree", "cdk\\ztfl.edb", deletes("cdk\\ztfl.edb"), "程序目录中缺少分组表 cdk\\ztfl.edb"},
      {"an empty file for the group tree", "cdk\\ztfl.edb",
       [this] { ASSERT_TRUE(fs::WriteFile(Path("cdk\\ztfl.edb"), "")); }, "分组表 cdk\\ztfl.edb 已损坏"},
      {"a group tree without a group", "cdk\\ztfl.edb",
       [this] { ASSERT_TRUE(shell::SaveTreeToTable(Path("cdk\\ztfl.edb"), Db(), {}).ok); },
       "分组表 cdk\\ztfl.edb 中没有记录"},
      {"no unit table", "cdk\\hsdw.edb", deletes("cdk\\hsdw.edb"), "程序目录中缺少核算单位表 cdk\\hsdw.edb"},
      {"no operator table", "cdk\\pswd.edb",
       [this] {
         ASSERT_TRUE(fs::DeleteFile(Path("cdk\\pswd.edb")));
         ASSERT_TRUE(fs::DeleteFile(Path("cdk\\pswd.edt")));
       },
       "程序目录中缺少操作员表 cdk\\pswd.edb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.harm();
    store::CloseAllTables();
    ExpectSaid(RecoverInterruptedWork(), {c.says, "不能登录", "取出其中的 " + c.table, fs::ShownPath(Path("cdk"))});
    for (const auto& [file, content] : whole) ASSERT_TRUE(fs::WriteFile(Path(file), content));
    store::CloseAllTables();
    const shell::Outcome putBack = RecoverInterruptedWork();
    EXPECT_TRUE(putBack.ok) << putBack.message;
  }
}

// A disk refusing one look, open or read of the start's look at a sound
// folder: said as the disk's failure, never as a table to put back from a
// backup (a read refused says nothing of the table).
TEST_F(SetupTablesTest, ARefusedReadOfASetupTableIsNoTableToPutBack) {
  const auto start = [] {
    store::CloseAllTables();
    const shell::Outcome said = RecoverInterruptedWork();
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(start, calls).ok);
  const int runs = yj::testing::RefuseOnceAtEachCall(
      calls, yj::testing::EveryCallOf(yj::testing::LookKinds), [] { return true; }, start,
      [](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
        SCOPED_TRACE(refused.Named());
        EXPECT_EQ(end.said.find("取出其中的"), std::string::npos) << end.said;
      });
  EXPECT_GT(runs, 0);
}

// A folder in use that lost its marker and its group tree: the setup
// refuses to overwrite it, and its advice (also that of a mark it cannot
// take for its own) names the missing table and the way back before the
// marker; the marker alone put back, the start still stops naming it.
TEST_F(SetupTablesTest, AFolderHoldingPartOfTheSetupSaysTheMissingTableBeforeTheMarker) {
  for (const std::string mark : {"", "F\tcdk\\pswd.edb\r\n"}) {
    SCOPED_TRACE(mark);
    ASSERT_TRUE(fs::DeleteFile(Path("cdk\\cdk.edb")));
    const std::string tree = *fs::ReadFile(Path("cdk\\ztfl.edb"));
    ASSERT_TRUE(fs::DeleteFile(Path("cdk\\ztfl.edb")));
    if (!mark.empty()) ASSERT_TRUE(fs::WriteFile(Path("setup.unfinished"), mark));
    const shell::Outcome setUp = RunSetup();
    ExpectSaid(setUp, {"还缺少 cdk\\ztfl.edb", "取出其中的 cdk\\ztfl.edb"});
    EXPECT_EQ(setUp.message.find("只是缺少了"), std::string::npos) << setUp.message;
    EXPECT_EQ(setUp.message.find("（数据都在）"), std::string::npos) << setUp.message;
    if (!mark.empty()) ASSERT_TRUE(fs::DeleteFile(Path("setup.unfinished")));
    ASSERT_TRUE(fs::WriteFile(Path("cdk\\cdk.edb"), ""));
    ExpectSaid(RecoverInterruptedWork(), {"程序目录中缺少分组表 cdk\\ztfl.edb", "不能登录"});
    ASSERT_TRUE(fs::WriteFile(Path("cdk\\ztfl.edb"), tree));
  }
}

}  // namespace
}  // namespace yj::maintenance
