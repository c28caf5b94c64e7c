// The account summary's 年末结转 opens the carry-forward window of the unit,
// for an operator who may change the opening balances it rewrites.
#include <gtest/gtest.h>

#include "ledgers/tests/ledger_fixture.h"
#include "ledgers/windows/account_summary_window.h"
#include "platform/store/table.h"
#include "platform/win/modal_seam.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/operator_groups.h"
#include "shell/session/permissions.h"
#include "testing/granted_session.h"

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
    // The operator table grants the session every right.
    context.session = yj::testing::GrantedSession(context.books.databasePassword);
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
  LedgerContext context = Context(shell::PermissionListsFromTexts("凭证汇总|科目设置", "1|0"));
  // The carry asks the operator table as it stands: 科目设置 taken from his
  // group there.
  std::vector<shell::PermissionRow> rows = shell::BuildPermissionGrid(shell::EditionCode);
  for (shell::PermissionRow& row : rows) row.granted = row.name == "凭证汇总";
  const shell::StoredPermissionTexts summaryOnly = shell::PermissionGridToLists(rows);
  store::Table table;
  ASSERT_TRUE(table.Open(shell::OperatorDbPath(), Password()));
  ASSERT_TRUE(table.ReplaceWhere([](const store::RecordView&) { return true; },
                                 [&](const store::RecordView&, store::RecordEdit& edit) {
                                   edit.Set("名称", summaryOnly.names);
                                   edit.Set("权限", summaryOnly.flags);
                                 }));
  ASSERT_TRUE(table.Close());
  AccountSummaryWindow w(std::move(context));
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
