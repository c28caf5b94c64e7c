// 保存报表 as one save: the grid file and bbzt.edb's 数据 move together
// (killed at every file change, and its roll-back killed twice over, the
// design reads as the old one or the new one), and a design saved again and
// again keeps bbzt.edt within twice its size. 删除报表 likewise: the row and
// the grid file go together.
#include <gtest/gtest.h>

#include <functional>

#include "ledgers/tests/ledger_fixture.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "platform/store/table.h"
#include "reports/report_tables.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::reports {
namespace {

using ledgers::testing_support::LedgerFixture;

class ReportDesignSaveTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureReportTable(Books())); }

  // A design's 数据 of about `bytes` bytes, told apart by `mark`.
  static std::string Cells(char mark, std::size_t bytes) {
    std::string cells;
    while (cells.size() < bytes) cells += std::string("资产!") + mark + "!1000&";
    return cells;
  }
  // A grid file holding `cells` in one cell: a stored design must read as
  // one, or the next save refuses to write over it.
  static std::string Grid(const std::string& cells) {
    grid::GridModel g;
    g.SetRows(1);
    g.SetColumns(1);
    g.SetCellText(0, 0, cells);
    return grid::GridToBytes(g.Content());
  }
  shell::Outcome Save(const std::string& cells) {
    return SaveReportDesign(Books(), "利润表", cells,
                            [&cells](const std::string& path) { return fs::WriteFile(path, Grid(cells)); });
  }
  std::int64_t MemoFileBytes() const {
    return static_cast<std::int64_t>(fs::ReadFile(unit + "\\bbzt.edt").value_or("").size());
  }
  // The grid file and 数据 of the design, as the program reads them.
  std::string Design() const {
    std::string all = fs::ReadFile(ReportGridPath("利润表")).value_or("no grid") + "\n";
    store::Table t;
    if (!t.Open(unit + "\\bbzt.edb", Password())) return all + "cannot open: " + t.LastError();
    return all + yj::testing::LiveRecords(t);
  }
  // The design, and a grid file left aside.
  std::string Snapshot() const {
    std::string all = Design();
    if (fs::FileExists(ReportGridPath("利润表") + ".old").There()) all += "old grid left\n";
    return all;
  }
  void Recover() {
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(unit);
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(folders);
    EXPECT_TRUE(recovered.ok) << recovered.message;
  }
};

class ReportDesignKillTest : public ReportDesignSaveTest {};

TEST_F(ReportDesignSaveTest, ADesignSavedTenTimesStaysWithinTwiceItsSize) {
  ASSERT_TRUE(Save(Cells('0', 200'000)));
  const std::int64_t once = MemoFileBytes();
  for (char mark = '1'; mark <= '9'; ++mark) {
    ASSERT_TRUE(Save(Cells(mark, 200'000)));
    EXPECT_LE(MemoFileBytes(), 2 * once) << "after save " << mark;
  }
  const std::string design = Design();
  EXPECT_EQ(design.rfind(Grid(Cells('9', 200'000)) + "\n", 0), 0u);
  EXPECT_NE(design.find("|" + Cells('9', 200'000) + "|"), std::string::npos);
  EXPECT_FALSE(fs::FileExists(ReportGridPath("利润表") + ".old").There());
}

TEST_F(ReportDesignSaveTest, AFailedGridWriteLeavesTheOldDesign) {
  ASSERT_TRUE(Save(Cells('a', 100)));
  const std::string before = Design();
  const shell::Outcome failed =
      SaveReportDesign(Books(), "利润表", Cells('b', 100), [](const std::string&) { return false; });
  EXPECT_EQ(failed.message, "保存失败");
  EXPECT_EQ(Design(), before);
  EXPECT_FALSE(fs::FileExists(ReportGridPath("利润表") + ".old").There());
}

TEST_F(ReportDesignSaveTest, EveryKillLeavesTheOldOrTheNewDesign) {
  ASSERT_TRUE(Save(Cells('a', 3000)));
  yj::testing::KillCheck check;
  check.folder = m_program.Path();
  check.routine = [this] { return Save(Cells('b', 3000)).ok; };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return Snapshot(); };
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

TEST_F(ReportDesignSaveTest, EveryKillOfADeletionLeavesTheReportWithItsDesignOrNeither) {
  ASSERT_TRUE(Save(Cells('a', 3000)));
  yj::testing::KillCheck check;
  check.folder = m_program.Path();
  check.routine = [this] { return DeleteReport(Books(), "利润表").ok; };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return Snapshot(); };
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  EXPECT_EQ(out.after.rfind("no grid\n", 0), 0u) << out.after;
  EXPECT_EQ(out.after.find("利润表"), std::string::npos) << out.after;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

// A disk that fails at each file change of a save and of a deletion: one
// that fails leaves the design as before and names the disk; one kept past
// its commit point says so with what is left for the next start, never a
// failure that would have the operator design the report again.
TEST_F(ReportDesignKillTest, ADiskFailingPastTheCommitPointSaysTheChangeWasKept) {
  ASSERT_TRUE(Save(Cells('a', 3000)));
  struct Case {
    const char* name;
    std::function<shell::Outcome()> change;
    const char* success;
  };
  const Case cases[] = {{"save", [this] { return Save(Cells('b', 3000)); }, "保存成功"},
                        {"delete", [this] { return DeleteReport(Books(), "利润表"); }, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    yj::testing::DiskFailureCheck check;
    check.folder = m_program.Path();
    check.routine = [&c] {
      const shell::Outcome said = c.change();
      return yj::testing::RoutineEnd{said.ok, said.message};
    };
    check.recover = [this] { Recover(); };
    check.snapshot = [this] { return Snapshot(); };
    check.lastSteps = 200;  // every file change, the tidying after the commit too
    check.onceRuns = 1000;  // and the disk failing once at every call
    check.success = c.success;
    yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
  }
}

// 新建报表's 创建 (AddReport), one record added to bbzt.edb, with the disk
// refusing one call at each of its calls and then working: said failed, the
// list is as before at the next start (a second 创建 of the name is no
// "名称存在") and the failure names the disk; said done, as after.
TEST_F(ReportDesignKillTest, AReportAddedOnADiskRefusingOneCallIsListedOnlyWhenSaidDone) {
  store::CloseAllTables();
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [this] {
    const shell::Outcome said = AddReport(Books(), "费用明细表");
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return Snapshot(); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

}  // namespace
}  // namespace yj::reports
