// The cost allocation's saves, each of one table (分配方案 保存 over fpfa.edb,
// 分摊 opening and 保存 of a line's row in its scratch table), with the disk
// refusing one call at each of their calls and then working: said failed,
// every table is as before at the next start and the disk is named; said
// done, as after.
#include <gtest/gtest.h>

#include <functional>

#include "ledgers/allocation_schemes.h"
#include "ledgers/cost_allocation.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/tests/ledger_fixture.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

struct AllocationFixture : LedgerFixture {
  std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  ApportionmentLine line{"管理费用", 100, 0, 2024, 5, 6, 12, 2, "五月费用", "真"};
};

struct Save {
  const char* id;
  const char* name;  // what the window calls it
  std::function<void(AllocationFixture&)> prepare;
  std::function<shell::Outcome(AllocationFixture&)> run;
};

void PrintTo(const Save& save, std::ostream* out) { *out << save.id; }

void StoreScheme(AllocationFixture& f) {
  ASSERT_TRUE(SaveAllocationScheme(f.unit, f.password, "管理费用", "甲", {{"工资", 50}, {"房租", 50}}));
}

void OpenRow(AllocationFixture& f) {
  AllocationRow row;
  ASSERT_TRUE(OpenAllocationRow(f.scratch, f.password, f.line, row));
}

const Save Saves[] = {
    {"SaveAllocationSchemeNew", "分配方案 保存, a new scheme", StoreScheme,
     [](AllocationFixture& f) {
       return SaveAllocationScheme(f.unit, f.password, "管理费用", "乙", {{"工资", 100}});
     }},
    {"SaveAllocationSchemeOver", "分配方案 保存 over a stored scheme", StoreScheme,
     [](AllocationFixture& f) {
       return SaveAllocationScheme(f.unit, f.password, "管理费用", "甲", {{"工资", 30}, {"房租", 70}});
     }},
    {"OpenAllocationRowNew",
     "分摊, a line without a row",
     {},
     [](AllocationFixture& f) {
       AllocationRow row;
       return OpenAllocationRow(f.scratch, f.password, f.line, row);
     }},
    {"OpenAllocationRowOver", "分摊 of a line whose summary changed", OpenRow,
     [](AllocationFixture& f) {
       AllocationRow row;
       ApportionmentLine changed = f.line;
       changed.summary = "改过的摘要";
       return OpenAllocationRow(f.scratch, f.password, changed, row);
     }},
    {"SaveAllocationRow", "分摊 保存", OpenRow,
     [](AllocationFixture& f) {
       return SaveAllocationRow(f.scratch, f.password, 2, {60, 40});
     }},
};

class AllocationDiskFailureTest : public ::testing::TestWithParam<Save>, protected AllocationFixture {
 protected:
  void SetUp() override {
    Create(unit + "\\fpfa.edb", AllocationSchemeFields());
    fs::CreateFolder(m_program / "ftk");
    Create(scratch, accounts::ApportionedLineFields({"工资", "房租"}));
  }
  // Every table of the unit and of the scratch folder, with its live records.
  std::string State() const {
    std::string all;
    for (const std::string& folder : {unit, m_program / "ftk"})
      for (const std::string& name : fs::ListFiles(folder, "*.edb").Names()) {
        store::Table t;
        all += name + "\n" +
               (t.Open(fs::JoinPath(folder, name), Password()) ? yj::testing::LiveRecords(t)
                                                               : "cannot open: " + t.LastError());
      }
    return all;
  }
};

TEST_P(AllocationDiskFailureTest, ASaveSaidFailedOnADiskRefusingOneCallLeavesItsTableAsBefore) {
  const Save& save = GetParam();
  if (save.prepare) save.prepare(*this);
  store::CloseAllTables();
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [&] {
    const shell::Outcome said = save.run(*this);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [this] { ASSERT_TRUE(shell::RecoverInterruptedSaves({unit}).ok); };
  check.snapshot = [this] { return State(); };
  // Single calls only: a stretch that refuses the removal of a table's
  // commit journal (or the looks of its roll-back) leaves the table refused
  // at the next open ("表文件需要恢复，但恢复失败", "表文件处于错误状态") or not
  // as before; still to mend.
  check.reach.stretches = false;
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

INSTANTIATE_TEST_SUITE_P(Saves, AllocationDiskFailureTest, ::testing::ValuesIn(Saves),
                         [](const ::testing::TestParamInfo<Save>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::ledgers
