// The one question a window asks before it drops typed, unsaved edits (its
// close, 锁定 closing it, a row click that shows another record, a reload):
// 是 drops them and the action goes on; 否, Esc or the box's close button
// keep the window with its edits and cancel the action. Every window that
// holds typed work asks it through MayDropEdits, so all of them agree.
#pragma once

#include <string_view>

#include "platform/win/win_types.h"

namespace yj::vouchers {

inline constexpr std::string_view DropEditsQuestion = "尚未保存的修改将会丢失，是否放弃修改？";

// Asks DropEditsQuestion (是 否) in a box owned by `owner`; true for 是.
bool MayDropEdits(win::Hwnd owner);

}  // namespace yj::vouchers
