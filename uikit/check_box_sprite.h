// The check-box sprite, drawn in code: a 68 x 17 ARGB picture of four 17 x 17
// cells side by side: unchecked (x 0), unchecked highlighted (17), checked
// (34), checked highlighted (51). Each cell holds a 13 x 13 box two pixels in
// from its top-left corner, outlined in steel blue over half-transparent
// white; the highlighted cells add a light-blue halo (96, 200, 253) over the
// rest of the cell but its four corner pixels; the checked cells a dark-blue
// tick inside the box.
#pragma once

#include "platform/draw/image.h"

namespace yj::uikit {

inline constexpr int CheckBoxCellSize = 17;

// Drawn on first use and shared by every check box for the rest of the run.
const draw::Image& CheckBoxSprite();
// x of the cell for the state: plain on a paint, highlighted on a mouse
// message.
int CheckBoxCellX(bool checked, bool highlighted);

}  // namespace yj::uikit
