// The test every opener of a guarded routine makes before it opens anything:
// the permission of the routine from the one table (GuardedRoutines,
// shell/session/guarded_routines.h) and, when it is not held, the denial box
// "你没有操作权限" (the skinned message box, title "系统提示:", owned by the
// window the route started from). The same box says it when a command of a
// window already open finds its right gone (MayRunNow).
#pragma once

#include <string_view>

#include "platform/win/win_types.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/session_rights.h"

namespace yj::shell {

inline constexpr std::string_view DeniedText = NoRightText;

// True when `rights` grant the routine; otherwise says the denial and false.
[[nodiscard]] bool MayOpen(const PermissionLists& rights, GuardedRoutine routine, win::Hwnd owner);

// The test of a command as it runs: true when the operator table as it
// stands now grants `who` the right (MayActNow, session_rights.h);
// otherwise the denial box, or the table that did not read, over `owner`,
// and false: the command runs nothing.
[[nodiscard]] bool MayRunNow(const LoggedInOperator& who, Permission permission, win::Hwnd owner);
[[nodiscard]] bool MayRunNow(const LoggedInOperator& who, GuardedRoutine routine, win::Hwnd owner);

}  // namespace yj::shell
