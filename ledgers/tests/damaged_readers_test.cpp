// The ledgers' readers of zzk.edb, fpfa.edb and the chart over a table with
// one damaged record: each says how many records it left out, naming the
// table; the scheme percentages, which an allocation writes, refuse, and so
// does every write that stands on a search whose "none" passed over the
// damaged record.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/account_tables.h"
#include "ledgers/account_summary.h"
#include "ledgers/allocation_schemes.h"
#include "ledgers/cost_allocation.h"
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

// A stored summary not found among the rows of zzk.edb read, or a row of the
// apportionment table not found, may be the damaged record: saving it again,
// modifying or deleting "nothing", adding a second row are refused with the
// table named, and the table stays as it was.
TEST_F(DamagedReaderTest, EachWriteThatMayHangOnADamagedRecordRefuses) {
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  ASSERT_TRUE(fs::CreateFolder(m_program / "ftk"));
  Create(scratch, accounts::ApportionedLineFields({"工资", "房租"}));
  ApportionmentLine line{"管理费用", 100, 0, 2024, 5, 6, 12, 1, "五月费用", "真"};
  AllocationRow row;
  ASSERT_TRUE(OpenAllocationRow(scratch, password, line, row));
  SummaryBoxes third{"2024", "5", "1", "2", "3", {}};
  const SummaryComputation computed = ComputeAccountSummary(Books(), third, 5);
  const struct {
    const char* write;
    std::string path;  // the table whose first record is damaged
    std::function<shell::Outcome()> run;
    const char* said;
  } cases[] = {
      {"saving a summary under a new number", zzkPath,
       [&] { return SaveAccountSummary(zzkPath, password, computed, third); },
       "zzk.edb 有 1 行已损坏，不能保存汇总（请用数据修复）"},
      {"modifying a summary not found", zzkPath,
       [&] { return ModifyAccountSummary(zzkPath, password, computed, third); },
       "zzk.edb 有 1 行已损坏，不能修改汇总（请用数据修复）"},
      {"deleting a summary not found", zzkPath, [&] { return DeleteAccountSummary(zzkPath, password, 2024, 5, 3); },
       "zzk.edb 有 1 行已损坏，不能删除汇总（请用数据修复）"},
      {"deleting a summary beside a damaged row", zzkPath,
       [&] { return DeleteAccountSummary(zzkPath, password, 2024, 5, 2); },
       "zzk.edb 有 1 行已损坏，不能删除汇总（请用数据修复）"},
      {"opening the row of an apportioned line", scratch,
       [&] { return OpenAllocationRow(scratch, password, line, row); },
       "管理费用lspz.edb 有 1 行已损坏，不能分摊（请用数据修复）"},
      {"saving the row of an apportioned line", scratch,
       [&] {
         return SaveAllocationRow(scratch, password, line.rowNumber, {60, 40});
       },
       "管理费用lspz.edb 有 1 行已损坏，不能保存（请用数据修复）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    store::CloseAllTables();
    const std::string before = fs::ReadFile(c.path).value_or("");
    yj::testing::DamageRecordOnDisk(c.path, 1, true);
    const std::string damaged = fs::ReadFile(c.path).value_or("");
    const shell::Outcome outcome = c.run();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, c.said);
    store::CloseAllTables();
    EXPECT_EQ(fs::ReadFile(c.path).value_or(""), damaged);
    ASSERT_TRUE(fs::WriteFile(c.path, before));
  }
}

}  // namespace
}  // namespace yj::ledgers
