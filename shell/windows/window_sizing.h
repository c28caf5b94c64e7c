// Maximising a window to the work area, so that a maximised window never
// covers the task bar.
#pragma once

#include "platform/win/win_types.h"

namespace yj::shell {

// Restores a maximised window, maximises any other (WM_SYSCOMMAND with
// SC_RESTORE or SC_MAXIMIZE); a window that is maximised afterwards is moved
// onto the work area exactly and repainted.
void ToggleMaximizeToWorkArea(win::Hwnd hwnd);

}  // namespace yj::shell
