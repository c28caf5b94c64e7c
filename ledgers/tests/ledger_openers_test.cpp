// The ledger windows open from the main window's launcher as their
// accounting types, and the cost allocation from the voucher window's 分摊.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ledgers/account_summary_window.h"
#include "ledgers/auxiliary_reports_window.h"
#include "ledgers/cost_allocation_window.h"
#include "ledgers/ledger_openers.h"
#include "ledgers/ledger_window.h"
#include "ledgers/multi_column_window.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/win/modal_seam.h"
#include "shell/launchers.h"
#include "vouchers/apportionment.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;
using testing_support::Named;

// One unit holds a single 库存现金 voucher line, and a login context points at it, so each opener has
// books to load.
class LedgerOpenersTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    // The ledger openers are registered with the shell before any case asks for them.
    InstallLedgerOpeners();
    WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 100, 0, "真"}});
    login.unitFolder = unit;
    login.unitCode = "1001";
    login.organizationName = "砚霁公司";
    login.passwords = shell::BuildPasswordMaterial();
    login.accountTable = {{"库存现金", "真", "xj", "1"}};
  }
  shell::LoginContext login;
};

TEST_F(LedgerOpenersTest, EachAccountingTypeOpensItsWindow) {
  struct Case {
    int type;
    std::function<forms::Form*()> current;
    std::string caption;
  };
  // Types 3 and 5 both open LedgerWindow and are told apart only by caption. Each lambda returns
  // null when no such window is current.
  const Case cases[] = {
      {2, [] { auto* w = AccountSummaryWindow::Current(); return w ? &w->Form() : nullptr; }, "科目汇总表"},
      {3, [] { auto* w = LedgerWindow::Current(); return w ? &w->Form() : nullptr; }, "总分类账"},
      {5, [] { auto* w = LedgerWindow::Current(); return w ? &w->Form() : nullptr; }, "三栏明细账"},
      {6, [] { auto* w = MultiColumnLedgerWindow::Current(); return w ? &w->Form() : nullptr; }, "多栏帐薄打印"},
      {8, [] { auto* w = AuxiliaryReportsWindow::Current(); return w ? &w->Form() : nullptr; }, "辅助报表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_TRUE(shell::HasAccountingWindowOpener(c.type));
    win::ModalScript script;
    std::string caption;
    // While the opened window is up, the script records its caption and closes the form, which
    // lets OpenAccountingWindow return before the next case.
    script.Drive([&](win::Hwnd) {
      forms::Form* form = c.current();
      ASSERT_NE(form, nullptr);
      caption = form->Caption();
      form->Close();
    });
    shell::OpenAccountingWindow(login, c.type, {});
    EXPECT_EQ(caption, c.caption);
  }
}

TEST_F(LedgerOpenersTest, ApportionmentOpensTheCostAllocationWindow) {
  // The scratch table sits under ftk, named after the account, and its line fields are built from
  // one column name, 工资.
  fs::CreateFolder(m_program / "ftk");
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  Create(scratch, accounts::ApportionedLineFields({"工资"}));
  vouchers::ApportionmentRequest request;
  request.selectedAccountName = "管理费用";
  // The debit amount of 50 is expected to show in the window's 编辑框1 as "50".
  request.debitAmount = 50;
  request.postingRowNo = 2;
  request.accountSideText = "真";
  request.scratchTablePath = scratch;
  win::ModalScript script;
  std::string amount;
  script.Drive([&](win::Hwnd) {
    CostAllocationWindow* w = CostAllocationWindow::Current();
    ASSERT_NE(w, nullptr);
    amount = Named<forms::Edit>(*w, "编辑框1").Text();
    w->Form().Close();
  });
  EXPECT_TRUE(vouchers::OpenApportionment(request, shell::LoadAccountingContext(login, 1), {}));
  EXPECT_EQ(amount, "50");
}

}  // namespace
}  // namespace yj::ledgers
