// The readers of the chart, the wage sets and the opening
// balances over a table with one damaged record: each says how many records
// it left out, naming the table, in the words of the posting reader; those
// whose answer would be written refuse, and so does every write that stands
// on a search whose "none" passed over the damaged record.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/account_balances.h"
#include "accounts/chart_data.h"
#include "accounts/column_structure.h"
#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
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

// Each write below stands on a search that found nothing among the records
// it could read: with one damaged record in the table searched, the damaged
// one may be what it sought (the name taken, the line that uses the account,
// the row to update), so the write is refused with the table named, and no
// file of the unit changes.
TEST_F(DamagedReaderTest, EachWriteThatMayHangOnADamagedRecordRefuses) {
  const Period opening{maintenance::SampleYear - 1, 12};
  const Period handKept{maintenance::SampleYear, maintenance::SampleMonth};
  const auto table = [&](const char* name) { return m_context.books.TablePath(name); };
  // The number of the zzkm.edb record of `account`.
  const auto recordOf = [&](std::string_view account) {
    shell::BookTable opened = shell::OpenBookTable(m_context.books, GeneralAccountTableName);
    EXPECT_TRUE(opened) << opened.error();
    const int name = opened->FieldPosition("总账科目");
    return static_cast<int>(
        opened->FindFirst([&](const store::RecordView& r) { return r.Text(name) == account; }).record);
  };
  std::string asked;
  const AskQuestion ask = [&](const std::string& question) {
    asked += question;
    return true;
  };
  std::vector<std::string> columns = ReadStructureColumns(m_context, "管理费用").value();
  std::vector<std::string> withoutDepreciation = columns, withWelfare = columns;
  std::erase(withoutDepreciation, "折旧费");
  withWelfare.push_back("福利费");
  // An account of one detail account, nowhere in the vouchers or balances.
  ASSERT_TRUE(AddGeneralAccount(m_context, {"研发支出", "yfzc", "9999", "真", AccountKind::Plain}).ok);
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "研发支出", "真", "人员").ok);
  const struct {
    const char* write;
    std::string table;  // the table damaged
    int record;         // the record damaged
    std::function<shell::Outcome()> run;
    const char* said;
  } cases[] = {
      {"adding a general account: its name", table("zzkm.edb"), 1,
       [&] {
         return AddGeneralAccount(m_context, {"在建工程", "zjgc", "1604", "真", AccountKind::Plain});
       },
       "zzkm.edb 有 1 行已损坏，不能添加（请用数据修复）"},
      {"modifying a general account: its own record", table("zzkm.edb"), recordOf("现金"),
       [&] {
         return ModifyGeneralAccount(m_context, "现金", {"现金", "xj", "1001", "真", AccountKind::Plain});
       },
       "zzkm.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"renaming a general account: its new name", table("zzkm.edb"), 1,
       [&] {
         return ModifyGeneralAccount(m_context, "营业外支出",
                                     {"营业外费用", "yywfy", "6711", "真", AccountKind::Plain});
       },
       "zzkm.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"modifying a general account: its number", table("zzkm.edb"), 1,
       [&] {
         return ModifyGeneralAccount(m_context, "营业外支出", {"营业外支出", "yyzc", "6711", "真", AccountKind::Plain});
       },
       "zzkm.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"renaming a general account: the tables it follows into", table("dlkm.edb"), 1,
       [&] {
         return ModifyGeneralAccount(m_context, "银行存款", {"银行", "yh", "1002", "真", AccountKind::ThreeColumn});
       },
       "dlkm.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"deleting a general account: its voucher lines", table("pz.edb"), 1,
       [&] { return DeleteGeneralAccount(m_context, "营业外支出"); }, "pz.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"deleting a general account: its balances", table("bb.edb"), 1,
       [&] { return DeleteGeneralAccount(m_context, "营业外支出"); }, "bb.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"deleting a general account: its detail balances", table("mxbb.edb"), 1,
       [&] { return DeleteGeneralAccount(m_context, "营业外支出"); },
       "mxbb.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"adding a detail account: its name", table("slkm.edb"), 1,
       [&] { return AddThreeColumnDetail(m_context, "研发支出", "真", "设计"); },
       "slkm.edb 有 1 行已损坏，不能添加（请用数据修复）"},
      {"adding a detail account: the account's columns", table("dlkm.edb"), 1,
       [&] { return AddThreeColumnDetail(m_context, "研发支出", "真", "设计"); },
       "dlkm.edb 有 1 行已损坏，不能添加（请用数据修复）"},
      // (The damaged record may be a partner account, whose details the
      // chart does not add: asked before the account's kind is.)
      {"adding a detail account: the partner accounts and the account's kind", table("zzkm.edb"), recordOf("研发支出"),
       [&] { return AddThreeColumnDetail(m_context, "研发支出", "真", "设计"); },
       "zzkm.edb 有 1 行已损坏，不能添加（请用数据修复）"},
      {"adding a column: the account's detail accounts", table("slkm.edb"), 1,
       [&] { return AddColumn(m_context, "营业外支出", "真", "罚款", {}); },
       "slkm.edb 有 1 行已损坏，不能添加（请用数据修复）"},
      {"renaming a detail account: its new name", table("slkm.edb"), 1,
       [&] { return RenameThreeColumnDetail(m_context, "研发支出", "真", "人员", "设计"); },
       "slkm.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"renaming a detail account: the balances it follows into", table("mxbb.edb"), 1,
       [&] { return RenameThreeColumnDetail(m_context, "研发支出", "真", "人员", "设计"); },
       "mxbb.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"deleting a detail account: its voucher lines", table("pz.edb"), 1,
       [&] { return DeleteThreeColumnDetail(m_context, "研发支出", "人员"); },
       "pz.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"deleting a detail account: its balances", table("mxbb.edb"), 1,
       [&] { return DeleteThreeColumnDetail(m_context, "研发支出", "人员"); },
       "mxbb.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"deleting an account's last detail account: its kind", table("slkm.edb"), 1,
       [&] { return DeleteThreeColumnDetail(m_context, "研发支出", "人员"); },
       "slkm.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"a structure dropping a column: the amounts of its lines", table("管理费用fzpz.edb"), 1,
       [&] { return SaveMultiColumnStructure(m_context, "管理费用", withoutDepreciation, "真", ask); },
       "管理费用fzpz.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"a structure with a new column: the schemes it drops", table("fpfa.edb"), 1,
       [&] { return SaveMultiColumnStructure(m_context, "管理费用", withWelfare, "真", ask); },
       "fpfa.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"storing a carried-forward balance", table("bb.edb"), 1,
       [&] {
         return StoreFirstLevelFigures(m_context, BalanceSource::CarriedForward, opening, "营业外支出", 10, 0, "真");
       },
       "bb.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"storing a hand-kept balance", table("pz.edb"), 1,
       [&] {
         return StoreDetailFigures(m_context, BalanceSource::HandKept, handKept, "研发支出", "人员", 10, 0, "真");
       },
       "pz.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"clearing the carried-forward balances", table("bb.edb"), 1,
       [&] { return ResetFirstLevelFigures(m_context, BalanceSource::CarriedForward, opening); },
       "bb.edb 有 1 行已损坏，不能删除（请用数据修复）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    store::CloseAllTables();
    const std::string before = fs::ReadFile(c.table).value_or("");
    yj::testing::DamageRecordOnDisk(c.table, c.record, true);
    const std::map<std::string, std::string> damaged = Snapshot();
    asked.clear();
    const shell::Outcome outcome = c.run();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, c.said);
    EXPECT_EQ(asked, "");  // refused before any question
    store::CloseAllTables();
    EXPECT_EQ(Snapshot(), damaged);
    ASSERT_TRUE(fs::WriteFile(c.table, before));
  }
}

// The chart table as a unit starts with it, created and filled in one
// commit (its older header slot counts no records), with its header slot in
// force and its first record damaged: nothing left tells how many records
// were committed. The chart is refused with the table and the way back
// named, never shown as empty, and an addition never writes over the
// accounts still on disk.
TEST_F(DamagedReaderTest, AChartWhoseRecordCountCannotBeToldIsRefusedNeverReadAsEmpty) {
  const std::string chart = m_context.books.TablePath("zzkm.edb");
  store::CloseAllTables();
  yj::testing::DamageNewerHeaderSlot(chart);
  yj::testing::DamageRecordOnDisk(chart, 1, true);
  const std::map<std::string, std::string> damaged = Snapshot();
  const auto namesTheTableAndTheBackup = [](const std::string& said) {
    return said.find("zzkm.edb") != std::string::npos && said.find("备份") != std::string::npos;
  };
  LeftOut leftOut;
  const ChartRows rows = LoadChartRows(m_context, leftOut);
  EXPECT_FALSE(rows.ok()) << rows.value().size() << " rows";
  EXPECT_TRUE(namesTheTableAndTheBackup(rows.error())) << rows.error();
  const shell::Outcome added = AddGeneralAccount(m_context, {"在建工程", "zjgc", "1604", "真", AccountKind::Plain});
  EXPECT_FALSE(added.ok);
  EXPECT_TRUE(namesTheTableAndTheBackup(added.message)) << added.message;
  store::CloseAllTables();
  EXPECT_EQ(Snapshot(), damaged);
}

}  // namespace
}  // namespace yj::accounts
