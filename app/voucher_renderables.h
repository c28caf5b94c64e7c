// The voucher module's windows in the render catalogue: voucher-window,
// voucher-print-settings and voucher-print-query, on the sample books of
// unit 1001.
#pragma once

namespace yj::app {

void RegisterVoucherRenderables();

}  // namespace yj::app
