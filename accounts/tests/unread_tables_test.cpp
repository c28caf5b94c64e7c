// A table of the unit that is there but does not open (a damaged file, or
// one written under another password) is never read as holding nothing: a
// check that needs its rows refuses, a sheet that shows them fails, and no
// table is changed. A table not made yet still holds nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "accounts/account_tables.h"
#include "accounts/chart_data.h"
#include "accounts/detail_accounts.h"
#include "accounts/opening_balances.h"
#include "accounts/tests/chart_fixture.h"
#include "accounts/year_end.h"
#include "platform/fs/fs.h"
#include "platform/store/read_faults.h"
#include "platform/store/table_files.h"

namespace yj::accounts {
namespace {

using testing::ChartTest;

// What a routine answered: whether it went ahead, and what it said.
struct Answer {
  bool ok = false;
  std::string message;
};

enum class Spoil { Damaged, OtherPassword };

class UnreadTableTest : public ChartTest {
 protected:
  void SpoilTable(std::string_view name, Spoil spoil) {
    const std::string path = m_context.books.TablePath(name);
    if (spoil == Spoil::Damaged) {
      ASSERT_TRUE(fs::WriteFile(path, std::string(600, '\x5A')));
      return;
    }
    // The same fields, under a password the books do not have.
    store::Table table;
    ASSERT_TRUE(table.Open(path, shell::DecipherPassword(m_context.books.databasePassword))) << table.LastError();
    std::vector<store::FieldSpec> fields;
    for (int i = 1; i <= table.FieldCount(); ++i)
      fields.push_back({table.FieldName(i), table.FieldTypeAt(i), table.FieldWidth(i)});
    EXPECT_TRUE(table.Close());
    store::DeleteTableFiles(path);
    ASSERT_TRUE(store::CreateTable(path, fields, "另一个口令"));
  }
  // Puts every file of the unit folder back as `files` had it.
  void Restore(const std::map<std::string, std::string>& files) {
    for (const std::string& name : fs::ListFiles(m_context.books.folder).Names()) {
      if (!files.count(name)) fs::DeleteFile(fs::JoinPath(m_context.books.folder, name));
    }
    for (const auto& [name, bytes] : files) ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_context.books.folder, name), bytes));
  }
};

TEST_F(UnreadTableTest, ChecksAndSheetsRefuseATableThatDoesNotOpen) {
  // A detail account no voucher and no balance uses: deletable while pz.edb
  // and mxbb.edb are read.
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "备用金").ok);
  const Period opening{maintenance::SampleYear - 1, 12};
  struct Case {
    const char* table;  // the table spoiled
    const char* what;
    std::function<Answer(const shell::AccountingContext&)> run;
  };
  const Case cases[] = {
      {"pz.edb", "a detail account vouchers may use is not deleted",
       [](const shell::AccountingContext& c) {
         const shell::Outcome o = DeleteThreeColumnDetail(c, "现金", "备用金");
         return Answer{o.ok, o.message};
       }},
      {"dlkm.edb", "no three-column detail beside columns that may be there",
       [](const shell::AccountingContext& c) {
         const shell::Outcome o = AddThreeColumnDetail(c, "管理费用", "真", "水电费");
         return Answer{o.ok, o.message};
       }},
      {"slkm.edb", "no column beside details that may be there",
       [](const shell::AccountingContext& c) {
         const shell::Outcome o = AddColumn(c, "银行存款", "真", "材料", {});
         return Answer{o.ok, o.message};
       }},
      {"slkm.edb", "the accounts with details are not listed as none",
       [](const shell::AccountingContext& c) {
         LeftOut leftOut;
         const DetailGenerals listed = ListDetailGenerals(c, leftOut);
         return Answer{listed.ok(), listed.error()};
       }},
      {"bb.edb", "the first-level sheet does not show every account without figures",
       [opening](const shell::AccountingContext& c) {
         const FirstLevelSheet sheet = LoadFirstLevelSheet(c, BalanceSource::CarriedForward, opening);
         return Answer{sheet.outcome.ok, sheet.outcome.message};
       }},
      {"zzkm.edb", "the carry does not leave out the accounts that take their side from the chart",
       [](const shell::AccountingContext& c) {
         const YearEndOutcome carry = RunYearEndCarryForward(c, maintenance::SampleYear, 12);
         return Answer{carry.status != YearEndOutcome::Status::Failed, carry.error};
       }},
      {"zzkm.edb", "the chart does not show as empty",
       [](const shell::AccountingContext& c) {
         LeftOut leftOut;
         const ChartRows rows = LoadChartRows(c, leftOut);
         return Answer{rows.ok(), rows.error()};
       }},
  };
  for (Spoil spoil : {Spoil::Damaged, Spoil::OtherPassword}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.table) + ": " + c.what + (spoil == Spoil::Damaged ? " (damaged)" : " (password)"));
      const auto kept = Snapshot();
      SpoilTable(c.table, spoil);
      const auto before = Snapshot();
      const Answer answer = c.run(m_context);
      EXPECT_FALSE(answer.ok);
      EXPECT_NE(answer.message.find(c.table), std::string::npos) << answer.message;
      EXPECT_EQ(Snapshot(), before);
      Restore(kept);
    }
  }
  // With every table back the same routines go ahead.
  EXPECT_TRUE(DeleteThreeColumnDetail(m_context, "现金", "备用金").ok);
  LeftOut leftOut;
  EXPECT_TRUE(ListDetailGenerals(m_context, leftOut).ok());
}

// A table that opens but whose rows fail to read is no table without the
// account: the delete checks refuse, name the table, and change nothing.
TEST_F(UnreadTableTest, DeleteChecksRefuseWhenTheRowsFailToRead) {
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "备用金").ok);
  for (const char* name : {"pz.edb", "mxbb.edb"}) {
    SCOPED_TRACE(name);
    const std::string path = m_context.books.TablePath(name);
    ASSERT_TRUE(fs::FileExists(path).There());
    const auto before = Snapshot();
    shell::Outcome deleted;
    {
      store::Table held;
      ASSERT_TRUE(held.Open(path, shell::DecipherPassword(m_context.books.databasePassword))) << held.LastError();
      store::FailReadsForTesting(path);
      deleted = DeleteThreeColumnDetail(m_context, "现金", "备用金");
      store::FailReadsForTesting("");
    }
    EXPECT_FALSE(deleted.ok);
    EXPECT_NE(deleted.message.find(name), std::string::npos) << deleted.message;
    EXPECT_NE(deleted.message.find("不能删除"), std::string::npos) << deleted.message;
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(DeleteThreeColumnDetail(m_context, "现金", "备用金").ok);
}

// Tables that open but whose rows fail to read: every reader says the
// table, and nothing is written as if it held no rows (the detail sheet
// would add zero lines beside the unread ones, a figure would be stored a
// second time).
TEST_F(UnreadTableTest, ReadsThatFailAfterTheOpenAreSaidAndWriteNothing) {
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "备用金").ok);
  const Period opening{maintenance::SampleYear - 1, 12};
  struct Case {
    const char* table;
    const char* what;
    std::function<Answer(const shell::AccountingContext&)> run;
  };
  const Case cases[] = {
      {"mxbb.edb", "the detail sheet",
       [opening](const shell::AccountingContext& c) {
         const DetailSheet sheet = LoadDetailSheet(c, BalanceSource::CarriedForward, opening, "现金", "借");
         return Answer{sheet.outcome.ok, sheet.outcome.message};
       }},
      {"mxbb.edb", "a detail figure",
       [opening](const shell::AccountingContext& c) {
         const shell::Outcome o =
             StoreDetailFigures(c, BalanceSource::CarriedForward, opening, "现金", "备用金", 0.1 + 0.2, 0.0, "借");
         return Answer{o.ok, o.message};
       }},
      {"bb.edb", "the first-level sheet",
       [opening](const shell::AccountingContext& c) {
         const FirstLevelSheet sheet = LoadFirstLevelSheet(c, BalanceSource::CarriedForward, opening);
         return Answer{sheet.outcome.ok, sheet.outcome.message};
       }},
      {"slkm.edb", "the details of the chart",
       [](const shell::AccountingContext& c) {
         const ChartDetails chart = LoadChartDetails(c);
         return Answer{chart.ok, chart.error};
       }},
      {"slkm.edb", "the accounts with details",
       [](const shell::AccountingContext& c) {
         LeftOut leftOut;
         const DetailGenerals listed = ListDetailGenerals(c, leftOut);
         return Answer{listed.ok(), listed.error()};
       }},
      {"zzkm.edb", "the chart",
       [](const shell::AccountingContext& c) {
         LeftOut leftOut;
         const ChartRows rows = LoadChartRows(c, leftOut);
         return Answer{rows.ok(), rows.error()};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + ": " + c.what);
    const std::string path = m_context.books.TablePath(c.table);
    ASSERT_TRUE(fs::FileExists(path).There());
    const auto before = Snapshot();
    Answer answer;
    {
      store::Table held;
      ASSERT_TRUE(held.Open(path, shell::DecipherPassword(m_context.books.databasePassword))) << held.LastError();
      store::FailReadsForTesting(path);
      answer = c.run(m_context);
      store::FailReadsForTesting("");
    }
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.message.find(c.table), std::string::npos) << answer.message;
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(UnreadTableTest, ATableNotMadeYetHoldsNothing) {
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "备用金").ok);
  for (const char* table : {"pz.edb", "mxbb.edb"}) store::DeleteTableFiles(m_context.books.TablePath(table));
  store::DeleteTableFiles(m_context.books.TablePath("dlkm.edb"));
  EXPECT_TRUE(AddColumn(m_context, "现金", "真", "零钱", {}).message.find("存在三栏") != std::string::npos);
  const ChartRows rows = LoadChartRows(m_context, m_leftOut);
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_FALSE(rows->empty());
  EXPECT_TRUE(LoadColumnNames(m_context, "管理费用", m_leftOut).ok());
  EXPECT_TRUE(LoadColumnNames(m_context, "管理费用", m_leftOut).value().empty());
  EXPECT_TRUE(DeleteThreeColumnDetail(m_context, "现金", "备用金").ok);
}

}  // namespace
}  // namespace yj::accounts
