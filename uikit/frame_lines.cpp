// The frame lines of a skinned window, their shadow and their repair.
#include "uikit/frame_lines.h"

#include "platform/win/window.h"
#include "uikit/colors.h"
#include "uikit/draw_shapes.h"
#include "uikit/registry.h"

namespace yj::uikit {

void DrawWindowFrame(int windowIndex, int width, int height, int margin, int corner) {
  WindowRecord* record = Registry().Window(windowIndex);
  if (!record || !record->composeGraphics) return;
  draw::Graphics& g = *record->composeGraphics;
  // The frame rectangle keeps the margin on every side: a 400 by 300 window with margin 5 gives
  // (5, 5, 390, 290), and with margin 0 it fills the window.
  RectF frame = MakeRectF(float(margin), float(margin), float(width - 2 * margin), float(height - 2 * margin));
  if (corner != 0) {
    DrawRoundedRect(g, frame, 6, std::nullopt, ColorToArgb(Black, 120), 1);
    // Shrinks the rectangle by one pixel on each side, so (5, 5, 390, 290) becomes (6, 6, 388,
    // 288) and the light line lies just inside the dark one.
    AdjustRectF(frame, 1, 1, -2, -2);
    DrawRoundedRect(g, frame, 4, std::nullopt, ColorToArgb(White, 70), 1);
  } else {
    DrawStyledBorder(g, frame, ColorToArgb(Black, 110));
    AdjustRectF(frame, 1, 1, -2, -2);
    DrawStyledBorder(g, frame, ColorToArgb(White, 70));
  }
}

void DrawWindowFrameInRect(int windowIndex, const RectF& rect, bool drawFrame) {
  WindowRecord* record = Registry().Window(windowIndex);
  if (!record || !record->composeGraphics) return;
  const int corner = record->state ? record->state->cornerRadius : 0;
  if (corner == 1) return;
  const int m = win::IsZoomed(record->hwnd) ? 0 : FrameMargin;
  const int w = record->Width();
  const int h = record->Height();
  // The rectangle must stay margin + 3 pixels clear of every edge: for w = 400 and m = 5 its left
  // must be at least 8 and its right at most 392.
  const bool inside = double(rect.left) - (m + 3) >= -CoordTolerance &&
                      double(rect.top) - (m + 3) >= -CoordTolerance &&
                      rect.Right() - (w - 3 - m) <= CoordTolerance && rect.Bottom() - (h - 3 - m) <= CoordTolerance;
  if (inside) return;
  draw::Graphics& g = *record->composeGraphics;
  if (drawFrame) {
    // The clip limits the redrawn lines to the repainted rectangle, so lines outside it are not
    // drawn a second time.
    ClipToRect(g, rect, 0);
    DrawWindowFrame(windowIndex, w, h, m, corner);
    ResetClipRegion(g);
  }
  if (!record->IsLayered() || m != FrameMargin) return;
  const RectF band = MakeRectF(float(m), float(m), float(w - 2 * m), float(h - 2 * m));
  ClipToRect(g, band, 4);
  // Colour with alpha 0 makes the band fully transparent before the glow is drawn again, so
  // shadows do not pile up over repeated repairs.
  g.Clear(ColorToArgb(White, 0));
  ResetClipRegion(g);
  if (drawFrame) DrawGlowOutline(g, band, corner, Black);
}

}  // namespace yj::uikit
