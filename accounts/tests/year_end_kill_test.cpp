// The year-end carry-forward killed at every file change and at random
// moments: after the next opening of the unit bb.edb and mxbb.edb read both
// as before the run or both as after it.
#include <gtest/gtest.h>

#include "accounts/tests/chart_fixture.h"
#include "accounts/year_end.h"
#include "shell/books/save_recovery.h"
#include "testing/kill_harness.h"

namespace yj::accounts {
namespace {

class YearEndKillTest : public testing::ChartTest {};

TEST_F(YearEndKillTest, EveryKillLeavesBothBalanceTablesBeforeOrAfterTheRun) {
  const std::vector<std::string> general{"年", "月", "总账科目", "借方金额", "贷方金额", "余额", "方向"};
  std::vector<std::string> detail = general;
  detail.insert(detail.begin() + 3, "明细科目");
  // A first run, so the second replaces rows (flagged in place) and adds.
  ASSERT_NE(RunYearEndCarryForward(m_context, 2009, 12).status, YearEndOutcome::Status::Failed);
  Postings().AddPostings({{2009, 3, 0, 0, "现金", "现金", "", 0.1 + 0.2, 0, "真", ""}});
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return RunYearEndCarryForward(m_context, 2009, 12).status == YearEndOutcome::Status::Done; };
  check.recover = [this] {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves({m_context.books.folder});
    EXPECT_TRUE(recovered) << recovered.message;
  };
  check.snapshot = [&] {
    std::string all;
    for (const auto& row : Rows("bb.edb", general)) all += "bb " + row + "\n";
    for (const auto& row : Rows("mxbb.edb", detail)) all += "mxbb " + row + "\n";
    return all;
  };
  check.randomKills = 10;
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

}  // namespace
}  // namespace yj::accounts
