// The judgement of pz.edb that the routes putting records in place ask
// (导入, 恢复, 清理库恢复): a table the disk would not read through is said
// as the disk's refusal, which a later try may get past, never as damage.
#include <gtest/gtest.h>

#include "platform/store/read_faults.h"
#include "shell/books/record_judgement.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_judgement.h"

namespace yj::vouchers {
namespace {

class VoucherJudgementTest : public VoucherFixture {
 protected:
  shell::UnitBooks Books() const { return {m_unit, m_material.DatabasePassword(), "", ""}; }
};

TEST_F(VoucherJudgementTest, AScanTheDiskRefusedIsSaidAsTheDisksRefusalNeverAsDamage) {
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0), Line(2024, 3, 1, 2, "银行存款", 0, 1)});
  const std::string shown = "表文件 hsk/1001/pz.edb";
  ASSERT_EQ(JudgeVoucherTable(Books(), shown), "");
  std::string said;
  {
    // Opened before: the judgement's own open finds the table, and its
    // scan meets the refused reads.
    store::Table held;
    ASSERT_TRUE(held.Open(VoucherPath(), Password())) << held.LastError();
    store::FailReadsForTesting(VoucherPath());
    said = JudgeVoucherTable(Books(), shown);
    store::FailReadsForTesting("");
  }
  EXPECT_TRUE(shell::ReadWasRefused(said, shown)) << said;
  EXPECT_EQ(said.find("已损坏"), std::string::npos) << said;
  EXPECT_NE(said.find("磁盘读写错误"), std::string::npos) << said;
  store::CloseAllTables();
  EXPECT_EQ(JudgeVoucherTable(Books(), shown), "");
}

// The chart each line is judged against is read too: a chart the disk would
// not read judged no line, and 清理库恢复 and 导入 take the answer as a read
// to try again, naming the chart's file, never as pz.edb's records refused.
// A chart that reads and lacks the account refuses the record.
TEST_F(VoucherJudgementTest, AChartTheDiskWouldNotReadIsSaidAsARefusedReadNamingTheChart) {
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0), Line(2024, 3, 1, 2, "银行存款", 0, 1)});
  const std::string shown = "表文件 hsk/1001/pz.edb";
  const std::string chart = m_unit + "\\zzkm.edb";
  std::string said;
  {
    store::Table held;
    ASSERT_TRUE(held.Open(chart, Password())) << held.LastError();
    store::FailReadsForTesting(chart);
    said = JudgeVoucherTable(Books(), shown);
    store::FailReadsForTesting("");
  }
  store::CloseAllTables();
  EXPECT_TRUE(shell::ReadWasRefused(said, shown)) << said;
  EXPECT_NE(said.find("zzkm.edb"), std::string::npos) << said;
  EXPECT_NE(said.find("磁盘读写错误"), std::string::npos) << said;
  EXPECT_EQ(said.find("科目表中没有"), std::string::npos) << said;

  AddLines({Line(2024, 3, 2, 1, "无此科目", 1, 0), Line(2024, 3, 2, 2, "现金", 0, 1)});
  said = JudgeVoucherTable(Books(), shown);
  EXPECT_FALSE(shell::ReadWasRefused(said, shown)) << said;
  EXPECT_NE(said.find("科目表中没有总账科目“无此科目”"), std::string::npos) << said;
}

}  // namespace
}  // namespace yj::vouchers
