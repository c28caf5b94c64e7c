// The toolkit's drawing vocabulary for lines, areas and pictures: pens and
// brushes of one ARGB colour, clips, filled and gradient rectangles, lines,
// rounded rectangles and rounded clip paths, bordered rectangles, the glow
// outline (a window's shadow) and image drawing.
//
// Filled rectangles and rectangle borders lie on (left, top, width - 1,
// height - 1): the outline of a w x h box covers its outermost pixels. Each
// routine makes what it draws with and lets it go before it returns; none
// reports a failure.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/draw/path.h"
#include "platform/draw/pen_brush.h"
#include "uikit/colors.h"
#include "uikit/geometry.h"

namespace yj::uikit {

// Border styles of DrawStyledBorder; any other value is the ARGB colour of a
// solid border.
enum BorderStyle : std::uint32_t { BorderSunken = 1, BorderRaised = 2, BorderSolid = 3, BorderDashed = 4 };

draw::Pen CreateLinePen(Argb color, float width = 1.0f);
draw::Brush CreateFillBrush(Argb color);

// Combine modes as numbers: 0 replace, 1 intersect, 2 union, 3 xor, 4 exclude,
// 5 complement.
void ClipToRect(draw::Graphics& g, const RectF& rect, int combineMode = 0);
void ClipToPath(draw::Graphics& g, const draw::Path& path, int combineMode = 0);
void ResetClipRegion(draw::Graphics& g);

// Fills (left, top, width - 1, height - 1).
void FillRectColor(draw::Graphics& g, const RectF& rect, Argb color);
// Fills (left, top, width - 1, height - 1) with a gradient over the whole
// rectangle from the first colour to the second: mode 0 left to right, 1 top
// to bottom, 2 and 3 diagonal; tiles mirrored beyond it.
void FillGradientRect(draw::Graphics& g, const RectF& rect, Argb first, Argb second, int mode = 1);
void DrawColorLine(draw::Graphics& g, Argb color, float x1, float y1, float x2, float y2, float width = 1.0f);

// Four 90-degree arcs in d x d boxes at the corners of (left, top, width - 1,
// height - 1), closed: the outline used for drawing.
draw::Path BuildRoundedRectPath(const RectF& rect, float corner);
// Fill first, then outline; nothing without either colour.
void DrawRoundedRect(draw::Graphics& g, const RectF& rect, float corner, std::optional<Argb> fill,
                     std::optional<Argb> outline = std::nullopt, float outlineWidth = 1.0f);
// The outline used for clipping (boxes at (r - d, t), (r - d, b - d - 1),
// (l, b - d - 0.5), (l, t - 0.5)).
draw::Path BuildRoundedClipPath(const RectF& rect, int corner);

// Style 1 sunken, 2 raised, 3 solid (default grey 0x646464 at 254), 4 dashed
// (default black at 90); any other value is the colour of a solid border.
void DrawStyledBorder(draw::Graphics& g, const RectF& rect, std::uint32_t style,
                      std::optional<Argb> color = std::nullopt, float width = 1.0f);

// Four soft rings 1..4 pixels outside the rectangle at alpha 75, 55, 25, 15
// with corners 4, 7, 11, 14 (corner setting 0) or 11, 14, 17, 20.
void DrawGlowOutline(draw::Graphics& g, const RectF& rect, int cornerSetting, ColorRef color = Black);

// A part of an image (the whole image without a source) scaled into the
// destination; false when there is nothing to draw.
bool DrawImagePart(draw::Graphics& g, const draw::Image& image, const RectF& dest,
                   std::optional<RectF> source = std::nullopt);
// Centred: the image at its own size, centred in (left, top, width, height)
// without rounding. Otherwise stretched to width x height (each defaulting
// to the image's own size).
void DrawImageInRect(draw::Graphics& g, const draw::Image& image, float left, float top,
                     std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt,
                     bool centred = false);

}  // namespace yj::uikit
