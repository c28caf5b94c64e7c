// Shapes, borders, the glow outline and image drawing on draw::Graphics.
#include "uikit/draw_shapes.h"

namespace yj::uikit {

// Width and height each lose one pixel, so the fill covers the same pixels as a DrawRectangle
// outline of the same box; e.g. a 10 x 10 box at (0, 0) is filled as (0, 0, 9, 9).
draw::Pen CreateLinePen(Argb color, float width) { return draw::Pen(color, width); }

draw::Brush CreateFillBrush(Argb color) { return draw::Brush::Solid(color); }

void ClipToRect(draw::Graphics& g, const RectF& rect, int combineMode) {
  g.SetClip(rect, static_cast<draw::CombineMode>(combineMode));
}

void ClipToPath(draw::Graphics& g, const draw::Path& path, int combineMode) {
  g.SetClip(path, static_cast<draw::CombineMode>(combineMode));
}

void ResetClipRegion(draw::Graphics& g) { g.ResetClip(); }

void FillRectColor(draw::Graphics& g, const RectF& rect, Argb color) {
  g.FillRectangle(CreateFillBrush(color), RectF{rect.left, rect.top, rect.width - 1, rect.height - 1});
}

void FillGradientRect(draw::Graphics& g, const RectF& rect, Argb first, Argb second, int mode) {
  // Modes outside 0..3 are not cast; they fall back to a vertical gradient, so mode 7 or -1 fills
  // top to bottom.
  const auto gradientMode = (mode >= 0 && mode <= 3) ? static_cast<draw::LinearGradientMode>(mode)
                                                     : draw::LinearGradientMode::Vertical;
  // The brush spans the full rectangle while the fill is one pixel smaller; TileFlipXY mirrors the
  // gradient rather than repeating it wherever the brush is sampled beyond its rectangle.
  const draw::Brush brush = draw::Brush::LinearGradient(rect, first, second, gradientMode, draw::WrapMode::TileFlipXY);
  g.FillRectangle(brush, RectF{rect.left, rect.top, rect.width - 1, rect.height - 1});
}

void DrawColorLine(draw::Graphics& g, Argb color, float x1, float y1, float x2, float y2, float width) {
  g.DrawLine(CreateLinePen(color, width), draw::PointF{x1, y1}, draw::PointF{x2, y2});
}

draw::Path BuildRoundedRectPath(const RectF& rect, float corner) {
  draw::Path path(draw::FillMode::Alternate);
  const float d = corner;
  const float x = rect.left;
  const float y = rect.top;
  // r and b are the left and top of the right and bottom corner boxes, summed in double before
  // narrowing; e.g. left 10, width 50, corner 8 gives r = 10 + 50 - 8 - 1 = 51, so the right arcs
  // end at 59, the box's last pixel column.
  const float r = float(double(x) + rect.width - d - 1);
  const float b = float(double(y) + rect.height - d - 1);
  // The arcs go clockwise from the top-left corner; the path joins consecutive arcs with straight
  // edges, and CloseFigure adds the last left edge.
  path.AddArc(RectF{x, y, d, d}, 180, 90);
  path.AddArc(RectF{r, y, d, d}, 270, 90);
  path.AddArc(RectF{r, b, d, d}, 0, 90);
  path.AddArc(RectF{x, b, d, d}, 90, 90);
  path.CloseFigure();
  return path;
}

void DrawRoundedRect(draw::Graphics& g, const RectF& rect, float corner, std::optional<Argb> fill,
                     std::optional<Argb> outline, float outlineWidth) {
  // Returns before building a path when there is nothing to draw.
  if (!fill && !outline) return;
  const draw::Path path = BuildRoundedRectPath(rect, corner);
  // The fill goes first so the outline lies on top of the fill's edge.
  if (fill) g.FillPath(CreateFillBrush(*fill), path);
  if (outline) g.DrawPath(CreateLinePen(*outline, outlineWidth), path);
}

draw::Path BuildRoundedClipPath(const RectF& rect, int corner) {
  draw::Path path(draw::FillMode::Alternate);
  const float d = float(corner);
  const float l = rect.left;
  const float t = rect.top;
  // Unlike BuildRoundedRectPath, the corners sit on the full Right and Bottom rather than on width
  // - 1 and height - 1; e.g. left 0, width 20, corner 6 puts the top-right box at x 14.
  const float r = float(rect.Right());
  const float b = float(rect.Bottom());
  path.AddArc(RectF{r - d, t, d, d}, 270, 90);
  path.AddArc(RectF{r - d, b - d - 1, d, d}, 0, 90);
  path.AddArc(RectF{l, float(double(b) - d - 0.5), d, d}, 90, 90);
  path.AddArc(RectF{l, float(double(t) - 0.5), d, d}, 180, 90);
  path.CloseFigure();
  return path;
}

void DrawStyledBorder(draw::Graphics& g, const RectF& rect, std::uint32_t style, std::optional<Argb> color,
                      float width) {
  const float x = rect.left;
  const float y = rect.top;
  // r1 and b1 are the last pixel column and row; r2 and b2 stop one short so the raised style's
  // light top and left lines end before the dark right and bottom lines.
  const float r1 = float(rect.Right() - 1);
  const float b1 = float(rect.Bottom() - 1);
  const float r2 = float(rect.Right() - 2);
  const float b2 = float(rect.Bottom() - 2);
  const RectF outline{rect.left, rect.top, rect.width - 1, rect.height - 1};
  switch (style) {
    case BorderSunken: {
      // Sunken: dark top and left edges, then half-width light bottom and right edges; the light
      // lines are drawn last, so they cover the dark ones at the corners (x, b1) and (r1, y).
      const draw::Pen dark = CreateLinePen(ColorToArgb(Black, 160), width);
      g.DrawLine(dark, {x, y}, {r1, y});
      g.DrawLine(dark, {x, y}, {x, b1});
      const draw::Pen light = CreateLinePen(ColorToArgb(White, 245), width / 2);
      g.DrawLine(light, {x, b1}, {r1, b1});
      g.DrawLine(light, {r1, y}, {r1, b1});
      break;
    }
    case BorderRaised: {
      // Raised mirrors sunken: half-width light top and left, then full-width dark bottom and
      // right, with the dark bottom line drawn across the whole width.
      const draw::Pen light = CreateLinePen(ColorToArgb(White, 245), width / 2);
      g.DrawLine(light, {x, y}, {r2, y});
      g.DrawLine(light, {x, y}, {x, b2});
      const draw::Pen dark = CreateLinePen(ColorToArgb(Black, 168), width);
      g.DrawLine(dark, {x, b1}, {r1, b1});
      g.DrawLine(dark, {r1, y}, {r1, b2});
      break;
    }
    case BorderSolid:
      g.DrawRectangle(CreateLinePen(color.value_or(ColorToArgb(0x646464, 255)), width), outline);
      break;
    case BorderDashed:
      g.DrawRectangle(draw::Pen(color.value_or(ColorToArgb(Black, 90)), width, draw::DashStyle::Dash), outline);
      break;
    default:
      // The style value itself becomes the pen colour and the color argument is ignored; e.g.
      // style 0xFF0000FF draws an opaque blue border.
      g.DrawRectangle(CreateLinePen(style, width), outline);
      break;
  }
}

void DrawGlowOutline(draw::Graphics& g, const RectF& rect, int cornerSetting, ColorRef color) {
  // Index k runs outward: each ring is fainter and has a larger corner than the one inside it.
  static constexpr int Alphas[4] = {75, 55, 25, 15};
  static constexpr float SmallCorners[4] = {4, 7, 11, 14};
  static constexpr float LargeCorners[4] = {11, 14, 17, 20};
  RectF ring = rect;
  for (int k = 0; k < 4; ++k) {
    // Each pass grows the ring by one more pixel, so the four rings lie at one to four pixels
    // outside the rectangle.
    AdjustRectF(ring, -1, -1, 2, 2);
    const float corner = cornerSetting == 0 ? SmallCorners[k] : LargeCorners[k];
    // Only one-pixel outlines are drawn and nothing is filled, so whatever lies inside the
    // rectangle stays uncovered.
    DrawRoundedRect(g, ring, corner, std::nullopt, ColorToArgb(color, Alphas[k]), 1.0f);
  }
}

bool DrawImagePart(draw::Graphics& g, const draw::Image& image, const RectF& dest, std::optional<RectF> source) {
  // A null image draws nothing, and the false result lets the caller tell that nothing was drawn.
  if (image.IsNull()) return false;
  // Without a source the whole image is scaled into the destination; e.g. a 32 x 32 image drawn
  // into a 16 x 16 destination is halved.
  const RectF src = source.value_or(RectF{0, 0, float(image.Width()), float(image.Height())});
  g.DrawImage(image, dest, src);
  return true;
}

void DrawImageInRect(draw::Graphics& g, const draw::Image& image, float left, float top, std::optional<float> width,
                     std::optional<float> height, bool centred) {
  if (image.IsNull()) return;
  const float iw = float(image.Width());
  const float ih = float(image.Height());
  const RectF whole{0, 0, iw, ih};
  if (centred) {
    // A missing width or height counts as 0, which centres the image on that edge; e.g. left 100,
    // top 50, no size and a 20 x 10 image draw it at (90, 45).
    const float w = width.value_or(0);
    const float h = height.value_or(0);
    // Offsets stay fractional; a 15-pixel-wide image in a 20-pixel box starts 2.5 pixels in.
    g.DrawImage(image, RectF{left + (w - iw) / 2, top + (h - ih) / 2, iw, ih}, whole);
  } else {
    // Stretched; each missing dimension keeps the image's own size.
    g.DrawImage(image, RectF{left, top, width.value_or(iw), height.value_or(ih)}, whole);
  }
}

}  // namespace yj::uikit
