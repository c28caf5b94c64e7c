// The account summary's 年末结转 opens the carry-forward window of the unit.
#include <gtest/gtest.h>

#include "ledgers/account_summary_window.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/win/modal_seam.h"

namespace yj::ledgers {
namespace {

class YearEndButtonTest : public ::testing::Test, protected testing_support::LedgerFixture {};

TEST_F(YearEndButtonTest, YearEndOpensTheCarryForwardWindowModally) {
  WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 100, 0, "真"}});
  // The window is given the fixture's unit folder and password, so it opens the vouchers written
  // above.
  LedgerContext context;
  context.books.folder = unit;
  context.books.databasePassword = password;
  AccountSummaryWindow w(context);
  ASSERT_TRUE(w.Usable());
  // The script answers modal questions with queued replies and records each question asked. Here
  // it replies 0 to the carry-forward window.
  win::ModalScript script;
  script.Reply(0);  // the window closes
  w.YearEndClicked();
  // Exactly one modal question is expected, and it is the carry-forward form, titled 年末余额结转.
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::ModalForm);
  EXPECT_EQ(script.Asked()[0].question.title, "年末余额结转");
}

}  // namespace
}  // namespace yj::ledgers
