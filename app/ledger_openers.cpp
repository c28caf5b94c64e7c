// The ledger windows' openers. See ledger_openers.h.
#include "app/ledger_openers.h"

#include "ledgers/ledger_reports.h"

namespace yj::app {

void InstallLedgerOpeners() { ledgers::RegisterLedgerTemplates(); }

}  // namespace yj::app
