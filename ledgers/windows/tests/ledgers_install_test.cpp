// The ledger windows open from the main window's launcher by their names,
// and the cost allocation from the voucher window's 分摊.
#include <string>

#include <gtest/gtest.h>

#include "ledgers/tests/ledger_fixture.h"
#include "ledgers/windows/account_summary_window.h"
#include "ledgers/windows/auxiliary_reports_window.h"
#include "ledgers/windows/cost_allocation_window.h"
#include "ledgers/windows/ledger_window.h"
#include "ledgers/windows/ledgers_install.h"
#include "ledgers/windows/multi_column_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/win/modal_seam.h"
#include "shell/windows/launchers.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "vouchers/windows/apportionment.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;
using yj::testing::Named;

// Each test starts with the ledger windows installed, one voucher row written and a login granted,
// so the shell openers used below have a session to work in.
class LedgersInstallTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    InstallLedgers();
    WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 100, 0, "真"}});
    login.unitFolder = unit;
    login.unitCode = "1001";
    login.organizationName = "砚霁公司";
    login.passwords = shell::BuildPasswordMaterial();
    // The account table's single row uses 库存现金, the same account name as the voucher row written
    // above.
    login.accountTable = {{"库存现金", "真", "xj", "1"}};
    login.permissions = shell::DefaultGroupPermissions();
    yj::testing::GrantLogin(login);
  }
  // Kept as a member because the tests pass this same login to the shell openers and to
  // LoadAccountingContext.
  shell::LoginContext login;
};

// The form of the newest window of kind W still open, if any.
template <class W>
forms::Form* CurrentForm() {
  // Current() returns null when no window of that kind is open, and the helper passes that null
  // on.
  W* window = W::Current();
  return window ? &window->Form() : nullptr;
}

TEST_F(LedgersInstallTest, EachLedgerWindowOpensByItsName) {
  using enum shell::AccountingWindow;
  // Each case holds a plain function pointer to find its form, because the window class differs
  // from case to case while the check stays the same.
  struct Case {
    shell::AccountingWindow window;
    forms::Form* (*current)();
    std::string caption;
  };
  const Case cases[] = {
      {AccountSummary, CurrentForm<AccountSummaryWindow>, "科目汇总表"},
      {GeneralLedger, CurrentForm<LedgerWindow>, "总分类账"},
      {ThreeColumnLedger, CurrentForm<LedgerWindow>, "三栏明细账"},
      {MultiColumnLedger, CurrentForm<MultiColumnLedgerWindow>, "多栏帐薄打印"},
      {AuxiliaryReports, CurrentForm<AuxiliaryReportsWindow>, "辅助报表"},
  };
  for (const Case& c : cases) {
    // Tagging failures with the window's enum value shows which of the five cases failed.
    SCOPED_TRACE(static_cast<int>(c.window));
    EXPECT_TRUE(shell::HasAccountingWindowOpener(c.window));
    // The launcher's notice names the window as the window names itself.
    EXPECT_EQ(shell::AccountingWindowCaption(c.window), c.caption);
    win::ModalScript script;
    std::string caption;
    // ASSERT_NE only leaves this callback, so a missing form leaves caption empty and fails the
    // comparison after the open call.
    script.Drive([&](win::Hwnd) {
      forms::Form* form = c.current();
      ASSERT_NE(form, nullptr);
      caption = form->Caption();
      form->Close();
    });
    shell::OpenAccountingWindow(login, c.window, {});
    EXPECT_EQ(caption, c.caption);
  }
}

TEST_F(LedgersInstallTest, ApportionmentOpensTheCostAllocationWindow) {
  fs::CreateFolder(m_program / "ftk");
  // The scratch table's file name begins with 管理费用, the same name given as selectedAccountName
  // below.
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  Create(scratch, accounts::ApportionedLineFields({"工资"}));
  vouchers::ApportionmentRequest request;
  request.selectedAccountName = "管理费用";
  request.debitAmount = 50;
  request.postingRowNo = 2;
  request.accountSideText = "真";
  request.scratchTablePath = scratch;
  win::ModalScript script;
  std::string amount;
  script.Drive([&](win::Hwnd) {
    CostAllocationWindow* w = CostAllocationWindow::Current();
    ASSERT_NE(w, nullptr);
    // The debit amount of 50 set on the request is expected to appear as the text "50" in this
    // edit box.
    amount = Named<forms::Edit>(*w, "编辑框1").Text();
    w->Form().Close();
  });
  EXPECT_TRUE(vouchers::OpenApportionment(request, shell::LoadAccountingContext(login), {}));
  EXPECT_EQ(amount, "50");
}

}  // namespace
}  // namespace yj::ledgers
