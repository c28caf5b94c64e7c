// First-run setup on a freshly seeded program folder.
#include "maintenance/first_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>

#include "maintenance/data_cleanup.h"
#include "maintenance/tests/first_run_fixture.h"
#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/accounting_units.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::maintenance {
namespace {

using testing::SeededFolderTest;

class FirstRunTest : public SeededFolderTest {
 protected:
  shell::Outcome Run() { return RunFirstTimeSetup(Db(), m_random); }
  // Every file of the program folder but ys, with the live records of each
  // table; the default operator's password hash, which has a fresh salt on
  // every run, as "hash". With `startMarker`, cdk\cdk.ini too.
  std::string Listing(bool startMarker) {
    std::string all;
    const std::function<void(const std::string&)> list = [&](const std::string& folder) {
      for (const std::string& name : fs::ListFiles(folder).Names()) {
        const std::string path = fs::JoinPath(folder, name);
        if (!startMarker && path == Path("cdk\\cdk.ini")) continue;
        all += path + "\n";
        if (fs::Extension(name) != ".edb") continue;
        shell::BookTable opened = shell::OpenBookTable(path, Db());
        all += opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error();
      }
      for (const std::string& sub : fs::ListFolders(folder).Names())
        if (fs::JoinPath(folder, sub) != Path("ys")) list(fs::JoinPath(folder, sub));
    };
    list(m_folder.Path());
    return std::regex_replace(all, std::regex("\\$argon2id\\$[^|\\n]*"), "hash");
  }
  std::mt19937 m_random{12345};
};

// The removal of the mark is the run's last step, past the marker of a
// folder set up whole: refused (and every removal after it), the run is
// done as it says, and the next start keeps the folder, the mark alone gone.
TEST_F(FirstRunTest, ARunWhoseMarkTheDiskKeepsIsDoneAndTheNextStartKeepsTheFolder) {
  const auto fresh = [this] {
    store::CloseAllTables();
    ASSERT_TRUE(fs::DeleteFolder(m_folder.Path()));
    testing::LayOutFreshFolder(m_folder.Path(), Db());
  };
  const std::uint64_t before = fs::detail::FileOpsForTesting(fs::detail::FileOp::Remove);
  ASSERT_TRUE(testing::RunSetup(Db(), 12345).ok);  // every run draws the same values
  const std::uint64_t removes = fs::detail::FileOpsForTesting(fs::detail::FileOp::Remove) - before;
  store::CloseAllTables();
  const std::string setUp = Listing(false);
  ASSERT_NO_FATAL_FAILURE(fresh());
  fs::detail::FailStretchForTesting(fs::detail::FileOp::Remove, static_cast<std::int64_t>(removes),
                                    fs::detail::UntilTheEnd);
  const shell::Outcome done = testing::RunSetup(Db(), 12345);
  fs::detail::FailStretchForTesting(fs::detail::FileOp::Remove, 0, 0);
  EXPECT_TRUE(done.ok) << done.message;
  ASSERT_TRUE(shell::RecoverAtStartup().ok);
  ASSERT_TRUE(RecoverInterruptedWork().ok);
  store::CloseAllTables();
  EXPECT_FALSE(NeedsFirstRunSetup());
  EXPECT_EQ(Listing(false), setUp);
}

TEST_F(FirstRunTest, SetsUpAProgramFolderThatLogsIn) {
  ASSERT_TRUE(NeedsFirstRunSetup());
  const shell::Outcome done = Run();
  ASSERT_TRUE(done.ok) << done.message;
  EXPECT_FALSE(NeedsFirstRunSetup());
  EXPECT_TRUE(fs::FileExists(Path("cdk\\cdk.edb")).There());
  for (const char* folder : {"lsk", "bfk", "cdk"}) EXPECT_TRUE(fs::FolderExists(Path(folder)).There()) << folder;

  // One group, one member, the default password as a hash, every permission.
  const auto groups = shell::ReadOperatorGroups(shell::OperatorDbPath(), Db());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].groupPath, "管理员");
  EXPECT_EQ(groups[0].members, std::vector<std::string>{"yyy"});
  EXPECT_TRUE(cipher::IsPasswordHash(groups[0].passwordHashes[0]));
  EXPECT_TRUE(Open("cdk\\pswd.edb").HasPassword());
  const shell::LoginResult login = shell::CheckLogin(groups, {0, 0, 0, "907"}, shell::OperatorDbPath(), Db());
  ASSERT_TRUE(login.outcome.ok) << login.outcome.message;
  EXPECT_EQ(login.unitCode, "1001");
  EXPECT_EQ(login.unitName, SampleUnitName);
  ASSERT_EQ(login.permissions.names.size(), 17u);
  for (std::size_t i = 0; i < 17; ++i) {
    const bool title = i == 0 || i == 7 || i == 12 || i == 15;
    EXPECT_EQ(login.permissions.flags[i], !title) << login.permissions.names[i];
  }

  // The stored lists: four titled groups, the unit entry "name!code".
  {
    store::Table operators = Open("cdk\\pswd.edb");
    ASSERT_EQ(operators.RecordCount(), 1);
    ASSERT_TRUE(operators.GoFirst());
    EXPECT_EQ(operators.Text("名称"),
              "财务管理|会计凭证|会计帐薄|会计报表|科目设置|差旅专管|凭证汇总|数据管理|数据备份|数据清理|"
              "数据修复|数据转移|人事工资|人事档案|工资管理|核心权限|管理员权");
    EXPECT_EQ(operators.Text("权限"), "0|1|1|1|1|1|1|0|1|1|1|1|0|1|1|0|1");
    EXPECT_EQ(operators.Text("单位"), std::string(SampleUnitName) + "!1001");
  }

  // The unit table names the same unit; its books are in place.
  const auto units = shell::ReadAccountingUnits(Db());
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].CodeText(), "1001");
  EXPECT_EQ(units[0].name, SampleUnitName);
  EXPECT_GT(Open("hsk\\1001\\pz.edb").RecordCount(), 0);
  EXPECT_TRUE(fs::FileExists(Path("hsk\\pz.edb")).There());

  // The group tree holds the one node 管理员.
  const auto tree = shell::ReadTreeTable(Path("cdk\\ztfl.edb"), Db());
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->size(), 1u);
  EXPECT_EQ((*tree)[0], (shell::TreeNodeRecord{"管理员", 0, 0, 1, 3, 1}));

  // The default chart was built from cspz.ini; the personnel sample filled.
  EXPECT_GT(Open("hsk\\zzkm.edb").RecordCount(), 20);
  EXPECT_GT(Open("hsk\\slkm.edb").RecordCount(), 0);
  EXPECT_EQ(Open("rsk\\rsbm.edb").RecordCount(), 175);
  EXPECT_EQ(Open("rsk\\hmc.edb").RecordCount(), 450);
  // The sample dates are in the current period.
  store::Table vouchers = Open("hsk\\1001\\pz.edb");
  EXPECT_EQ(vouchers.Number("年"), 2024);
  EXPECT_EQ(vouchers.Number("月"), 3);
}

TEST_F(FirstRunTest, NeverReplacesExistingOperatorOrUnitTables) {
  ASSERT_TRUE(fs::CreateFolder(Path("cdk")));
  ASSERT_TRUE(fs::WriteFile(Path("cdk\\pswd.edb"), "their operators"));
  const shell::Outcome done = Run();
  EXPECT_FALSE(done.ok);
  EXPECT_NE(done.message.find("cdk\\pswd.edb"), std::string::npos) << done.message;
  EXPECT_EQ(fs::ReadFile(Path("cdk\\pswd.edb")), std::optional<std::string>("their operators"));
  EXPECT_FALSE(fs::Exists(Path("hsk\\pz.edb")).There());
}

TEST_F(FirstRunTest, NeverOverwritesBooksThePristineTreeWouldReplace) {
  ASSERT_TRUE(fs::CreateFolder(Path("gzk")));
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\gzjl.edb"), "their wages"));
  const shell::Outcome done = Run();
  EXPECT_FALSE(done.ok);
  EXPECT_NE(done.message.find("gzjl.edb"), std::string::npos) << done.message;
  EXPECT_EQ(fs::ReadFile(Path("gzk\\gzjl.edb")), std::optional<std::string>("their wages"));
  EXPECT_FALSE(fs::Exists(Path("cdk\\pswd.edb")).There());
}

TEST_F(FirstRunTest, AFailedStepRemovesWhatTheRunMadeSoItCanRunAgain) {
  // Without the roster table the demo step fails after the copy.
  ASSERT_TRUE(fs::DeleteFile(Path("ys\\rsk\\hmc.edb")));
  ASSERT_TRUE(fs::DeleteFile(Path("ys\\rsk\\hmc.edt")));
  const shell::Outcome failed = Run();
  ASSERT_FALSE(failed.ok);
  EXPECT_EQ(failed.message.rfind("首次运行设置没有完成：", 0), 0u) << failed.message;
  EXPECT_TRUE(NeedsFirstRunSetup());
  for (const char* file : {"cdk\\pswd.edb", "cdk\\hsdw.edb", "cdk\\ztfl.edb", "hsk\\pz.edb", "hsk\\1001\\pz.edb",
                           "rsk\\rsbm.edb", "cdk\\cdk.edb", "cdk\\cdk.ini"})
    EXPECT_FALSE(fs::Exists(Path(file)).There()) << file;
  // The folders the run made are gone as well; ys and what was there stay.
  for (const char* folder : {"cdk", "lsk", "bfk", "hsk", "gzk", "rsk", "spk"})
    EXPECT_FALSE(fs::Exists(Path(folder)).There()) << folder;
  EXPECT_TRUE(fs::FileExists(Path("cspz.ini")).There());
  EXPECT_TRUE(fs::FolderExists(Path("ys\\hsk\\1001")).There());

  ASSERT_TRUE(WritePristineTree(Db()).ok);
  const shell::Outcome again = Run();
  EXPECT_TRUE(again.ok) << again.message;
}

// The disk refusing one call at each call of the set-up, and stretches of
// calls in a row, then working: a set-up said failed leaves the program
// folder as before it once the next start has removed what the run could
// not (no table, no file of the run left, no journal set aside, so the next
// start runs it again), the disk named; one said done leaves every table as
// after it.
TEST_F(FirstRunTest, ASetUpSaidFailedOnADiskRefusingOneCallLeavesTheFolderAsBefore) {
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] {
    const shell::Outcome done = testing::RunSetup(Db(), 12345);  // every run draws the same values
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  // The next start up to its setup: the roll-backs, then the recovery of
  // work cut short, which removes what a run cut short left.
  check.recover = [] {
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    const shell::Outcome work = RecoverInterruptedWork();
    ASSERT_TRUE(work.ok) << work.message;
  };
  // The start marker cdk.ini, which nothing reads: the set-up goes on without it.
  check.snapshot = [&] { return Listing(false); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

// Killed at every file change and at random moments, the set-up leaves, once
// the program starts again (its recovery, then the removal of a run cut
// short), the folder as it was before it, so the setup runs afresh, or set
// up whole; never half made (a first run counted done without its tables)
// nor refused for good (operator tables left without the rest).
TEST_F(FirstRunTest, EveryKillOfTheSetUpLeavesTheFolderFreshOrSetUp) {
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] {
    return testing::RunSetup(Db(), 12345).ok;  // every run draws the same values
  };
  check.recover = [] {
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    const shell::Outcome removed = RemoveUnfinishedFirstRun();
    ASSERT_TRUE(removed.ok) << removed.message;
  };
  check.snapshot = [&] { return std::string(NeedsFirstRunSetup() ? "to set up\n" : "set up\n") + Listing(true); };
  check.randomKills = 5;
  check.rollBackLevels = 1;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
  // Fresh again, the setup runs through.
  const shell::Outcome again = Run();
  EXPECT_TRUE(again.ok) << again.message;
}

// A unit added after the set-up copies the sample unit's folder: none of its
// tables may keep a sample record (vouchers, balances, the account summary).
TEST_F(FirstRunTest, ANewUnitStartsWithEmptyBooks) {
  ASSERT_TRUE(Run().ok);
  const shell::Outcome created = shell::CreateAccountingUnit({"1002", "新单位", "", "", ""}, Db());
  ASSERT_TRUE(created.ok) << created.message;
  const std::vector<std::string> tables = fs::ListFiles(Path("hsk\\1002"), "*.edb").Names();
  EXPECT_GE(tables.size(), 10u);
  for (const auto& name : tables) {
    store::Table table = Open("hsk\\1002\\" + name);
    ASSERT_TRUE(table.IsOpen()) << name << ": " << table.LastError();
    EXPECT_EQ(table.RecordCount(), 0) << name;
  }
  // The sample unit keeps its books.
  EXPECT_GT(Open("hsk\\1001\\zzk.edb").RecordCount(), 0);
}

}  // namespace
}  // namespace yj::maintenance
