// The sample-date shift after the pristine tree was copied into place.
#include "samplebooks/sample_dates.h"

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/save_recovery.h"

namespace yj::maintenance {
namespace {

using testing::SeededFolderTest;

class SampleDatesTest : public SeededFolderTest {
 protected:
  void SetUp() override {
    SeededFolderTest::SetUp();
    ASSERT_TRUE(fs::CopyFolderTree(Path("ys"), m_folder.Path()));
  }
  // Every record's 年, 月, 日 of a table, as "y-m-d".
  std::vector<std::string> Dates(std::string_view relative) {
    std::vector<std::string> dates;
    store::Table table = Open(relative);
    for (bool more = table.GoFirst(); more; more = table.GoNext()) {
      dates.push_back(table.Text("年") + "-" + table.Text("月") + "-" + table.Text("日"));
    }
    return dates;
  }
};

TEST_F(SampleDatesTest, MovesEveryTableIntoTheCurrentPeriod) {
  SetToday(2024, 2, 29);  // a leap day: last December has a 29th too
  // A second wage record keeps its sample period.
  {
    store::Table wages = Open("gzk\\gzjl.edb");
    ASSERT_TRUE(wages.AddRecord({"另一套", "2009", "1"}));
  }
  store::Table before = Open("hsk\\1001\\pz.edb");
  const std::int64_t lines = before.RecordCount();
  EXPECT_TRUE(before.Close());

  ASSERT_TRUE(ShiftSampleDates(Db()).ok);
  struct Case {
    std::string_view table;
    std::string date;
  };
  for (const Case& c : {Case{"hsk\\1001\\bb.edb", "2023-12-29"}, Case{"hsk\\1001\\mxbb.edb", "2023-12-29"},
                        Case{"hsk\\1001\\pz.edb", "2024-2-29"}, Case{"hsk\\1001\\zzk.edb", "2024-2-29"},
                        Case{"hsk\\1001\\管理费用fzpz.edb", "2024-2-29"}}) {
    const auto dates = Dates(c.table);
    ASSERT_FALSE(dates.empty()) << c.table;
    for (const auto& date : dates) EXPECT_EQ(date, c.date) << c.table;
  }
  // Numbers and amounts stay; only dates move.
  store::Table vouchers = Open("hsk\\1001\\pz.edb");
  EXPECT_EQ(vouchers.RecordCount(), lines);
  EXPECT_EQ(vouchers.Int("号"), 1);
  EXPECT_EQ(vouchers.Number("借方金额"), 5000);

  store::Table wages = Open("gzk\\gzjl.edb");
  EXPECT_EQ(wages.Text("年"), "2024");
  EXPECT_EQ(wages.Text("月"), "2");
  ASSERT_TRUE(wages.GoNext());
  EXPECT_EQ(wages.Text("年"), "2009");
}

TEST_F(SampleDatesTest, MissingTablesArePassedOver) {
  ASSERT_TRUE(fs::DeleteFile(Path("hsk\\1001\\zzk.edb")));
  ASSERT_TRUE(fs::DeleteFolder(Path("gzk")));
  EXPECT_TRUE(ShiftSampleDates(Db()).ok);
  EXPECT_EQ(Dates("hsk\\1001\\pz.edb").front(), "2024-3-15");
}

// The shift with the disk refusing each size read it makes in turn (the
// fstat of a table or of the change journal it has just made): a run said
// failed leaves no empty change.ecs behind, and the next start leaves none.
TEST_F(SampleDatesTest, ARefusedSizeReadLeavesNoEmptyChangeJournal) {
  using fs::detail::FileOp;
  const std::string journal = Path("change.ecs");
  const std::uint64_t before = fs::detail::FileOpsForTesting(FileOp::Size);
  ASSERT_TRUE(ShiftSampleDates(Db()).ok);
  store::CloseAllTables();
  const int calls = static_cast<int>(fs::detail::FileOpsForTesting(FileOp::Size) - before);
  int failed = 0;
  for (int call = 1; call <= calls; ++call) {
    SCOPED_TRACE(call);
    fs::detail::FailOnceForTesting(FileOp::Size, call);
    const shell::Outcome said = ShiftSampleDates(Db());
    fs::detail::FailOnceForTesting(FileOp::Size, 0);
    store::CloseAllTables();
    if (said.ok) continue;
    ++failed;
    const fs::Reading<std::int64_t> left = fs::FileSize(journal);
    EXPECT_FALSE(left.There() && left.Value() == 0) << said.message;
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    EXPECT_TRUE(fs::Exists(journal).NotThere()) << said.message;
  }
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace yj::maintenance
