// Pixel transfers between bitmaps, as the memory device contexts of a window
// use them: a plain copy of a rectangle, and a blend of a rectangle with a
// constant alpha. Rectangles are whole pixels; the parts that fall outside
// either bitmap are left out.
#pragma once

#include "platform/draw/bitmap.h"

namespace yj::draw {

// Copies the w x h pixels at (sx, sy) of `source` to (dx, dy) of `dest`,
// alpha included.
void CopyRect(Bitmap& dest, int dx, int dy, int width, int height, const Bitmap& source, int sx, int sy);

// Blends the w x h pixels at (sx, sy) of `source` over (dx, dy) of `dest`
// with a constant alpha 0..255, every channel alike (the per-pixel alpha of
// the source is not used as a weight): dest = source * a + dest * (1 - a).
// Alpha 255 copies, alpha 0 leaves `dest` as it was.
void AlphaBlendRect(Bitmap& dest, int dx, int dy, int width, int height, const Bitmap& source, int sx, int sy,
                    int alpha);

}  // namespace yj::draw
