// A program folder taken whole to another disk, renamed, or copied keeps
// what its marks and its clean-up store are about: 清理库恢复 after a 大清理
// puts the books back, the start after a 演示数据库 cut short puts the data
// back as they were before the load, and the start after a first run cut
// short clears it and sets the folder up whole. Each scenario runs the
// program's own routines, then the folder is moved, and the program goes on
// in the new place (tests set the program folder themselves).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "maintenance/data_cleanup.h"
#include "maintenance/first_run.h"
#include "maintenance/tests/first_run_fixture.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/store/table.h"
#include "samplebooks/pristine_tree.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/save_recovery.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "testing/kill_harness.h"

namespace yj::maintenance {
namespace {

enum class Move { ToAnotherDisk, Renamed, Copied };
struct MoveCase {
  const char* what;
  Move move;
};
constexpr MoveCase Moves[] = {
    {"moved to another disk", Move::ToAnotherDisk}, {"renamed", Move::Renamed}, {"copied", Move::Copied}};

class MovedFolderTest : public testing::SeededFolderTest {
 protected:
  void TearDown() override { fs::SetProgramFolder(m_folder.Path()); }

  // A fresh program folder as yanji-seed lays one out, installed.
  void Fresh(const std::string& name) { testing::LayOutFreshFolder(m_folder / name, Db()); }

  // The program folder taken elsewhere as `how` says, the program set to the
  // new place.
  void MoveTheFolder(Move how, const std::string& name) {
    store::CloseAllTables();
    const std::string from = fs::ProgramFolder();
    const std::string to = how == Move::Renamed ? m_folder / (name + "改名") : m_folder / ("新磁盘\\" + name);
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(to)));
    if (how == Move::Copied) {
      ASSERT_TRUE(fs::CopyFolderTree(from, to));
    } else {
      std::error_code ec;
      std::filesystem::rename(fs::NativePath(from), fs::NativePath(to), ec);
      ASSERT_FALSE(ec) << ec.message();
    }
    fs::SetProgramFolder(to);
  }

  // The start as the program runs it (app/startup.cpp): the roll-backs, the
  // work cut short, then the setup when the folder is not set up whole.
  shell::Outcome Start() {
    EXPECT_TRUE(shell::RecoverAtStartup().ok);
    if (shell::Outcome removed = RemoveUnfinishedFirstRun(); !removed) return removed;
    const shell::Outcome put = RecoverInterruptedDemoDatabase();
    if (!put || !NeedsFirstRunSetup()) return put;
    return testing::RunSetup(Db());
  }

  std::int64_t Records(std::string_view relative) {
    store::Table table;
    if (!table.Open(fs::InProgramFolder(relative), DbText())) return -1;
    return table.RecordCount();
  }
  // What the operator's books read as: vouchers of unit 1001, operators and
  // the roster.
  std::string Books() {
    const std::string books = "pz " + std::to_string(Records("hsk\\1001\\pz.edb")) + ", operators " +
                              std::to_string(shell::ReadOperatorGroups(shell::OperatorDbPath(), Db()).size()) +
                              ", roster " + std::to_string(Records("rsk\\hmc.edb"));
    store::CloseAllTables();
    return books;
  }
};

// 大清理 (空白数据库) moves the books into the clean-up store; the folder then
// goes elsewhere, and 清理库恢复 there puts them back.
TEST_F(MovedFolderTest, TheCleanUpStoreIsPutBackWhereverTheFolderWent) {
  for (const MoveCase& c : Moves) {
    SCOPED_TRACE(c.what);
    Fresh(std::string("blank-") + c.what);
    ASSERT_TRUE(Start().ok);
    const std::string books = Books();
    ASSERT_GT(Records("hsk\\1001\\pz.edb"), 0);
    const shell::Outcome blank = MakeBlankDatabase(Db());
    ASSERT_TRUE(blank.ok) << blank.message;
    ASSERT_EQ(Records("hsk\\1001\\pz.edb"), 0);
    MoveTheFolder(c.move, std::string("blank-") + c.what);
    const shell::Outcome restored = RestoreCleanupStore(Db());
    EXPECT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(restored.message, "恢复成功！");
    EXPECT_EQ(Books(), books);
  }
}

// A 演示数据库 cut short (the process gone while the generator ran, the mark
// standing over half-loaded data); the folder then goes elsewhere, and the
// start there puts the data back as they were before the load.
TEST_F(MovedFolderTest, ADemoDatabaseCutShortIsPutBackWhereverTheFolderWent) {
  for (const MoveCase& c : Moves) {
    SCOPED_TRACE(c.what);
    Fresh(std::string("demo-") + c.what);
    ASSERT_TRUE(Start().ok);
    const std::string books = Books();
    testing::InAChildThatDies([this] {
      std::mt19937 random(7);
      (void)LoadDemoDatabase(Db(), 21, random, [] {
        ::_exit(0);  // as a kill in the middle of the generator
        return shell::Outcome::Success();
      });
    });
    ASSERT_TRUE(fs::FileExists(fs::InProgramFolder(fs::DemoDatabaseMarkName)).There());
    MoveTheFolder(c.move, std::string("demo-") + c.what);
    const shell::Outcome put = Start();
    EXPECT_TRUE(put.ok) << put.message;
    EXPECT_EQ(put.message, "上次加载演示数据被中断，数据已恢复到加载之前");
    EXPECT_FALSE(fs::Exists(fs::InProgramFolder(fs::DemoDatabaseMarkName)).There());
    EXPECT_EQ(Books(), books);
  }
}

// A first run killed early, half way and near its end; the folder then goes
// elsewhere, and the start there clears the run cut short and sets the
// folder up whole. Its mark copied alone into another folder (set up, with
// an identity of its own) is refused there, and nothing is removed.
TEST_F(MovedFolderTest, AFirstRunCutShortIsSetUpWholeWhereverTheFolderWent) {
  // The file changes of a whole run, counted on a folder of its own.
  Fresh("count");
  const std::int64_t changes = testing::FileChangesOf([this] { EXPECT_TRUE(Start().ok); });
  const std::string setUp = Books();
  ASSERT_GT(changes, 40);
  const std::int64_t killAt[] = {changes / 2, changes - 3, 9};
  std::string lastMark;
  for (std::size_t i = 0; i < std::size(Moves); ++i) {
    const MoveCase& c = Moves[i];
    SCOPED_TRACE(std::string(c.what) + ", killed at change " + std::to_string(killAt[i]) + " of " +
                 std::to_string(changes));
    Fresh(std::string("setup-") + c.what);
    ASSERT_NO_FATAL_FAILURE(testing::RunSetupKilledAt(Db(), killAt[i]));
    ASSERT_TRUE(fs::FileExists(fs::InProgramFolder(fs::FirstRunMarkName)).There());
    lastMark = fs::ReadFile(fs::InProgramFolder(fs::FirstRunMarkName)).value_or("");
    MoveTheFolder(c.move, std::string("setup-") + c.what);
    const shell::Outcome started = Start();
    EXPECT_TRUE(started.ok) << started.message;
    EXPECT_FALSE(fs::Exists(fs::InProgramFolder(fs::FirstRunMarkName)).There());
    EXPECT_TRUE(fs::FileExists(fs::InProgramFolder("cdk\\cdk.edb")).There());
    EXPECT_EQ(Books(), setUp);
  }
  // The last run's mark (of the folder copied, cut short early) copied alone
  // into the folder counted on, set up whole under an identity of its own.
  fs::SetProgramFolder(m_folder / "count");
  ASSERT_TRUE(fs::WriteFile(fs::InProgramFolder(fs::FirstRunMarkName), lastMark));
  const shell::Outcome refused = Start();
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("数据标识不符"), std::string::npos) << refused.message;
  EXPECT_EQ(fs::ReadFile(fs::InProgramFolder(fs::FirstRunMarkName)), std::optional<std::string>(lastMark));
  EXPECT_EQ(Books(), setUp);
}

}  // namespace
}  // namespace yj::maintenance
