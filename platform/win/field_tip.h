// The tip a box of the window system shows under itself when it refuses a
// paste, or cuts one to its field's width: the field's message
// ("借方金额：只能是数字，最多两位小数"), as the plain forms' boxes show it.
// Every message shown is also kept for tests (draw::TakeFieldMessages).
#pragma once

#include <string>
#include <string_view>

#include "platform/win/win_types.h"

namespace yj::win {

// Shows the message at (x, y) of the window's client area (the box's lower
// left corner) while the window is shown; kept for tests in any case.
void ShowFieldMessage(Hwnd window, int x, int y, std::string_view message);
// The field message shown now; empty when none shows.
std::string ShownFieldMessage();

}  // namespace yj::win
