// Connects the vouchers module to the program: the voucher window as
// accounting window Vouchers and the print templates in the shell's registry.
#pragma once

namespace yj::vouchers {

void InstallVouchersModule();

}  // namespace yj::vouchers
