// The readers of the chart, the wage sets and the opening
// balances over a table with one damaged record: each says how many records
// it left out, naming the table, in the words of the posting reader; those
// whose answer would be written refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/account_balances.h"
#include "accounts/chart_data.h"
#include "accounts/opening_balances.h"
#include "accounts/tests/chart_fixture.h"
#include "accounts/wage_set_accounts.h"
#include "accounts/year_end.h"
#include "payroll/payroll_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "samplebooks/sample_books.h"
#include "testing/damaged_records.h"

namespace yj::accounts {
namespace {

using testing::ChartTest;

class DamagedReaderTest : public ChartTest {
 protected:
  // A wage set table of the program with one set posting to 管理费用.
  std::string WriteWageSets() {
    EXPECT_TRUE(fs::CreateFolder(m_folder / "gzk"));
    const std::string path = ProgramWageSetPath();
    EXPECT_TRUE(
        store::CreateTable(path, payroll::WageSetFields(), shell::DecipherPassword(m_context.books.databasePassword)));
    shell::BookTable opened = shell::OpenBookTable(path, m_context.books.databasePassword);
    EXPECT_TRUE(opened) << opened.error();
    EXPECT_TRUE(opened->AddRecord({"套1", "", "", "", "", "管理费用", "工资"}));
    EXPECT_TRUE(opened->Close());
    return path;
  }
};

// What a list or a sheet says beside what it shows.
std::string Listed(const LeftOut& leftOut) { return DamagedRecordsText(leftOut, "未列出"); }
std::string Counted(const LeftOut& leftOut) { return DamagedRecordsText(leftOut, "未计入"); }

TEST_F(DamagedReaderTest, EachReaderSaysTheRecordsItLeftOut) {
  const Period opening{maintenance::SampleYear - 1, 12};
  const Period empty{2001, 1};  // no figures stored: a detail sheet would store zero rows
  const struct {
    const char* reader;
    std::function<std::string()> table;  // the path of the table damaged (record 1)
    std::function<std::string()> run;    // what the reader said
    const char* said;
  } cases[] = {
      {"the chart", [&] { return m_context.books.TablePath("zzkm.edb"); },
       [&] {
         LeftOut leftOut;
         EXPECT_TRUE(LoadChartRows(m_context, leftOut).ok());
         return Listed(leftOut);
       },
       "zzkm.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"an account's detail accounts", [&] { return m_context.books.TablePath("slkm.edb"); },
       [&] {
         LeftOut leftOut;
         EXPECT_TRUE(LoadThreeColumnDetails(m_context, "银行存款", leftOut).ok());
         return Listed(leftOut);
       },
       "slkm.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"an account's columns", [&] { return m_context.books.TablePath("dlkm.edb"); },
       [&] {
         LeftOut leftOut;
         EXPECT_TRUE(LoadColumnNames(m_context, "管理费用", leftOut).ok());
         return Listed(leftOut);
       },
       "dlkm.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"the chart's details for the reports", [&] { return m_context.books.TablePath("slkm.edb"); },
       [&] {
         const ChartDetails chart = LoadChartDetails(m_context);
         EXPECT_TRUE(chart.ok);
         return Counted(chart.leftOut);
       },
       "slkm.edb 有 1 行已损坏，未计入（请用数据修复）"},
      {"the accounts with details", [&] { return m_context.books.TablePath("slkm.edb"); },
       [&] {
         LeftOut leftOut;
         EXPECT_TRUE(ListDetailGenerals(m_context, leftOut).ok());
         return Listed(leftOut);
       },
       "slkm.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"the first-level sheet", [&] { return m_context.books.TablePath("bb.edb"); },
       [&] {
         const FirstLevelSheet sheet = LoadFirstLevelSheet(m_context, BalanceSource::CarriedForward, opening);
         EXPECT_TRUE(sheet.outcome.ok);
         return Counted(sheet.leftOut);
       },
       "bb.edb 有 1 行已损坏，未计入（请用数据修复）"},
      {"a detail sheet that would store zero rows", [&] { return m_context.books.TablePath("mxbb.edb"); },
       [&] {
         const DetailSheet sheet = LoadDetailSheet(m_context, BalanceSource::CarriedForward, empty, "银行存款", "真");
         EXPECT_FALSE(sheet.created);
         return sheet.outcome.message;
       },
       "mxbb.edb 有 1 行已损坏，不能建立明细余额（请用数据修复）"},
      {"the wage sets posting to an account", [&] { return WriteWageSets(); },
       [&] { return WageSetsPostingTo(ProgramWageSetPath(), m_context.books.databasePassword, "管理费用").error(); },
       "gzzt.edb 有 1 行已损坏，不能核对工资套科目（请用数据修复）"},
      {"the chart's sides of the year-end carry", [&] { return m_context.books.TablePath("zzkm.edb"); },
       [&] { return RunYearEndCarryForward(m_context, maintenance::SampleYear, 12).error; },
       "zzkm.edb 有 1 行已损坏，不能结转（请用数据修复）"},
  };
  const std::map<std::string, std::string> pristine = Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    const std::string path = c.table();
    store::CloseAllTables();
    const std::string before = fs::ReadFile(path).value_or("");
    yj::testing::DamageRecordOnDisk(path, 1, true);
    EXPECT_EQ(c.run(), c.said);
    store::CloseAllTables();
    ASSERT_TRUE(fs::WriteFile(path, before));
  }
  EXPECT_EQ(Snapshot(), pristine);
}

}  // namespace
}  // namespace yj::accounts
