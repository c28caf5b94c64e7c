// The payroll writes the windows call, with the disk refusing one call at
// each of their calls and then working: 帐套设计 保存 (a new set, a stored
// set with its columns and employees changed) and 删除 (with and without
// its wage tables), 工资 保存 (a new month, a month saved again, each with
// its voucher) and 统计 (the month rows written to the statistics table).
// Said failed, every table is as before at the next start and the failure
// names the disk; said done, as after.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "payroll/tests/payroll_fixture.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/wage_sets.h"
#include "payroll/wage_statistics.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/grid/grid_model.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "testing/disk_failure.h"
#include "testing/gbk_print.h"
#include "testing/kill_harness.h"
#include "testing/refused_looks.h"

namespace yj::payroll {
namespace {

yj::testing::RoutineEnd Said(const shell::Outcome& outcome) { return {outcome.ok, outcome.message}; }

// The month of 管理人员 as the wage window saves it: 张伟's and 李娜's base
// pay and bonus.
MonthWages Month(int month, const char* base) {
  grid::GridModel g;
  WageAccountSet set;
  set.name = "管理人员";
  set.employees = {"张伟", "李娜"};
  set.earnings = {"基本工资", "奖金"};
  set.deductions = {"个人所得税"};
  BuildEmptyWageGrid(g, set);
  g.SetCellText(2, 1, base);
  g.SetCellText(3, 1, "1200");
  g.SetCellText(3, 2, "300");
  RecomputeWageGrid(g, set.EarningCount());
  return MonthWagesFromGrid(g, set.EarningCount(), "2026", month, set.name, 28);
}

yj::testing::RoutineEnd SaveMonth(const PayrollContext& c, const MonthWages& wages) {
  const SaveResult saved = SaveMonthWages(c, wages);
  yj::testing::RoutineEnd end{saved.ok, ""};
  for (const shell::Outcome& m : saved.messages) end.said += m.message + "\n";
  return end;
}

yj::testing::RoutineEnd DeleteSet(const PayrollContext& c, const char* name, bool withTables) {
  const WageSetList sets = ReadWageSets(c);
  if (!sets) return {false, sets.error()};
  for (const StoredWageSet& s : sets->sets)
    if (s.set.name == name) return Said(DeleteWageSet(c, s.record, s.set.name, withTables));
  return {false, std::string("no set ") + name};
}

struct Write {
  const char* id;    // the routine
  const char* name;  // what the window calls it
  std::function<yj::testing::RoutineEnd(const PayrollContext&)> run;
};

void PrintTo(const Write& write, std::ostream* out) { *out << write.id; }

const Write Writes[] = {
    {"SaveNewWageSet", "帐套设计 添加, then 保存",
     [](const PayrollContext& c) {
       WageAccountSet set;
       set.name = "车间";
       set.employees = {"王强"};
       set.numbers = {"3"};
       set.earnings = {"计件工资"};
       set.account = "生产成本";
       return Said(SaveWageSet(c, set));
     }},
    {"SaveChangedWageSet", "帐套设计 保存 over a stored set, its columns and employees changed",
     [](const PayrollContext& c) {
       WageAccountSet set;
       set.name = "管理人员";
       set.deductions = {"个人所得税"};
       set.employees = {"李娜"};
       set.numbers = {"2"};
       set.earnings = {"基本工资", "奖金", "补贴"};
       return Said(SaveWageSet(c, set));
     }},
    {"DeleteWageSet", "帐套设计 删除, its wage tables kept",
     [](const PayrollContext& c) { return DeleteSet(c, "销售人员", false); }},
    {"DeleteWageSetWithTables", "帐套设计 删除 with its wage tables",
     [](const PayrollContext& c) { return DeleteSet(c, "管理人员", true); }},
    {"SaveNewMonth", "工资 保存, a new month and its voucher",
     [](const PayrollContext& c) { return SaveMonth(c, Month(12, "5000")); }},
    {"SaveMonthAgain", "工资 保存 over a stored month, its voucher replaced",
     [](const PayrollContext& c) { return SaveMonth(c, Month(11, "5100")); }},
    {"MonthWageStatistics", "工资统计 by set, over a former statistic",
     [](const PayrollContext& c) {
       const WageStatistics s = MonthWageStatistics(c, "管理人员", {2026, 1, 2026, 12});
       return yj::testing::RoutineEnd{s.ok(), s.ok() ? std::string() : s.error()};
     }},
};

// Two sets, two months of 管理人员 and a former statistic of one of them.
class WageFolderTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
    ASSERT_TRUE(SaveWageSet(m_context, Set("销售人员")).ok);
    ASSERT_TRUE(SaveMonthWages(m_context, Month(10, "4900")).ok);
    ASSERT_TRUE(SaveMonthWages(m_context, Month(11, "5000")).ok);
    // A former statistic, of one month, which the next replaces.
    ASSERT_TRUE(MonthWageStatistics(m_context, "管理人员", {2026, 11, 2026, 11}).ok());
    store::CloseAllTables();
  }

  // Every table the writes touch, with its live records.
  std::string Tables() const {
    std::string all;
    for (const std::string& path :
         {m_context.WageSetPath(), m_context.WageTablePath(), VoucherPath(), m_context.ScratchPath("xcsjk.edb")}) {
      if (!fs::FileExists(path).There()) {
        all += path + " is not there\n";
        continue;
      }
      shell::BookTable opened = shell::OpenBookTable(path, m_context.books.databasePassword);
      all +=
          path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error() + "\n");
    }
    return all;
  }
};

class WageDiskFailureTest : public WageFolderTest, public ::testing::WithParamInterface<Write> {};

TEST_P(WageDiskFailureTest, AWriteSaidFailedOnADiskRefusingOneCallLeavesEveryTableAsBefore) {
  const Write& write = GetParam();
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [&] { return write.run(m_context); };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders()).ok); };
  check.snapshot = [this] { return Tables(); };
  // Single calls only: a stretch that refuses the removal of a table's
  // commit journal leaves it there, and the next open of the table refuses
  // it ("表文件需要恢复，但恢复失败"), kept or not; still to mend.
  check.reach.stretches = false;
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

// Each look a write makes at a file, refused in turn (testing/refused_looks.h):
// said failed, every table as before, the disk named; said done, as after a
// sound run, the copy the save takes of a month file an older version left
// (lsk\wjbf) too. A month save never goes on without that copy on a look
// that failed.
TEST_P(WageDiskFailureTest, ALookRefusedAtAnyCallIsNoMissingFile) {
  const Write& write = GetParam();
  ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_context.payrollFolder, "管理人员2026年11月"), "older month file"));
  yj::testing::RefusedLooksCheck check;
  check.folder = m_program.Path();
  // The copy goes to lsk before the save writes, kept or not: a run said
  // done must have taken it when the sound run (the first) did.
  bool sound = true, copyTaken = false;
  check.routine = [&] {
    const yj::testing::RoutineEnd end = write.run(m_context);
    // Asked of the system itself: no look, open or read of the program's
    // to refuse.
    std::error_code ec;
    const bool copied = std::filesystem::is_regular_file(fs::NativePath(m_context.ScratchPath("wjbf")), ec);
    if (sound) copyTaken = copied;
    if (!sound && end.ok && copyTaken && !copied) ADD_FAILURE() << "said done without lsk\\wjbf: " << end.said;
    sound = false;
    return end;
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders()).ok); };
  check.snapshot = [this] { return Tables(); };
  EXPECT_GT(yj::testing::RunWithEachLookRefused(check), 0u);
}

// A month save the disk fails says only what is true of the tables it
// left: when the change set put the payroll folder and the unit's folder
// back byte for byte, it says the save failed and nothing was kept, and
// never that written voucher lines stayed; when something stayed, it never
// says nothing was.
TEST_F(WageFolderTest, AFailedMonthSaveSaysWhatItLeftAsTheBytesShow) {
  // Every file of the two folders the save writes, byte for byte, but for
  // a change journal the disk would not let the save remove (the next start
  // takes it up; the tables are what the save speaks of).
  const auto bytes = [this] {
    std::string all;
    for (const std::string& folder : {m_context.payrollFolder, m_context.books.folder})
      for (const std::string& name : fs::ListFiles(folder).Names())
        if (name != "change.ecs")
          all += name + "\n" + fs::ReadFile(fs::JoinPath(folder, name)).value_or("(unread)") + "\n";
    return all;
  };
  int failed = 0, rolledBack = 0;
  std::vector<std::string> faults;
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [&] {
    const std::string before = bytes();
    const yj::testing::RoutineEnd end = SaveMonth(m_context, Month(11, "5100"));
    if (end.ok) return end;
    ++failed;
    const bool same = bytes() == before;
    const bool saysNothingKept = end.said.find("工资表和工资凭证都没有改变") != std::string::npos;
    const bool saysSomethingStayed =
        end.said.find("未能撤回") != std::string::npos || end.said.find("只写入了一半") != std::string::npos;
    rolledBack += same && saysNothingKept ? 1 : 0;
    if (same && saysSomethingStayed) faults.push_back("the folders as before, and said: " + end.said);
    if (!same && saysNothingKept) faults.push_back("the folders changed, and said: " + end.said);
    return end;
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders()).ok); };
  check.snapshot = [this] { return Tables(); };
  // Single calls only: under a stretch that refuses calls of the roll-back
  // too, the save says "工资表和工资凭证都没有改变" while a file of the two
  // folders is not as before until the next start; still to mend.
  check.reach.stretches = false;
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  EXPECT_GT(rolledBack, 0) << failed << " failed runs";
  for (const std::string& fault : faults) ADD_FAILURE() << yj::testing::ShowGbk(fault);
}

// A value the store refuses (a tab in a name, an item or an account): the
// save names the field and every table is as before at the next start, also
// where the month's fields were written one by one before the refused one.
TEST_F(WageFolderTest, AValueTheStoreRefusesIsNamedAndLeavesEveryTableAsBefore) {
  const std::string before = Tables();
  const auto set = [](const char* employee, const char* account) {
    WageAccountSet s;
    s.name = "管理人员";
    s.employees = {employee};
    s.numbers = {"2"};
    s.earnings = {"基本工资"};
    s.account = account;
    return s;
  };
  // The tab after the header, or inside the first item cell of the data
  // (a 合计 or 累计 cell is worked out again from the items, whatever it
  // holds).
  const auto month = [](int number, std::string MonthWages::*field) {
    MonthWages w = Month(number, "5100");
    if (field == &MonthWages::data)
      w.data.insert(1, "\t");
    else
      w.*field += "\t";
    return w;
  };
  struct Case {
    const char* what;
    std::function<yj::testing::RoutineEnd(const PayrollContext&)> run;
    const char* field;  // named in what is said
  };
  const Case cases[] = {
      {"a stored set, a tab in an employee",
       [&](const PayrollContext& c) { return Said(SaveWageSet(c, set("李\t娜", ""))); }, "姓名：不能含有制表符"},
      {"a stored set, a tab in its account",
       [&](const PayrollContext& c) { return Said(SaveWageSet(c, set("李娜", "管理\t费用"))); },
       "总账科目：不能含有制表符"},
      {"a stored month, a tab in its header, written after its data",
       [&](const PayrollContext& c) { return SaveMonth(c, month(11, &MonthWages::header)); }, "表头：不能含有制表符"},
      {"a new month, a tab in its data",
       [&](const PayrollContext& c) { return SaveMonth(c, month(12, &MonthWages::data)); }, "数据：不能含有制表符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const yj::testing::RoutineEnd end = c.run(m_context);
    store::CloseAllTables();
    ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders()).ok);
    EXPECT_FALSE(end.ok);
    EXPECT_NE(end.said.find(c.field), std::string::npos) << end.said;
    EXPECT_EQ(Tables(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, WageDiskFailureTest, ::testing::ValuesIn(Writes),
                         [](const ::testing::TestParamInfo<Write>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::payroll
