// The wage month save and the wage-set deletion killed at every file change
// and at random moments: after the next start gzzt.edb, gzjl.edb and pz.edb
// read as before the change or as after it (a month and its wage voucher
// together, a set and its wage tables together), with no voucher key
// doubled.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include "payroll/tests/payroll_fixture.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::payroll {
namespace {

class WageKillTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
    BuildEmptyWageGrid(m_grid, Set());
    m_grid.SetCellText(2, 1, "0.1");
    m_grid.SetCellText(2, 2, "0.2");
    m_grid.SetCellText(3, 1, "1000");
    RecomputeWageGrid(m_grid, 2);
  }
  SaveResult Save() { return SaveMonthWages(m_context, MonthWagesFromGrid(m_grid, 2, "2026", 12, "管理人员", 12)); }

  shell::Outcome DeleteSet(std::string_view name) {
    const WageSetList sets = ReadWageSets(m_context);
    if (!sets) return shell::Outcome::Failure(sets.error());
    for (const StoredWageSet& set : sets->sets)
      if (set.set.name == name) return DeleteWageSet(m_context, set.record, set.set.name, true);
    return shell::Outcome::Failure("no set " + std::string(name));
  }
  void Recover() {
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(m_context.books.folder);
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(folders);
    EXPECT_TRUE(recovered.ok) << recovered.message;
  }

  std::string Snapshot() const {
    std::string all;
    for (const std::string& table : {m_context.WageSetPath(), m_context.WageTablePath(), VoucherPath()}) {
      all += table + ":\n";
      store::Table t;
      if (!t.Open(table, Password())) {
        all += "cannot open: " + t.LastError() + "\n";
        continue;
      }
      std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, int> keys;
      EXPECT_TRUE(t.Scan([&](const store::RecordView& r) {
        if (r.IsDeleted()) return true;
        for (int i = 1; i <= r.FieldCount(); ++i) all += r.Text(i) + "|";
        all += "\n";
        if (table == VoucherPath() && ++keys[{r.Int(1), r.Int(2), r.Int(4), r.Int(5)}] == 2) all += "DOUBLED KEY\n";
        return true;
      }));
    }
    return all;
  }

  enum class Step { FirstSave, SavedAgain, SetDeleted };
  // Each step in turn, with a second set stored beside 管理人员: a new month;
  // the month saved again (its record rewritten in place and its voucher
  // replaced); the set deleted with its wage tables.
  void ForEachStep(const std::function<void(Step)>& check) {
    ASSERT_TRUE(SaveWageSet(m_context, Set("销售人员")).ok);
    for (const Step step : {Step::FirstSave, Step::SavedAgain, Step::SetDeleted}) {
      SCOPED_TRACE(static_cast<int>(step));
      if (step == Step::SavedAgain) {
        ASSERT_TRUE(Save().ok);
        m_grid.SetCellText(2, 1, "100");
        RecomputeWageGrid(m_grid, 2);
      }
      check(step);
    }
  }

  grid::GridModel m_grid;
};

TEST_F(WageKillTest, EveryKillLeavesTheWageTablesAndVouchersBeforeOrAfterTheChange) {
  ForEachStep([this](Step step) {
    yj::testing::KillCheck check;
    check.folder = m_program.Path();
    check.routine = [this, step] { return step != Step::SetDeleted ? Save().ok : DeleteSet("管理人员").ok; };
    check.recover = [this] { Recover(); };
    check.snapshot = [this] { return Snapshot(); };
    const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
    yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
    EXPECT_EQ(out.after.find("DOUBLED KEY"), std::string::npos);
  });
}

// A disk that fails at each file change of each step: a failed run leaves
// the tables and vouchers as before and names the disk; a run kept past its
// commit point says so, with what is left for the next start.
TEST_F(WageKillTest, ADiskFailingPastTheCommitPointSaysTheChangeWasKept) {
  ForEachStep([this](Step step) {
    yj::testing::DiskFailureCheck check;
    check.folder = m_program.Path();
    check.routine = [this, step] {
      if (step == Step::SetDeleted) {
        const shell::Outcome deleted = DeleteSet("管理人员");
        return yj::testing::RoutineEnd{deleted.ok, deleted.message};
      }
      const SaveResult saved = Save();
      yj::testing::RoutineEnd end{saved.ok, ""};
      for (const shell::Outcome& m : saved.messages) end.said += m.message + "\n";
      return end;
    };
    check.recover = [this] { Recover(); };
    check.snapshot = [this] { return Snapshot(); };
    check.lastSteps = 100;  // every file change, the purge after the deletion's commit too
    check.onceRuns = 1000;  // and the disk failing once at every call, none skipped
    if (step != Step::SetDeleted) check.success = "保持成功";
    const yj::testing::DiskFailureOutcome out = yj::testing::FailTheDiskPastTheCommit(check);
    yj::testing::ExpectEverySaveSaidAsItEnded(out);
    EXPECT_EQ(out.onceRun, out.onceCalls) << "a call was not tried";
  });
}

}  // namespace
}  // namespace yj::payroll
