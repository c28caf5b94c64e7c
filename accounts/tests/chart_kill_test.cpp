// The account editor's changes over several tables (a general account
// renamed with its files, a general account deleted, detail accounts added,
// renamed and deleted, a multi-column structure saved), each killed at every
// file change and at random moments: after the next opening of the unit every
// table of the unit reads as before the change or as after it, and so do the
// file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "accounts/column_structure.h"
#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
#include "accounts/tests/chart_fixture.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/store/change_set.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::accounts {
namespace {

struct Change {
  const char* name;
  std::function<void(const shell::AccountingContext&)> prepare;  // in the test, before the kills
  std::function<shell::Outcome(const shell::AccountingContext&)> say;
  const char* success = "";  // what the change says when kept, before what is left
};

class ChartKillTest : public testing::ChartTest, public ::testing::WithParamInterface<Change> {
 protected:
  // The name of every table of the unit, and its live records. (The work
  // files of a purge cut short are no tables: the next open settles them;
  // nor are the work files named with "#", a character no account name
  // has: the next save of a structure clears them.)
  std::string UnitState() const {
    std::string all;
    for (const std::string& name : fs::ListFiles(m_context.books.folder, "*.edb").Names()) {
      if (name.find('#') != std::string::npos) continue;
      all += name + "\n" +
             yj::testing::LiveRecords(
                 shell::OpenBookTable(m_context.books, name).table());
    }
    return all;
  }
  void Recover() {
    // A rename the wage sets follow journals in the program folder.
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(m_context.books.folder);
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(folders);
    EXPECT_TRUE(recovered) << recovered.message;
  }
};

TEST_P(ChartKillTest, EveryKillLeavesTheUnitBeforeOrAfterTheChange) {
  const Change& change = GetParam();
  if (change.prepare) change.prepare(m_context);
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] { return change.say(m_context).ok; };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return UnitState(); };
  check.randomKills = 10;
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

// A disk that stops taking writes at each file change of the change in
// turn: the change fails, and once it has begun so does its roll-back. Each
// change that leaves its journal behind says so beside its failure (its
// tables stay half written until the next start), and the next start puts
// the unit back as it was, or as after the change when the commit point was
// written before the disk failed.
TEST_P(ChartKillTest, AFailedRollBackIsSaidBesideTheFailure) {
  const Change& change = GetParam();
  if (change.prepare) change.prepare(m_context);
  const std::string kept = fs::MakeTempFolder("chart-before");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder.Path(), kept));
  std::vector<std::string> folders = shell::SharedDataFolders();
  folders.push_back(m_context.books.folder);
  const std::string before = UnitState();

  const std::uint64_t start = fs::detail::FileChangesForTesting();
  ASSERT_TRUE(change.say(m_context).ok);
  const auto steps = static_cast<int>(fs::detail::FileChangesForTesting() - start);
  const std::string after = UnitState();
  int halfWritten = 0;
  for (int k = 1; k <= steps; ++k) {
    store::CloseAllTables();
    ASSERT_TRUE(fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path()));
    fs::detail::SetFailPointForTesting(k);
    const shell::Outcome out = change.say(m_context);
    fs::detail::SetFailPointForTesting(0);
    if (out.ok) continue;  // the writes that failed came after the commit
    const bool left = std::any_of(folders.begin(), folders.end(),
                                  [](const std::string& f) { return store::HasInterruptedChange(f); });
    if (!left) continue;  // rolled back
    ++halfWritten;
    EXPECT_NE(out.message.find("保存失败后撤销修改也失败了（"), std::string::npos) << k << ": " << out.message;
    EXPECT_NE(out.message.find("下次启动时将自动恢复"), std::string::npos) << k;
    EXPECT_TRUE(shell::RecoverInterruptedSaves(folders).ok) << k;
    // Undone, or finished when the failing write was the commit point's
    // own (written, its sync failed): never a mix.
    const std::string recovered = UnitState();
    EXPECT_TRUE(recovered == before || recovered == after) << k << ": " << out.message;
  }
  EXPECT_GT(halfWritten, 0);
  fs::DeleteFolder(kept);
}

// A disk that fails at each of the last file changes of the change: a
// failed change leaves the unit as before and names the disk; one kept past
// its commit point says so (its success, if it has one, first) with what is
// left for the next start, and never a failure.
TEST_P(ChartKillTest, ADiskFailingPastTheCommitPointSaysTheChangeWasKept) {
  const Change& change = GetParam();
  if (change.prepare) change.prepare(m_context);
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] {
    const shell::Outcome said = change.say(m_context);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return UnitState(); };
  check.lastSteps = 200;  // every file change, the purges after the commit too
  check.success = change.success;
  check.onceRuns = 1000;  // the disk refusing once at every call (55 to 194)
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

const Change Changes[] = {
    {"RenameGeneral",
     {},
     [](const shell::AccountingContext& c) -> shell::Outcome {
       return ModifyGeneralAccount(c, "管理费用", {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn});
     }},
    {"DeleteGeneral",
     [](const shell::AccountingContext& c) {
       ASSERT_TRUE(AddGeneralAccount(c, {"研发支出", "yfzc", "9999", "真", AccountKind::Plain}).ok);
       ASSERT_TRUE(AddThreeColumnDetail(c, "研发支出", "真", "人员").ok);
     },
     [](const shell::AccountingContext& c) -> shell::Outcome { return DeleteGeneralAccount(c, "研发支出"); }},
    {"AddDetail",
     {},
     [](const shell::AccountingContext& c) -> shell::Outcome {
       return AddThreeColumnDetail(c, "现金", "真", "备用金");
     }},
    {"RenameDetail",
     {},
     [](const shell::AccountingContext& c) -> shell::Outcome {
       return RenameThreeColumnDetail(c, "银行存款", "真", "工商银行", "工行");
     }},
    {"DeleteDetail",
     [](const shell::AccountingContext& c) { ASSERT_TRUE(AddThreeColumnDetail(c, "现金", "真", "备用金").ok); },
     [](const shell::AccountingContext& c) -> shell::Outcome { return DeleteThreeColumnDetail(c, "现金", "备用金"); }},
    // A new set of columns: the lines carried over, the columns rewritten,
    // the allocation schemes dropped.
    {"SaveStructure",
     {},
     [](const shell::AccountingContext& c) -> shell::Outcome {
       return SaveMultiColumnStructure(c, "管理费用", {"办公费", "工资", "差旅费", "折旧费", "其他", "材料"}, "真",
                                       [](const std::string&) { return true; });
     },
     "管理费用账户创建成功"},
    // A first structure: new tables, and the account becomes multi-column.
    {"FirstStructure",
     {},
     [](const shell::AccountingContext& c) -> shell::Outcome {
       return SaveMultiColumnStructure(c, "现金", {"零钱", "备用金"}, "真", {});
     },
     "现金账户创建成功"},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChartKillTest, ::testing::ValuesIn(Changes),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yj::accounts
