// Interrupted saves rolled back and reported: what RecoverInterruptedSaves
// (shell/books/save_recovery.h) did, said to the operator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/books/save_recovery.h"

namespace yj::shell {

// Runs RecoverInterruptedSaves and shows its message, if any, in a skinned
// message box over `owner`. False when a save cut short could not be undone:
// its journal stays, and a later run of it would undo the half-made change
// over whatever was saved meanwhile, so the caller opens nothing over those
// folders (the message says so).
[[nodiscard]] bool RecoverAndReport(win::Hwnd owner, const std::vector<std::string>& folders);
// The same for the start-up (RecoverAtStartup): every folder of the data,
// then the leftovers of interrupted writes. False as above: the start ends
// there (the message says so), and the next start tries again.
[[nodiscard]] bool RecoverAndReportAtStartup(win::Hwnd owner);

// What a failed undo adds to its message, at the start and at a window's
// opening.
inline constexpr std::string_view StartEndsUntilUndoneText =
    "撤销完成之前程序不能使用（所做的修改会被撤销覆盖），程序将关闭，下次启动时再试";
inline constexpr std::string_view WindowWaitsUntilUndoneText =
    "撤销完成之前不能打开窗口（所做的修改会被撤销覆盖），请关闭程序后重新启动再试";

}  // namespace yj::shell
