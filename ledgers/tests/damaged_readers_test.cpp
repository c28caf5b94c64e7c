// The ledgers' readers of zzk.edb, fpfa.edb and the chart over a table with
// one damaged record: each says how many records it left out, naming the
// table; the scheme percentages, which an allocation writes, refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/account_tables.h"
#include "ledgers/account_summary.h"
#include "ledgers/allocation_schemes.h"
#include "ledgers/current_accounts.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/posting_tables.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "testing/damaged_records.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

class DamagedReaderTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    WriteVouchers({{2024, 5, 2, 1, "应收账款", "应收账款", "华东", 10, 0, "真"},
                   {2024, 5, 9, 2, "银行存款", "银行存款", "", 0, 10, "真"}});
    ASSERT_TRUE(EnsureSummaryTable(zzkPath, password));
    for (const char* number : {"1", "2"}) {
      SummaryBoxes b{"2024", "5", "1", "2", number, {}};
      ASSERT_TRUE(SaveAccountSummary(zzkPath, password, ComputeAccountSummary(Books(), b, 5), b));
    }
    Create(schemes, AllocationSchemeFields());
    ASSERT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 60}, {"房租", 40}}));
    ASSERT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "乙", {{"工资", 100}}));
    Create(details, accounts::DetailAccountFields());
    store::Table t;
    ASSERT_TRUE(t.Open(details, Password()));
    ASSERT_TRUE(t.AddBlankRecord() && t.Close());
  }
  std::string schemes = unit + "\\fpfa.edb";
  std::string details = unit + "\\" + std::string(accounts::DetailAccountTableName);
};

TEST_F(DamagedReaderTest, EachReaderSaysTheRecordsItLeftOut) {
  const auto listed = [](const accounts::LeftOut& leftOut) { return accounts::DamagedRecordsText(leftOut, "未列出"); };
  const struct {
    const char* reader;
    std::string path;  // the table whose first record is damaged
    std::function<std::string()> said;
    const char* expected;
  } cases[] = {
      {"the stored summaries", zzkPath,
       [&] {
         accounts::LeftOut leftOut;
         EXPECT_EQ(ListAccountSummaries(zzkPath, password, 2024, 5, leftOut).value().size(), 2u);
         return listed(leftOut);
       },
       "zzk.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"a stored summary's rows", zzkPath,
       [&] {
         accounts::LeftOut leftOut;
         EXPECT_TRUE(LoadStoredSummary(zzkPath, password, 2024, 5, 1, leftOut).ok());
         return listed(leftOut);
       },
       "zzk.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"the scheme names", schemes,
       [&] {
         accounts::LeftOut leftOut;
         EXPECT_TRUE(SchemeNamesSorted(unit, password, "管理费用", leftOut).ok());
         return listed(leftOut);
       },
       "fpfa.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"a scheme's rows", schemes,
       [&] {
         accounts::LeftOut leftOut;
         EXPECT_TRUE(LoadAllocationScheme(unit, password, "管理费用", "乙", leftOut).ok());
         return listed(leftOut);
       },
       "fpfa.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"a scheme's percentages for an allocation", schemes,
       [&] { return SchemePercentages(unit, password, "管理费用", "乙", {"工资"}).error(); },
       "fpfa.edb 有 1 行已损坏，不能分配（请用数据修复）"},
      {"the sides of a current-account report", details,
       [&] { return LeftOutOutcomes(ComputeCurrentAccountReport(Books(), "应收账款", 2024, 5).leftOut).at(0).message; },
       "slkm.edb 有 1 行已损坏，未计入（请用数据修复）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    store::CloseAllTables();
    const std::string before = fs::ReadFile(c.path).value_or("");
    yj::testing::DamageRecordOnDisk(c.path, 1, true);
    EXPECT_EQ(c.said(), c.expected);
    store::CloseAllTables();
    ASSERT_TRUE(fs::WriteFile(c.path, before));
  }
}

}  // namespace
}  // namespace yj::ledgers
