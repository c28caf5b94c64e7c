// Showing an outcome to the operator: the skinned message box with the
// outcome's text and icon.
#pragma once

#include "platform/win/win_types.h"
#include "shell/session/outcome.h"

namespace yj::shell {

// The skinned message box of an outcome, owned by `owner`; nothing when the
// outcome has no message.
void ShowOutcome(win::Hwnd owner, const Outcome& outcome);

}  // namespace yj::shell
