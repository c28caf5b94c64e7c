// The vouchers module's start-up duties. See vouchers_install.h.
#include "vouchers/windows/vouchers_install.h"

#include "shell/windows/launchers.h"
#include "vouchers/voucher_templates.h"
#include "vouchers/windows/voucher_window.h"

namespace yj::vouchers {

void InstallVouchers() {
  RegisterVoucherTemplates();
  // Registers the voucher window as the opener for the accounting window Vouchers; the lambda
  // passes on only the context and ignores the window handle it receives.
  shell::SetAccountingWindowOpener(shell::AccountingWindow::Vouchers,
                                   [](shell::AccountingContext& context, win::Hwnd) { OpenVoucherWindow(context); });
}

}  // namespace yj::vouchers
