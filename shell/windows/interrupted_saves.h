// Interrupted saves rolled back and reported: what RecoverInterruptedSaves
// (shell/books/save_recovery.h) did, said to the operator.
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/books/save_recovery.h"

namespace yj::shell {

// Runs RecoverInterruptedSaves and shows its message, if any, in a skinned
// message box over `owner`.
void RecoverAndReport(win::Hwnd owner, const std::vector<std::string>& folders);
// The same for the start-up (RecoverAtStartup): every folder of the data,
// then the leftovers of interrupted writes.
void RecoverAndReportAtStartup(win::Hwnd owner);

}  // namespace yj::shell
