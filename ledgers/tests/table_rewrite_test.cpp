// The routines that replace rows of a table through a new file (ReplaceRows):
// a damaged record, which cannot be read, is never dropped by the rewrite;
// the table is refused by name and keeps the record's bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ledgers/account_summary.h"
#include "ledgers/allocation_schemes.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "testing/damaged_records.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

class TableRewriteTest : public ::testing::Test, protected LedgerFixture {
 protected:
  SummaryBoxes Boxes(std::string number) {
    SummaryBoxes b;
    b.year = "2024";
    b.month = "5";
    b.first = "1";
    b.last = "2";
    b.number = std::move(number);
    return b;
  }
  // zzk.edb with summaries 1 and 2 of May (two rows each, summary 2 after).
  std::string WriteSummaries() {
    WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 10, 0, "真"},
                   {2024, 5, 9, 2, "银行存款", "银行存款", "", 0, 10, "真"}});
    EXPECT_TRUE(EnsureSummaryTable(zzkPath, password));
    for (const char* number : {"1", "2"}) {
      const shell::Outcome saved =
          SaveAccountSummary(zzkPath, password, ComputeAccountSummary(Books(), Boxes(number), 5), Boxes(number));
      EXPECT_TRUE(saved) << saved.message;
    }
    return zzkPath;
  }
  // fpfa.edb with the schemes 甲 and 乙 of 管理费用.
  std::string WriteSchemes() {
    const std::string fpfa = unit + "\\fpfa.edb";
    Create(fpfa, AllocationSchemeFields());
    EXPECT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 60}, {"房租", 40}}));
    EXPECT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "乙", {{"工资", 100}}));
    return fpfa;
  }
};

// Each rewrite over a table one of whose records (not among those it
// replaces) is damaged: refused with the table's name and the count, the
// damaged record's bytes still in the file.
TEST_F(TableRewriteTest, ADamagedRecordIsKeptAndTheTableNamed) {
  const struct {
    const char* rewrite;
    std::function<std::string()> write;  // the table's path
    int damaged;                         // the record damaged
    std::function<shell::Outcome()> run;
    const char* said;
  } cases[] = {
      {"modify an account summary", [this] { return WriteSummaries(); }, 4,
       [this] {
         return ModifyAccountSummary(zzkPath, password, ComputeAccountSummary(Books(), Boxes("1"), 5), Boxes("1"));
       },
       "zzk.edb 有 1 行已损坏，不能修改汇总（请用数据修复）"},
      {"save an allocation scheme", [this] { return WriteSchemes(); }, 3,
       [this] {
         return SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 50}, {"房租", 50}});
       },
       "fpfa.edb 有 1 行已损坏，不能保存方案（请用数据修复）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rewrite);
    const std::string path = c.write();
    store::CloseAllTables();
    yj::testing::DamageRecordOnDisk(path, c.damaged, true);
    const std::string record = yj::testing::RecordBytesOnDisk(path, c.damaged, true);
    const std::string before = fs::ReadFile(path).value_or("");
    const shell::Outcome outcome = c.run();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, c.said);
    store::CloseAllTables();
    const std::string after = fs::ReadFile(path).value_or("");
    EXPECT_NE(after.find(record), std::string::npos);
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace yj::ledgers
