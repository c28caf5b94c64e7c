// The test every opener of a guarded routine makes before it opens anything:
// the permission of the routine from the one table (GuardedRoutines,
// shell/session/guarded_routines.h) and, when it is not held, the denial box
// "你没有操作权限" (the skinned message box, title "系统提示:", owned by the
// window the route started from).
#pragma once

#include <string_view>

#include "platform/win/win_types.h"
#include "shell/session/guarded_routines.h"

namespace yj::shell {

inline constexpr std::string_view DeniedText = "你没有操作权限";

// True when `rights` grant the routine; otherwise says the denial and false.
[[nodiscard]] bool MayOpen(const PermissionLists& rights, GuardedRoutine routine, win::Hwnd owner);

}  // namespace yj::shell
