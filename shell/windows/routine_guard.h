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
#include "uikit/skin_message_box.h"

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

// The question a command asks before its work, between two tests of its
// right: judged first (someone without the right is asked nothing), then
// `question` in the skinned message box over `owner` (`buttons`, `title` and
// `icon` as ShowSkinMessageBox takes them), and, once it is answered with the
// button that goes on (是 in a box that has one, else 确认), judged again as
// the operator table stands then, since the right may have been taken away
// while the question stood open (by 单位权限, an import or restore, a hand
// edit). True only then: the command goes on. Every guarded command that
// asks before it writes asks through this.
[[nodiscard]] bool AskThenMayRun(const LoggedInOperator& who, Permission permission, win::Hwnd owner,
                                 std::string_view question, int buttons,
                                 std::string_view title = uikit::DefaultMessageBoxTitle, int icon = 0);

}  // namespace yj::shell
