// The frame of a skinned window: two frame lines on the frame rectangle, the
// transparent band outside it on a layered window, and the four-ring shadow
// in that band; and the repair of the frame after a part of the composition
// was repainted.
//
// The frame rectangle is (m, m, w - 2m, h - 2m) with the margin m = 5, or 0
// for a maximised window. Corner value (window value 9): 1 = no frame at all,
// 0 = square lines, any other value = rounded lines and larger shadow
// corners. All of it is drawn on the window's composition, never into its
// background buffer. (The module window that stands on a skinned window is
// `shell::WindowFrame`, shell/windows/window_frame.h.)
#pragma once

#include "uikit/geometry.h"

namespace yj::uikit {

inline constexpr int FrameMargin = 5;

// The two frame lines: dark outer (black 110 square, 120 rounded with corner
// 6), light inner one pixel further in (white 70; corner 4 when rounded).
void DrawWindowFrame(int windowIndex, int width, int height, int margin, int corner);

// Restores the frame parts that a repaint of `rect` may have covered. Does
// nothing for a frameless window or a rectangle that keeps margin + 3 pixels
// from every edge. With `drawFrame` the frame lines are drawn again inside
// the rectangle; on a layered window that is not maximised the whole band
// outside the frame rectangle is cleared to transparent and, with
// `drawFrame`, its shadow drawn again.
void DrawWindowFrameInRect(int windowIndex, const RectF& rect, bool drawFrame);

}  // namespace yj::uikit
