// The caption sprite drawn in code: cell faces and the eight glyphs.
#include "uikit/caption_sprite.h"

#include <cmath>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/graphics.h"
#include "platform/draw/path.h"
#include "platform/draw/pen_brush.h"

namespace yj::uikit {

namespace {

using draw::Argb;
using draw::PointF;

enum class Glyph { Close, Maximise, Restore, Minimise, Menu, Shirt, Bubble, Gear };

struct Face {
  Argb top;     // row 2
  Argb middle;  // row 10
  Argb bottom;  // row 18
};

constexpr Face CloseHover{0xFFFF7251, 0x80F4370B, 0x10F4370B};
constexpr Face ClosePressed{0xFFD84A2B, 0x80CC2A01, 0x10F95028};
// One face per column of anchor colours; FaceRow blends between them, and the names give the
// sprite rows each anchor colour belongs to.
constexpr Face OtherHover{0xFF6FD7FF, 0x800AB2F0, 0x100AB2F0};
constexpr Face OtherPressed{0xFF1DB2EB, 0x800092CD, 0x1008AEEC};

constexpr Argb GlyphColor = 0xFFFFFFFF;
constexpr Argb GlyphShade = 0x60000000;

// Blends each of the four 8-bit channels on its own and rounds to the nearest integer: t 0 gives
// a, t 1 gives b, and channels 0x10 and 0x20 at t 0.5 give 0x18.
Argb Mix(Argb a, Argb b, float t) {
  auto channel = [&](int shift) {
    const float ca = float((a >> shift) & 0xFF);
    const float cb = float((b >> shift) & 0xFF);
    // For t between 0 and 1 the rounded channel stays within 0..255, so shifting it back into
    // place cannot spill into the neighbouring channel.
    return Argb(std::lround(ca + (cb - ca) * t)) << shift;
  };
  return channel(24) | channel(16) | channel(8) | channel(0);
}

// The face colour of a row (2 .. 19) through the three given rows.
Argb FaceRow(const Face& face, int row) {
  // Rows 2 .. 10 run from top to middle and 10 .. 18 from middle to bottom; for example row 6 is
  // (6 - 2) / 8 = 0.5 of the way from top to middle, and row 19 keeps bottom.
  if (row <= 2) return face.top;
  if (row <= 10) return Mix(face.top, face.middle, float(row - 2) / 8.0f);
  if (row <= 18) return Mix(face.middle, face.bottom, float(row - 10) / 8.0f);
  return face.bottom;
}

// Keeps alpha and scales red, green and blue by 3/5 with integer division, so a channel of 0xFF
// becomes 153.
Argb Darker(Argb c) {
  const Argb a = c & 0xFF000000;
  auto half = [&](int shift) { return (((c >> shift) & 0xFF) * 3 / 5) << shift; };
  return a | half(16) | half(8) | half(0);
}

// A white wash whose alpha starts at 80 on row 2 and falls in integer steps of 80/17 per row: row
// 18 gets 80 - 1280/17 = 5 and row 19, the last drawn because the loop stops below
// CaptionSpriteHeight, gets 0.
void DrawNormalFace(draw::Bitmap& sprite, int x, int width) {
  for (int row = 2; row < CaptionSpriteHeight; ++row) {
    const int alpha = std::max(0, 80 - (row - 2) * 80 / 17);
    for (int col = x; col < x + width; ++col) sprite.SetPixel(col, row, Argb(alpha) << 24 | 0xFFFFFF);
  }
}

// Fills rows 2 .. 19 with the blended face, then overwrites the first and last column of the cell
// with the darker shade of the same row as its side edges.
void DrawButtonFace(draw::Bitmap& sprite, int x, int width, const Face& face) {
  for (int row = 2; row < CaptionSpriteHeight; ++row) {
    const Argb c = FaceRow(face, row);
    for (int col = x; col < x + width; ++col) sprite.SetPixel(col, row, c);
    sprite.SetPixel(x, row, Darker(c));
    sprite.SetPixel(x + width - 1, row, Darker(c));
  }
}

// Glyph strokes, centred in the cell (cx, cy is the middle of rows 2 .. 20).
void StrokeGlyph(draw::Graphics& g, Glyph glyph, float cx, float cy, Argb color) {
  // The 1.6-pixel pen draws the close cross and the gear; the 1-pixel pen draws the outlines; the
  // brush fills the solid parts.
  const draw::Pen pen(color, 1.6f);
  const draw::Pen thin(color, 1.0f);
  const draw::Brush fill = draw::Brush::Solid(color);
  switch (glyph) {
    case Glyph::Close:
      g.DrawLine(pen, {cx - 4, cy - 4}, {cx + 4, cy + 4});
      g.DrawLine(pen, {cx - 4, cy + 4}, {cx + 4, cy - 4});
      break;
    case Glyph::Maximise:
      g.DrawRectangle(thin, {cx - 5, cy - 4, 10, 8});
      // The extra line one pixel below the top edge thickens the top of the window outline.
      g.DrawLine(thin, {cx - 5, cy - 3}, {cx + 5, cy - 3});
      break;
    case Glyph::Restore:
      // The back window is an open outline starting on the front window's top edge and ending on
      // its right edge, so it never crosses the front rectangle drawn next.
      g.DrawLines(thin, {PointF{cx - 2, cy - 2}, PointF{cx - 2, cy - 6}, PointF{cx + 6, cy - 6}, PointF{cx + 6, cy},
                         PointF{cx + 3, cy}});
      g.DrawRectangle(thin, {cx - 5, cy - 2, 8, 6});
      g.DrawLine(thin, {cx - 5, cy - 1}, {cx + 3, cy - 1});
      break;
    case Glyph::Minimise:
      g.FillRectangle(fill, {cx - 4, cy + 2, 9, 2});
      break;
    case Glyph::Menu:
      g.DrawRectangle(thin, {cx - 5, cy - 5, 10, 8});
      g.FillPolygon(fill, {PointF{cx - 3, cy + 4}, PointF{cx + 3, cy + 4}, PointF{cx, cy + 7}});
      break;
    case Glyph::Shirt: {
      const std::vector<PointF> shirt{{cx - 2, cy - 5}, {cx - 6, cy - 3}, {cx - 4, cy},    {cx - 3, cy - 1},
                                      {cx - 3, cy + 5}, {cx + 3, cy + 5}, {cx + 3, cy - 1}, {cx + 4, cy},
                                      {cx + 6, cy - 3}, {cx + 2, cy - 5}, {cx, cy - 3}};
      g.DrawPolygon(thin, shirt);
      break;
    }
    case Glyph::Bubble: {
      draw::Path path;
      path.AddEllipse({cx - 6, cy - 5, 12, 8});
      g.DrawPath(thin, path);
      g.FillPolygon(fill, {PointF{cx - 3, cy + 2}, PointF{cx - 1, cy + 2}, PointF{cx - 4, cy + 5}});
      break;
    }
    case Glyph::Gear: {
      constexpr float Pi = 3.14159265f;
      // Eight spokes at 45-degree steps, each from radius 3.5, where the ring drawn afterwards
      // lies, out to radius 6.
      for (int i = 0; i < 8; ++i) {
        const float a = Pi * float(i) / 4.0f;
        g.DrawLine(pen, {cx + 3.5f * std::cos(a), cy + 3.5f * std::sin(a)}, {cx + 6 * std::cos(a), cy + 6 * std::sin(a)});
      }
      g.DrawEllipse(pen, {cx - 3.5f, cy - 3.5f, 7, 7});
      break;
    }
  }
}

void DrawGlyph(draw::Graphics& g, Glyph glyph, int x, int width) {
  const float cx = float(x) + float(width) / 2.0f;
  // 11 is the middle of rows 2 .. 20, the part of a cell a button draws.
  const float cy = 11.0f;
  // The shade is drawn first, half a pixel down and right, so the white glyph over it keeps a dark
  // edge on that side.
  StrokeGlyph(g, glyph, cx + 0.5f, cy + 0.5f, GlyphShade);
  StrokeGlyph(g, glyph, cx, cy, GlyphColor);
}

// normalX is the left of the normal cell; the hover and pressed cells follow in steps of width +
// 1, the extra column being the transparent gap.
struct CellColumn {
  int normalX;
  int width;
  Glyph glyph;
  bool close;
};

// The close column at 0 and width 39 has cells at 0, 40 and 80 and its last gap at 119, so
// maximise starts at 120; each 28-wide column spans 3 x 29 = 87 pixels, putting the last gap at x
// 728, the final column of the sprite.
constexpr CellColumn Columns[] = {
    {0, 39, Glyph::Close, true},     {120, 28, Glyph::Maximise, false}, {207, 28, Glyph::Restore, false},
    {294, 28, Glyph::Minimise, false}, {381, 28, Glyph::Menu, false},   {468, 28, Glyph::Shirt, false},
    {555, 28, Glyph::Bubble, false},  {642, 28, Glyph::Gear, false},
};

draw::Image BuildSprite() {
  draw::Bitmap sprite(CaptionSpriteWidth, CaptionSpriteHeight);
  // Row 1 across the whole width is the thin dark line under transparent row 0; the gap columns
  // lose it again at the end.
  for (int x = 0; x < CaptionSpriteWidth; ++x) sprite.SetPixel(x, 1, 0x1E000000);
  for (const CellColumn& column : Columns) {
    const int step = column.width + 1;
    DrawNormalFace(sprite, column.normalX, column.width);
    // The cell after the normal one is hover and the next is pressed, matching CaptionCellState
    // values 1 and 2; close picks its own faces.
    DrawButtonFace(sprite, column.normalX + step, column.width, column.close ? CloseHover : OtherHover);
    DrawButtonFace(sprite, column.normalX + 2 * step, column.width, column.close ? ClosePressed : OtherPressed);
  }
  {
    // The Graphics is scoped so that it is destroyed before the gaps are cleared pixel by pixel
    // and the bitmap becomes an image.
    draw::Graphics g(sprite);
    g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
    for (const CellColumn& column : Columns) {
      const int step = column.width + 1;
      // Every cell, the normal one included, gets its column's glyph.
      for (int cell = 0; cell < 3; ++cell) DrawGlyph(g, column.glyph, column.normalX + cell * step, column.width);
    }
  }
  // The separating columns stay fully transparent, the thin line included.
  for (const CellColumn& column : Columns) {
    const int step = column.width + 1;
    for (int cell = 0; cell < 3; ++cell) {
      // The column right after each cell, cleared last so that no face or antialiased glyph pixel
      // remains in it.
      const int gap = column.normalX + cell * step + column.width;
      for (int row = 0; row < CaptionSpriteHeight; ++row) sprite.SetPixel(gap, row, 0);
    }
  }
  return draw::Image::FromBitmap(sprite);
}

}  // namespace

const draw::Image& CaptionSprite() {
  // A function-local static: built on the first call, initialised only once by the language even
  // when first calls overlap, and kept until the program ends.
  static const draw::Image sprite = BuildSprite();
  return sprite;
}

RectF CaptionCellRect(int buttonType, bool maximised, CaptionCellState state) {
  int column = -1;
  // Maps each button-type bit to a column of Columns; type 8 takes restore (column 2) when
  // maximised and maximise (column 1) otherwise.
  switch (buttonType) {
    case 4: column = 0; break;
    case 8: column = maximised ? 2 : 1; break;
    case 16: column = 3; break;
    case 32: column = 4; break;
    case 64: column = 5; break;
    case 128: column = 6; break;
    case 256: column = 7; break;
    default: return RectF{};
  }
  const CellColumn& c = Columns[column];
  // The state's value counts steps of width + 1; minimise pressed, for example, is 294 + 2 x 29 =
  // 352.
  const int x = c.normalX + static_cast<int>(state) * (c.width + 1);
  // Top 2 and height 19 cover rows 2 .. 20, of which row 20 lies below the 20-row picture.
  return RectF{float(x), 2.0f, float(c.width), 19.0f};
}

}  // namespace yj::uikit
