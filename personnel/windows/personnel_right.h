// The test of 人事档案 that the roster and every window it opens (its card
// and its settings windows) ask at each command that writes: whether the
// operator table, as it stands now, still grants the operator logged in the
// right in the unit (shell::MayRunNow); said over `owner` when not, and
// the command writes nothing.
#pragma once

#include "personnel/personnel_context.h"
#include "platform/win/win_types.h"
#include "shell/windows/routine_guard.h"

namespace yj::personnel {

[[nodiscard]] inline bool MayRunPersonnel(const PersonnelContext& context, win::Hwnd owner) {
  return shell::MayRunNow(context.session, shell::Permission::Personnel, owner);
}

}  // namespace yj::personnel
