// Keyboard shortcuts of a window or of one control: a key sequence written
// as "Ctrl+N", "Return", "Up" (ASCII) runs an action. A window's shortcut
// works wherever the focus is inside the window; a control's only while the
// control has the focus. A window's shortcut is a command: it runs after
// the edit open in a grid of the window is taken (grid::TakeOpenEdits), and
// not at all when the cell's rule refuses the text typed (which stays in
// the cell's open editor).
#pragma once

#include <functional>
#include <string_view>

#include "platform/win/win_types.h"

namespace yj::forms {

// False when the window has no widget or the keys do not read.
bool AddShortcut(win::Hwnd window, std::string_view keys, std::function<void()> action, bool controlOnly = false);

}  // namespace yj::forms
