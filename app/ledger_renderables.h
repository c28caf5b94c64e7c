// The ledger windows in the render catalogue (account-summary,
// general-ledger, detail-ledger, multi-column-ledger, auxiliary-reports,
// cost-allocation, allocation-schemes), each drawn on the sample books of
// unit 1001 with a query already run.
#pragma once

namespace yj::app {

void RegisterLedgerWindowRenderables();

}  // namespace yj::app
