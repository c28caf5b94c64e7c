// Where a message box or a dialog opens: over the window it belongs to, so
// the user sees it where he is looking, never on the empty background.
#pragma once

#include "platform/win/win_types.h"

namespace yj::win {

// The top-level window a box of `owner` opens over: `owner`'s top-level
// window when it is shown, else the active window; none when neither is.
Hwnd PlacementOwner(Hwnd owner);

// The screen rectangle of a box `width` x `height` of `owner`: centred over
// PlacementOwner(owner) (over the work area when there is none), moved
// inside the work area.
Rect PlaceOverOwner(Hwnd owner, int width, int height);

}  // namespace yj::win
