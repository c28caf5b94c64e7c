// Connects the vouchers module to the program: the voucher window as the
// accounting window Vouchers and the print templates in the shell's
// registry. Called once at start-up.
#pragma once

namespace yj::vouchers {

void InstallVouchers();

}  // namespace yj::vouchers
