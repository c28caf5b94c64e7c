// The vouchers module's start-up duties.
#include "vouchers/voucher_launcher.h"

#include "shell/launchers.h"
#include "vouchers/voucher_templates.h"
#include "vouchers/voucher_window.h"

namespace yj::vouchers {

void InstallVouchersModule() {
  RegisterVoucherTemplates();
  // Templates are registered before the opener is set. The opener ignores the window handle and
  // opens the voucher window on the context it is given.
  shell::SetAccountingWindowOpener(shell::AccountingWindow::Vouchers,
                                   [](shell::AccountingContext& context, win::Hwnd) { OpenVoucherWindow(context); });
}

}  // namespace yj::vouchers
