// The ledger module's part of the program's wiring: its report templates and
// the openers of its windows.
#pragma once

namespace yj::app {

void InstallLedgerOpeners();

}  // namespace yj::app
