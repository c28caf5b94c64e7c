// What a window shows: its presented image.
//
// A window drawn by the toolkit keeps an ARGB picture of what it shows (the
// presented image, the window's size). Whatever the toolkit puts on the
// screen — a copy to the window (BitBlt), a blend (AlphaBlend), a layered
// update (UpdateLayeredWindow) — goes into that picture, and the window is
// repainted from it at once; the window's paint event shows it. A window
// that has never received such a picture paints as a plain Qt widget.
// A layered window (WS_EX_LAYERED) shows the picture's per-pixel alpha where
// the window system composites; elsewhere transparent pixels show the
// platform's window background (see docs/window-system.md).
// While WM_PAINT of a window runs, copies into it only update the picture:
// the paint in progress shows them.
#pragma once

#include "platform/win/win_types.h"

namespace yj::draw {
class Bitmap;
}

namespace yj::win {

// The presented image, or null when the window has none.
const draw::Bitmap* WindowSurface(Hwnd hwnd);
// Gives the window a presented image (filled with `argb`) if it has none.
bool EnsureWindowSurface(Hwnd hwnd, std::uint32_t argb = 0xFFF0F0F0);

// BitBlt with SRCCOPY: copies src's pixels at srcOrigin onto dest.
bool BitBltToWindow(Hwnd hwnd, const Rect& dest, const draw::Bitmap& src, Point srcOrigin);
// AlphaBlend with a constant alpha (0..255) and no source alpha channel:
// every channel becomes src * a + dst * (1 - a), on premultiplied pixels.
bool AlphaBlendToWindow(Hwnd hwnd, const Rect& dest, const draw::Bitmap& src, Point srcOrigin, int alpha);
// UpdateLayeredWindow with per-pixel alpha: the whole picture, from (0, 0),
// `width` x `height` of it (the window's size).
bool UpdateLayeredWindow(Hwnd hwnd, const draw::Bitmap& src, int width, int height);

}  // namespace yj::win
