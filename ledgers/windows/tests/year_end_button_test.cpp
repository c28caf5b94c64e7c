// The account summary's 年末结转 opens the carry-forward window of the unit,
// for an operator who may change the opening balances it rewrites.
#include <gtest/gtest.h>

#include "ledgers/windows/account_summary_window.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/win/modal_seam.h"
#include "shell/session/guarded_routines.h"

namespace yj::ledgers {
namespace {

class YearEndButtonTest : public ::testing::Test, protected testing_support::LedgerFixture {
 protected:
  LedgerContext Context(shell::PermissionLists permissions) {
    WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 100, 0, "真"}});
    LedgerContext context;
    context.books.folder = unit;
    context.books.databasePassword = password;
    context.permissions = std::move(permissions);
    return context;
  }
};

TEST_F(YearEndButtonTest, YearEndOpensTheCarryForwardWindowModally) {
  AccountSummaryWindow w(Context(shell::DefaultGroupPermissions()));
  ASSERT_TRUE(w.Usable());
  win::ModalScript script;
  script.Reply(0);  // the window closes
  w.YearEndClicked();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::ModalForm);
  EXPECT_EQ(script.Asked()[0].question.title, "年末余额结转");
}

TEST_F(YearEndButtonTest, AnOperatorRefusedTheOpeningBalancesIsRefusedTheCarry) {
  // 凭证汇总 granted, 科目设置 (chart and opening balances) refused.
  AccountSummaryWindow w(Context(shell::PermissionListsFromTexts("凭证汇总|科目设置", "1|0")));
  ASSERT_TRUE(w.Usable());
  win::ModalScript script;
  script.Reply(0);
  w.YearEndClicked();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::SkinMessageBox);
  EXPECT_EQ(script.Asked()[0].question.text, "你没有操作权限");
  EXPECT_EQ(script.Asked()[0].question.owner, w.Handle());
}

}  // namespace
}  // namespace yj::ledgers
