// The mouse wheel over one control, in notches: a positive step turns away
// from the user. The control no longer scrolls by itself.
#pragma once

#include <functional>

#include "platform/win/win_types.h"

namespace yj::forms {

// False when the control has no widget.
bool OnWheelSteps(win::Hwnd control, std::function<void(int steps)> action);

}  // namespace yj::forms
