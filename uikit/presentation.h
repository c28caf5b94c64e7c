// Messages to window-less controls, and how a skinned window's pictures are
// repainted and brought to the screen.
//
// A window paints into its background buffer (the background without
// controls), composes background, frame and controls in its composition
// buffer, and shows a rectangle of that: a window that is not layered by a
// copy to the window (BitBlt), a layered one through its presentation buffer
// and UpdateLayeredWindow (the whole picture, with per-pixel alpha). A
// control repaints itself between DrawControlBackground and
// FinishControlPaint. While a window's redraw is suspended nothing is
// repainted by RedrawWindowRect or DrawControlBackground.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/draw/bitmap.h"
#include "platform/win/win_types.h"
#include "uikit/geometry.h"
#include "uikit/registry.h"

namespace yj::uikit {

// Delivers a message to a control: nothing (answer 0) for invalid indexes,
// and unless `force` is set nothing for a hidden control or one whose redraw
// is off. Otherwise the control's routine runs, then the extra handler of
// the message number if the control has one; the answer is the routine's.
win::LRESULT SendControlMessage(int windowIndex, int controlIndex, win::Hwnd hwnd, win::UINT message,
                                win::WPARAM wParam, win::LPARAM lParam, int direct, bool force = false);

// Repaints the rectangle of the window: the background restored (unless
// `freshBackground` is false), every visible control that overlaps it
// painted (in list order, direct flag 0), the outer band repaired; with
// `show` the rectangle is brought to the screen.
void RedrawWindowRect(int windowIndex, const RectF& rect, bool show = false, bool freshBackground = true);

// Before a control paints itself (direct flag 1 only, and not while redraw
// is suspended): with a fade value, shows the rectangle as it stands; copies
// the background into the composition for the rectangle, clips the
// composition to it (the clip stays for the control's painting) and repaints
// the controls below that overlap it.
void DrawControlBackground(int windowIndex, int controlIndex, const RectF& rect, int fadeValue, int direct);

// After a control painted itself. Direct flag 0: only repairs the outer band.
// Direct flag 1: draws the focus rectangle of the focused control while
// focus cues are on, repaints the controls above it that overlap the
// rectangle, resets the clip, repairs the frame; then (unless
// `noPresentation`) shows the rectangle at once (`showAtOnce`, or when the
// window has no control fades, or the fade value is 1) or restarts the
// control's timer so that it fades in on its ticks.
void FinishControlPaint(int windowIndex, int controlIndex, const RectF& rect, int fadeValue, int direct,
                        bool showAtOnce = false, bool noPresentation = false);

// Blends the rectangle of the composition onto what the window shows with a
// constant alpha (255 copies it); a layered window is presented again.
void AlphaBlendWindowRect(int windowIndex, const RectF& rect, int alpha);

// UpdateLayeredWindow from the picture, width x height of it from (0, 0).
void PresentLayeredWindow(win::Hwnd hwnd, const draw::Bitmap& source, int width, int height);

// SetTimer with the toolkit's default interval (80 ms) when none is given.
std::uintptr_t StartTimer(win::Hwnd hwnd, std::uintptr_t timerId, std::optional<int> intervalMs = std::nullopt);

// Sends AddMnemonicMessage with the byte after the first "&" of the caption
// (0 when the "&" ends it); true when the window answered 1. False, nothing
// sent, when the window or the id is 0 or the caption has no "&".
bool RegisterMnemonicKey(win::Hwnd hwnd, int controlId, std::string_view caption);

}  // namespace yj::uikit
