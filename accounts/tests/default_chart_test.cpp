// The default chart built from cspz.ini.
#include "accounts/default_chart.h"

#include <gtest/gtest.h>

#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "testing/temp_program_folder.h"

namespace yj::accounts {
namespace {

// Fixture with a temporary program folder and one set of password material. The tests write
// cspz.ini, run the build, and read zzkm.edb and slkm.edb back under hsk with the same database
// password.
class DefaultChartTest : public ::testing::Test {
 protected:
  // Writes a [配置] section with CRLF line ends. 一级 holds the general entries and 明细 the detail
  // entries; entries end with '/' and fields are split by ','. ASSERT_TRUE inside a void helper
  // returns only from the helper, not from the test.
  void WriteIni(std::string_view general, std::string_view detail) {
    ASSERT_TRUE(fs::WriteFile(m_folder / "cspz.ini",
                              "[配置]\r\n一级=" + std::string(general) + "\r\n明细=" + std::string(detail) + "\r\n"));
  }
  // Returns one row per record, in the order GoFirst/GoNext visit them, with the requested fields'
  // text in the order they are listed.
  std::vector<std::vector<std::string>> Rows(std::string_view name, std::vector<std::string> fields) {
    std::vector<std::vector<std::string>> rows;
    store::Table table;
    EXPECT_TRUE(table.Open(m_folder / ("hsk\\" + std::string(name)), shell::DecipherPassword(Db())));
    for (bool more = table.GoFirst(); more; more = table.GoNext()) {
      std::vector<std::string> row;
      for (const auto& f : fields) row.push_back(table.Text(f));
      rows.push_back(row);
    }
    return rows;
  }
  // The build and the reads share this password entry, so the tables written are the ones that can
  // be opened here.
  shell::PasswordEntry Db() const { return m_material.DatabasePassword(); }

  yj::testing::TempProgramFolder m_folder;
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
};

// The general entry "A,真,a,anything,1,1" has six fields. Its fourth field shows in none of the
// checked columns, and its fifth and sixth become 编号 and 属性. Detail entries "B,b1,假" give slkm
// rows whose 科目编码 is empty.
TEST_F(DefaultChartTest, BuildsBothTablesInEntryOrder) {
  WriteIni("A,真,a,anything,1,1/B,假,b,,2,2/", "B,b1,假/B,b2,假/");
  ASSERT_TRUE(CreateDefaultAccountTables(Db()).ok);
  using RowList = std::vector<std::vector<std::string>>;
  EXPECT_EQ(Rows("zzkm.edb", {"总账科目", "方向", "快捷方式", "编号", "属性"}),
            (RowList{{"A", "真", "a", "1", "1"}, {"B", "假", "b", "2", "2"}}));
  EXPECT_EQ(Rows("slkm.edb", {"总账科目", "明细科目", "方向", "科目编码"}),
            (RowList{{"B", "b1", "假", ""}, {"B", "b2", "假", ""}}));
  // Running it again gives the same tables; an empty 明细 empties slkm.
  ASSERT_TRUE(CreateDefaultAccountTables(Db()).ok);
  // Two rows, not four: a rebuild replaces the table rather than adding to it.
  EXPECT_EQ(Rows("zzkm.edb", {"总账科目"}).size(), 2u);
  // A single entry with no trailing '/' is still read, and an empty 明细 leaves slkm with no rows.
  WriteIni("A,真,a,,1,1", "");
  ASSERT_TRUE(CreateDefaultAccountTables(Db()).ok);
  EXPECT_EQ(Rows("zzkm.edb", {"总账科目"}).size(), 1u);
  EXPECT_TRUE(Rows("slkm.edb", {"总账科目"}).empty());
}

TEST_F(DefaultChartTest, MissingSettingsGiveEmptyTablesAndShortEntriesArePassedOver) {
  // No cspz.ini has been written, yet the build reports ok and leaves zzkm empty.
  ASSERT_TRUE(CreateDefaultAccountTables(Db()).ok);
  EXPECT_TRUE(Rows("zzkm.edb", {"总账科目"}).empty());
  // "A,真,a,,1" has five fields and is dropped while the six-field B is kept. "A,x" has two fields
  // and is dropped while "B,y,假" is kept.
  EXPECT_EQ(ParseGeneralAccountEntries("A,真,a,,1/B,假,b,,2,3").size(), 1u);
  EXPECT_EQ(ParseDetailAccountEntries("A,x/B,y,假").size(), 1u);
}

// The tables built first (初始化 on an empty folder) and built again from
// other settings (演示数据 and 初始化 build them over the ones copied from
// ys), with the disk refusing one call at each of the calls and then
// working: said failed, both tables are as before at the next start and the
// disk is named; said done, as after.
TEST_F(DefaultChartTest, ABuildSaidFailedOnADiskRefusingOneCallLeavesBothTablesAsBefore) {
  // The routine reports the build's own ok and message, recover runs the interrupted-save recovery
  // over the shared data folders, and snapshot joins both tables' live records, or their open
  // error, so one comparison covers both tables.
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] {
    const shell::Outcome said = CreateDefaultAccountTables(Db());
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::SharedDataFolders()).ok); };
  check.snapshot = [this] {
    std::string all;
    for (const char* name : {"zzkm.edb", "slkm.edb"}) {
      store::Table t;
      all += std::string(name) + "\n" +
             (t.Open(m_folder / ("hsk\\" + std::string(name)), shell::DecipherPassword(Db()))
                  ? yj::testing::LiveRecords(t)
                  : "cannot open: " + t.LastError());
    }
    return all;
  };
  WriteIni("A,真,a,,1,1/B,假,b,,2,2/", "B,b1,假/B,b2,假/");
  {
    SCOPED_TRACE("built first");
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
  // A build that works leaves the first chart on disk, and the differing settings written next
  // make the second round rebuild over existing tables.
  ASSERT_TRUE(CreateDefaultAccountTables(Db()).ok);
  WriteIni("A,真,a,,1,1/C,假,c,,3,1/", "A,a1,真/");
  // Closes every open table so the second round does not start with one still held open.
  store::CloseAllTables();
  SCOPED_TRACE("built again");
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

// The names checked must all be in the shipped text. Every entry's direction must be DebitSide or
// CreditSide, and its name's byte length, not its character count, must fit AccountNameWidth.
TEST(ShippedChartTest, HoldsTheAccountsOtherModulesPostTo) {
  const auto accounts = ParseGeneralAccountEntries(DefaultGeneralAccountsText());
  for (std::string_view name : {"现金", "银行存款", "营业外收入", "管理费用", "应收账款", "应付账款", "其他应收款"}) {
    bool found = false;
    for (const auto& a : accounts) found = found || a.name == name;
    EXPECT_TRUE(found) << name;
  }
  for (const auto& a : accounts) {
    EXPECT_TRUE(a.direction == DebitSide || a.direction == CreditSide) << a.name;
    EXPECT_LE(a.name.size(), AccountNameWidth) << a.name;
  }
}

}  // namespace
}  // namespace yj::accounts
