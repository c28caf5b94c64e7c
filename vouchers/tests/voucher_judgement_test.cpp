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

}  // namespace
}  // namespace yj::vouchers
