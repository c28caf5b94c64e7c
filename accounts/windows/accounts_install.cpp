// The accounts module's openers. See accounts_install.h.
#include "accounts/windows/accounts_install.h"

#include "accounts/windows/chart_window.h"
#include "accounts/windows/opening_balance_window.h"
#include "shell/windows/launchers.h"

namespace yj::accounts {

void InstallAccounts() {
  using shell::AccountingContext;
  using enum shell::AccountingWindow;
  // Each call maps an accounting window kind to a function that opens it with the context and
  // owner handle the caller passes in.
  shell::SetAccountingWindowOpener(
      ChartOfAccounts, [](AccountingContext& context, win::Hwnd owner) { OpenChartOfAccountsWindow(context, owner); });
  shell::SetAccountingWindowOpener(
      OpeningBalances, [](AccountingContext& context, win::Hwnd owner) { OpenOpeningBalanceWindow(context, owner); });
}

}  // namespace yj::accounts
