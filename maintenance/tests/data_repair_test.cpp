// The data repair: flags, headers and grids of the goods records, the
// customer indexes, the list and the log.
#include "maintenance/data_repair.h"

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "samplebooks/sibling_samples.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "testing/damaged_records.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::maintenance {
namespace {

TEST(RepairRoutines, FlagsAndGrids) {
  struct FlagCase {
    const char* in;
    const char* out;
    int errors;
  };
  const FlagCase flagCases[] = {
      {"", "0|0|0|0|0|0|0|0", 5},
      {"0|1|1|1|1|0|0|0", "0|0|0|0|1|0|0|0", 0},
      {"1|1|1|0|0|0|5|0", "1|1|1|0|0|0|0|0", 1},
      {" 1 | 2|0|0|0|0|0|0|0|0", "1|2|0|0|0|0|0|0", 0},
  };
  for (const auto& c : flagCases) {
    const FlagRepair r = RepairExtensionFlags(c.in, "SP9", "货");
    EXPECT_EQ(r.flags, c.out) << c.in;
    int lines = 0;
    for (std::size_t at = r.errors.find("扩展方式错误"); at != std::string::npos; at = r.errors.find("扩展方式错误", at + 1))
      ++lines;
    EXPECT_EQ(lines, c.errors) << c.in;
  }
  EXPECT_NE(RepairExtensionFlags("9", "SP9", "货").errors.find("商品编号：SP9    商品名称：货"), std::string::npos);

  EXPECT_EQ(RepairQuantityGrid("1!2!9&3!4!0&0!0!0", 2, 2), "1!2!3&3!4!7&4!6!10");
  EXPECT_EQ(RepairQuantityGrid("0.1!0.2", 1, 2), "0.1!0.2!0.3&0.1!0.2!0.3");
  EXPECT_EQ(RepairQuantityGrid("x!1!5!5&2", 1, 1), "0!0&0!0");
  EXPECT_EQ(PadGrid("1!2", 1, 2), "1!2! &!! ");
  EXPECT_EQ(PadGrid("1!2!3!4&5!6!7!8&9", 0, 1), "1!2!3!4&5!6!7!8&9! ");  // never cut
}

class DataRepairTest : public testing::SeededFolderTest {
 protected:
  void SetUp() override {
    SeededFolderTest::SetUp();
    ASSERT_TRUE(fs::CopyFolderTree(Path("ys"), m_folder.Path()));
  }
  // Goods the repair mends: a grid with wrong totals, a wrong flag, a
  // header that does not parse.
  void SpoilGoods() {
    {
      store::Table goods = Open("spk\\spkc.edb");
      ASSERT_TRUE(goods.GoTo(2));
      ASSERT_TRUE(goods.Write("K1数量", "1!2!9&3!4!0&0!0!0"));  // wrong totals, one column short
      ASSERT_TRUE(goods.Write("扩展方式", "1|1|1|0|0|0|7|0"));
      ASSERT_TRUE(goods.GoTo(3));
      ASSERT_TRUE(goods.Write("表头", "没有分隔"));
      ASSERT_TRUE(goods.Write("扩展方式", "1|0|0|0|0|0|0|0"));
    }
    store::CloseAllTables();
  }
};

TEST_F(DataRepairTest, GoodsAreMendedListedAndLoggedAndIndexesRebuilt) {
  SpoilGoods();
  ASSERT_TRUE(fs::DeleteFile(Path("khk\\dwmc.enx")));
  const RepairRun run = RunDataRepair(Db());
  ASSERT_TRUE(run.outcome.ok) << run.outcome.message;
  EXPECT_NE(run.errors.find("扩展方式错误    商品编号：SP002"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("表头错误    商品编号：SP003"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("SP001"), std::string::npos);

  store::Table goods = Open("spk\\spkc.edb");
  ASSERT_TRUE(goods.GoTo(2));
  EXPECT_EQ(goods.Text("扩展方式"), "1|1|1|0|0|0|0|0");
  EXPECT_EQ(goods.Text("K1数量"), "1!2!9!12&3!4!0!7&4!6!9!19");
  EXPECT_EQ(goods.Text("合计数量"), "2!4!12!18&7!9!6!22&9!13!18!40");
  EXPECT_EQ(goods.Text("合计金额"), "120!240!390!750&480!600!780!1860&600!840!1170!2610");
  ASSERT_TRUE(goods.GoTo(3));
  EXPECT_EQ(goods.Text("表头"), "");
  EXPECT_EQ(goods.Text("扩展方式"), "0|0|0|0|0|0|0|0");
  EXPECT_TRUE(goods.Close());
  EXPECT_TRUE(fs::FileExists(Path("khk\\dwmc.enx")).There());
  EXPECT_TRUE(fs::FileExists(Path("lsk\\spkc.edb")).There());
  EXPECT_TRUE(fs::FileExists(Path("lsk\\khsz.edb")).There());
  const auto log = fs::ReadFile(RepairLogPath());
  ASSERT_TRUE(log);
  EXPECT_NE(log->find(run.errors), std::string::npos);

  // A second run finds nothing more and leaves the log alone.
  const RepairRun again = RunDataRepair(Db());
  EXPECT_EQ(again.errors, "没有错误");
  EXPECT_EQ(fs::ReadFile(RepairLogPath()), log);
}

// Totals beyond the amount range are never written: the record's stock
// grids stay as they were, the record is listed with the figure's field,
// and its flags are mended all the same.
TEST_F(DataRepairTest, AStockTotalBeyondTheAmountRangeLeavesTheGridsAndIsListed) {
  struct Case {
    const char* what;
    const char* k1;  // K1金额
    const char* k2;  // K2金额
    const char* field;
  };
  const Case cases[] = {
      {"a warehouse's row total", "999999999999.99!0.01", "0", "K1金额"},
      {"the sum over the warehouses", "600000000000", "600000000000", "合计金额"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      store::Table goods = Open("spk\\spkc.edb");
      ASSERT_TRUE(goods.GoTo(2));
      ASSERT_TRUE(goods.Write("K1金额", c.k1));
      ASSERT_TRUE(goods.Write("K2金额", c.k2));
      ASSERT_TRUE(goods.Write("K1数量", "1!2!9&3!4!0&0!0!0"));
      ASSERT_TRUE(goods.Write("扩展方式", "1|1|0|0|0|0|7|0"));
    }
    store::CloseAllTables();
    std::vector<std::string> before;
    {
      store::Table goods = Open("spk\\spkc.edb");
      ASSERT_TRUE(goods.GoTo(2));
      for (const char* f : {"K1数量", "K1金额", "K2金额", "合计数量", "合计金额"}) before.push_back(goods.Text(f));
    }
    store::CloseAllTables();
    const RepairRun run = RunDataRepair(Db());
    EXPECT_NE(run.errors.find(std::string(c.field) +
                              "：金额超出范围（绝对值最大 999,999,999,999.99）    商品编号：SP002" + "    商品名称："),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("修复结果：库存数量和金额没有修复，保持原样"), std::string::npos);
    store::Table goods = Open("spk\\spkc.edb");
    ASSERT_TRUE(goods.GoTo(2));
    std::vector<std::string> after;
    for (const char* f : {"K1数量", "K1金额", "K2金额", "合计数量", "合计金额"}) after.push_back(goods.Text(f));
    EXPECT_EQ(after, before);
    EXPECT_EQ(goods.Text("扩展方式"), "1|1|0|0|0|0|0|0");
    EXPECT_TRUE(goods.Close());
  }
}

// A damaged warehouse record cannot be read, and totals made without that
// warehouse would be written wrong: the goods are not touched, and the
// repair says why.
TEST_F(DataRepairTest, ADamagedWarehouseStopsTheGoodsRepair) {
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path("spk\\cksz.edb"), 1, true);
  const std::string goods = fs::ReadFile(Path("spk\\spkc.edb")).value_or("");
  const RepairRun run = RunDataRepair(Db());
  EXPECT_FALSE(run.outcome.ok);
  EXPECT_EQ(run.outcome.message, "商品修复没有进行：cksz.edb 有 1 行已损坏，不能合计库存（请用数据修复）");
  store::CloseAllTables();
  EXPECT_EQ(fs::ReadFile(Path("spk\\spkc.edb")).value_or(""), goods);
}

// The disk refusing one call at each call of the repair, then working: a
// repair said failed leaves the goods and the customers as before at the
// next start, the disk named; one said done leaves them as after.
TEST_F(DataRepairTest, ARepairSaidFailedOnADiskRefusingOneCallLeavesTheTablesAsBefore) {
  SpoilGoods();
  const auto tables = [this] {
    std::string all;
    for (const char* table : {"spk\\spkc.edb", "khk\\khsz.edb"}) {
      shell::BookTable opened = shell::OpenBookTable(Path(table), Db());
      all += std::string(table) + "\n" +
             (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
    }
    return all;
  };
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] {
    const RepairRun run = RunDataRepair(Db());
    return yj::testing::RoutineEnd{run.outcome.ok, run.outcome.message};
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = tables;
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

// Killed at every file change and at random moments, a repair leaves, once
// the program starts again, the goods and the customers as before it or as
// after it, each table whole.
TEST_F(DataRepairTest, EveryKillOfARepairLeavesTheGoodsAndCustomersBeforeOrAfter) {
  SpoilGoods();
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return RunDataRepair(Db()).outcome.ok; };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = [this] {
    std::string all;
    for (const char* table : {"spk\\spkc.edb", "khk\\khsz.edb"}) {
      shell::BookTable opened = shell::OpenBookTable(Path(table), Db());
      all += std::string(table) + "\n" +
             (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
    }
    return all;
  };
  check.randomKills = 10;
  check.rollBackLevels = 0;  // the repair keeps no journal of its own: each table's commit stands alone
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

}  // namespace
}  // namespace yj::maintenance
