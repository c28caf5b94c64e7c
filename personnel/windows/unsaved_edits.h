// The one question the personnel windows ask before typed, unsaved work
// would go: at their close (also the close 锁定 sends), at a reload and when
// another record would replace what a window shows.
#pragma once

#include "platform/win/win_types.h"

namespace yj::personnel {

inline constexpr const char* DropEditsQuestion = "尚未保存的修改将会丢失，是否放弃修改？";

// Asks DropEditsQuestion with 是 and 否, owned by `owner`: true for 是 (the
// edits go and the action goes on); 否, Esc or the box closed keep them.
bool AskDropEdits(win::Hwnd owner);

}  // namespace yj::personnel
