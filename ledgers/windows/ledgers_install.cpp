// The ledger windows' openers. See ledgers_install.h.
#include "ledgers/windows/ledgers_install.h"

#include "ledgers/windows/account_summary_window.h"
#include "ledgers/windows/auxiliary_reports_window.h"
#include "ledgers/windows/cost_allocation_window.h"
#include "ledgers/ledger_context.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/windows/ledger_window.h"
#include "ledgers/windows/multi_column_window.h"
#include "shell/windows/launchers.h"
#include "vouchers/windows/apportionment.h"

namespace yj::ledgers {

// Sets the report templates up first, then one opener per accounting window; each opener builds a
// new LedgerContext from the AccountingContext it is handed when the window is opened, not when it
// is installed.
void InstallLedgers() {
  RegisterLedgerTemplates();
  using shell::AccountingContext;
  using enum shell::AccountingWindow;
  shell::SetAccountingWindowOpener(AccountSummary, [](AccountingContext& context, win::Hwnd owner) {
    OpenAccountSummaryWindow(owner, LedgerContextFromAccounting(context));
  });
  shell::SetAccountingWindowOpener(GeneralLedger, [](AccountingContext& context, win::Hwnd owner) {
    // 总分类账 and 三栏明细账 open the same LedgerWindow; only the LedgerKind passed tells them apart.
    OpenLedgerWindow(owner, LedgerContextFromAccounting(context), LedgerKind::General);
  });
  shell::SetAccountingWindowOpener(ThreeColumnLedger, [](AccountingContext& context, win::Hwnd owner) {
    OpenLedgerWindow(owner, LedgerContextFromAccounting(context), LedgerKind::ThreeColumn);
  });
  shell::SetAccountingWindowOpener(MultiColumnLedger, [](AccountingContext& context, win::Hwnd owner) {
    OpenMultiColumnLedgerWindow(owner, LedgerContextFromAccounting(context));
  });
  shell::SetAccountingWindowOpener(AuxiliaryReports, [](AccountingContext& context, win::Hwnd owner) {
    OpenAuxiliaryReportsWindow(owner, LedgerContextFromAccounting(context));
  });
  // The voucher window's 分摊.
  vouchers::SetApportionmentOpener(
      [](const vouchers::ApportionmentRequest& request, const AccountingContext& context, win::Hwnd owner) {
        ApportionmentLine line;
        line.account = request.selectedAccountName;
        line.debit = request.debitAmount;
        line.credit = request.creditAmount;
        line.year = request.postingYear;
        line.month = request.postingMonth;
        line.day = request.postingDay;
        line.voucherNumber = request.postingVoucherNo;
        line.rowNumber = request.postingRowNo;
        line.summary = request.postingSummary;
        line.side = request.accountSideText;
        // The window gets the context built from the accounting context at this call, like the
        // other openers.
        OpenCostAllocationWindow(owner, LedgerContextFromAccounting(context), line, request.scratchTablePath);
      });
}

}  // namespace yj::ledgers
