// The message-box icon strip, drawn with the toolkit's own drawing routines.
#include "uikit/sprites.h"

#include "platform/draw/graphics.h"
#include "uikit/colors.h"
#include "uikit/draw_shapes.h"

namespace yj::uikit {

namespace {

using draw::PointF;

// One badge of the strip: its icon code and the top and bottom colours of its disc's vertical
// gradient.
struct Badge {
  int code;
  Argb light;
  Argb dark;
};

// The order here does not place the badges, since each one's x comes from MessageBoxIconCellX;
// codes 32 and 64 share the same colours.
constexpr Badge Badges[] = {
    {16, 0xFFF0685A, 0xFFB3231A},
    {48, 0xFFF58A4B, 0xFFC0391B},
    {32, 0xFF6AA8F0, 0xFF1E5BB5},
    {64, 0xFF6AA8F0, 0xFF1E5BB5},
    {128, 0xFF7FD66A, 0xFF2E8B22},
};

// Draws the white glyph of a badge whose 40-pixel cell starts at x: 16 two crossing strokes, 48 a
// rounded bar over a dot, 32 an arc and a short stem over a dot, 64 a dot over a rounded bar, and
// any other code (here only 128) a three-point tick line.
void DrawBadgeGlyph(draw::Graphics& g, int code, float x) {
  const Argb white = 0xFFFFFFFF;
  const draw::Brush fill = draw::Brush::Solid(white);
  switch (code) {
    case 16:
      g.DrawLine(draw::Pen(white, 4.5f), PointF{x + 13.5f, 13.5f}, PointF{x + 26.5f, 26.5f});
      g.DrawLine(draw::Pen(white, 4.5f), PointF{x + 26.5f, 13.5f}, PointF{x + 13.5f, 26.5f});
      break;
    case 48:
      DrawRoundedRect(g, RectF{x + 17.5f, 8.5f, 6, 17}, 4, white);
      g.FillEllipse(fill, RectF{x + 17, 27, 5, 5});
      break;
    case 32:
      g.DrawArc(draw::Pen(white, 4), RectF{x + 13.5f, 8.5f, 12, 11}, 190, 250);
      g.DrawLine(draw::Pen(white, 4), PointF{x + 19.5f, 19}, PointF{x + 19.5f, 23});
      g.FillEllipse(fill, RectF{x + 17, 26.5f, 5, 5});
      break;
    case 64:
      g.FillEllipse(fill, RectF{x + 17, 8, 5, 5});
      DrawRoundedRect(g, RectF{x + 17.5f, 15.5f, 5, 16}, 3, white);
      break;
    default:
      g.DrawLines(draw::Pen(white, 4.5f),
                  {PointF{x + 11.5f, 20.5f}, PointF{x + 17.5f, 26.5f}, PointF{x + 28.5f, 13.5f}});
      break;
  }
}

}  // namespace

draw::Image MakeMessageBoxIconStrip() {
  // A new bitmap of 200 x 40; cells left unpainted stay as the bitmap starts.
  draw::Image strip = draw::Image::NewBitmap(200, 40);
  draw::Graphics g(strip.Frame());
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  for (const Badge& badge : Badges) {
    // For example code 64 gives x 120, so its disc spans 122.5 to 156.5 inside the cell from 120
    // to 160.
    const float x = float(MessageBoxIconCellX(badge.code));
    const RectF disc{x + 2.5f, 2.5f, 34, 34};
    // A soft shadow, the disc, a darker rim, and a gloss on its upper half.
    g.FillEllipse(draw::Brush::Solid(0x30000000), RectF{x + 3, 4, 34, 34});
    g.FillEllipse(draw::Brush::LinearGradient(disc, badge.light, badge.dark, draw::LinearGradientMode::Vertical,
                                              draw::WrapMode::TileFlipXY),
                  disc);
    g.DrawEllipse(draw::Pen(0x60000000, 1), disc);
    const RectF gloss{x + 8.5f, 4.5f, 22, 15};
    g.FillEllipse(draw::Brush::LinearGradient(gloss, 0xA0FFFFFF, 0x10FFFFFF, draw::LinearGradientMode::Vertical,
                                              draw::WrapMode::Clamp),
                  gloss);
    DrawBadgeGlyph(g, badge.code, x);
  }
  return strip;
}

int MessageBoxIconCellX(int iconCode) {
  switch (iconCode) {
    case 48: return 40;
    case 32: return 80;
    case 64: return 120;
    case 128: return 160;
    // This default covers code 16 as well as every unknown code.
    default: return 0;
  }
}

}  // namespace yj::uikit
