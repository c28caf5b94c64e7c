// The chart's and the opening balances' saves that write one table (科目设置
// 添加, 期初余额 保存 and 删除, 多栏 添加栏目, 往来单位 保存 and 删除), with
// the disk refusing one call at each of their calls, and stretches of 2, 8
// and every call to the end from a seeded sample of them (each start point
// with YANJI_DISK_FAILURE_FULL=1), and then working: said failed, every
// table of the unit is as before at the next start (no second 添加 then
// says 名称重复); said done, as after.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
#include "accounts/opening_balances.h"
#include "accounts/partners.h"
#include "accounts/tests/chart_fixture.h"
#include "platform/fs/fs.h"
#include "samplebooks/sample_books.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::accounts {
namespace {

const Period Opening{maintenance::SampleYear - 1, 12};
constexpr auto Carried = BalanceSource::CarriedForward;

struct Save {
  const char* id;                                                // the routine
  const char* name;                                              // what the window calls it
  std::function<void(const shell::AccountingContext&)> prepare;  // before the runs, on a sound disk
  std::function<shell::Outcome(const shell::AccountingContext&)> run;
};

void PrintTo(const Save& save, std::ostream* out) { *out << save.id; }

const Save Saves[] = {
    {"AddGeneralAccount",
     "科目设置 添加",
     {},
     [](const shell::AccountingContext& c) {
       return AddGeneralAccount(c, {"研发支出", "yfzc", "9999", "真", AccountKind::Plain});
     }},
    {"StoreFirstLevelFiguresNew",
     "期初余额 保存, a new row",
     {},
     [](const shell::AccountingContext& c) {
       return StoreFirstLevelFigures(c, Carried, Opening, "营业外支出", 10, 2.5, "真");
     }},
    {"StoreFirstLevelFiguresOver", "期初余额 保存 over a stored row",
     [](const shell::AccountingContext& c) {
       ASSERT_TRUE(StoreFirstLevelFigures(c, Carried, Opening, "营业外支出", 10, 2.5, "真"));
     },
     [](const shell::AccountingContext& c) {
       return StoreFirstLevelFigures(c, Carried, Opening, "营业外支出", 20, 0, "真");
     }},
    {"StoreDetailFigures",
     "期初余额 明细 保存",
     {},
     [](const shell::AccountingContext& c) {
       return StoreDetailFigures(c, Carried, Opening, "应收账款", "华东商贸公司", 30, 0, "真");
     }},
    {"ResetFirstLevelFigures", "期初余额 删除",
     [](const shell::AccountingContext& c) {
       ASSERT_TRUE(StoreFirstLevelFigures(c, Carried, Opening, "营业外支出", 10, 2.5, "真"));
     },
     [](const shell::AccountingContext& c) { return ResetFirstLevelFigures(c, Carried, Opening); }},
    {"LoadDetailSheet", "期初余额 明细 of an account without rows: its zero rows written",
     [](const shell::AccountingContext& c) {
       ASSERT_TRUE(AddThreeColumnDetail(c, "现金", "真", "备用金").ok);
       ASSERT_TRUE(AddThreeColumnDetail(c, "现金", "真", "零钱").ok);
     },
     [](const shell::AccountingContext& c) { return LoadDetailSheet(c, Carried, Opening, "现金", "真").outcome; }},
    {"AddColumn",
     "多栏 添加栏目",
     {},
     [](const shell::AccountingContext& c) { return AddColumn(c, "营业外支出", "真", "罚款", {}); }},
    {"SavePartner",
     "往来单位 保存",
     {},
     [](const shell::AccountingContext& c) {
       return SavePartner(c, {"应付账款", "G01", "华东商贸公司", "地址", "电话", "联系人", "", "", "", "", "", ""});
     }},
    {"DeletePartner",
     "往来单位 删除",
     {},
     [](const shell::AccountingContext& c) { return DeletePartner(c, "应收账款", "华东商贸公司"); }},
    {"DeletePartnerAccount",
     "往来单位 删除科目",
     {},
     [](const shell::AccountingContext& c) { return DeletePartnerAccount(c, "应收账款"); }},
};

class SingleTableDiskFailureTest : public testing::ChartTest, public ::testing::WithParamInterface<Save> {
 protected:
  // Every table of the unit with its live records.
  std::string UnitState() const {
    std::string all;
    for (const std::string& name : fs::ListFiles(m_context.books.folder, "*.edb").Names())
      all += name + "\n" + yj::testing::LiveRecords(shell::OpenBookTable(m_context.books, name).table());
    return all;
  }
};

TEST_P(SingleTableDiskFailureTest, ASaveSaidFailedOnADiskRefusingOneCallLeavesTheUnitAsBefore) {
  const Save& save = GetParam();
  if (save.prepare) save.prepare(m_context);
  store::CloseAllTables();
  yj::testing::DiskFailureCheck check;
  check.folder = m_context.books.folder;
  check.routine = [&] {
    const shell::Outcome said = save.run(m_context);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [this] { ASSERT_TRUE(shell::RecoverInterruptedSaves({m_context.books.folder}).ok); };
  check.snapshot = [this] { return UnitState(); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

INSTANTIATE_TEST_SUITE_P(Saves, SingleTableDiskFailureTest, ::testing::ValuesIn(Saves),
                         [](const ::testing::TestParamInfo<Save>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::accounts
