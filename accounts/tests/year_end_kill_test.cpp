// The year-end carry-forward killed at every file change and at random
// moments: after the next opening of the unit bb.edb and mxbb.edb read both
// as before the run or both as after it.
#include <gtest/gtest.h>

#include "accounts/tests/chart_fixture.h"
#include "accounts/year_end.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::accounts {
namespace {

class YearEndKillTest : public testing::ChartTest {
 protected:
  // A first run, so the next replaces rows (flagged in place) and adds.
  void SetUp() override {
    testing::ChartTest::SetUp();
    ASSERT_NE(RunYearEndCarryForward(m_context, 2009, 12).status, YearEndOutcome::Status::Failed);
    Postings().AddPostings({{2009, 3, 0, 0, "现金", "现金", "", 0.1 + 0.2, 0, "真", ""}});
  }
  void Recover() {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves({m_context.books.folder});
    EXPECT_TRUE(recovered) << recovered.message;
  }
  // Both balance tables' rows.
  std::string Snapshot() {
    const std::vector<std::string> general{"年", "月", "总账科目", "借方金额", "贷方金额", "余额", "方向"};
    std::vector<std::string> detail = general;
    detail.insert(detail.begin() + 3, "明细科目");
    std::string all;
    for (const auto& row : Rows("bb.edb", general)) all += "bb " + row + "\n";
    for (const auto& row : Rows("mxbb.edb", detail)) all += "mxbb " + row + "\n";
    return all;
  }
};

TEST_F(YearEndKillTest, EveryKillLeavesBothBalanceTablesBeforeOrAfterTheRun) {
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return RunYearEndCarryForward(m_context, 2009, 12).status == YearEndOutcome::Status::Done; };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return Snapshot(); };
  check.randomKills = 10;
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

// A disk that fails at each file change of the run: a failed run leaves both
// balance tables as before and names the disk; a run kept past its commit
// point says 结转完成 with what is left for the next start.
TEST_F(YearEndKillTest, ADiskFailingPastTheCommitPointSaysTheCarryWasKept) {
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] {
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, 2009, 12);
    return yj::testing::RoutineEnd{outcome.status == YearEndOutcome::Status::Done, YearEndMessage(outcome)};
  };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return Snapshot(); };
  check.lastSteps = 100;  // every file change, the purge after the commit too
  check.success = "结转完成";
  check.onceRuns = 1000;  // the disk refusing once at every call (64)
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

}  // namespace
}  // namespace yj::accounts
