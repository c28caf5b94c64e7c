// Shapes, clips, gradients and images on pixels of rendered bitmaps.
#include <gtest/gtest.h>

#include "platform/draw/graphics.h"
#include "platform/draw/tests/test_images.h"

namespace yj::draw {
namespace {

int Alpha(Argb c) { return int(c >> 24); }

constexpr Argb Red = 0xFFFF0000;

TEST(GraphicsShapes, AliasedFillCoversWidthByHeightPixelsFromItsCorner) {
  Bitmap b(12, 12);
  Graphics g(b);
  g.SetSmoothingMode(SmoothingMode::None);
  g.FillRectangle(Brush::Solid(Red), RectF{2, 3, 5, 4});
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 2 && x <= 6 && y >= 3 && y <= 6;
      EXPECT_EQ(b.Pixel(x, y), inside ? Red : 0u) << x << "," << y;
    }
  }
}

TEST(GraphicsShapes, AntialiasedFillHasHalfPixelsOnEveryEdge) {
  // Pixel centres lie on integer coordinates: the fill (0, 0, 9, 9) covers
  // pixels 1..8 wholly and the pixels 0 and 9 of each edge by half.
  Bitmap b(12, 12);
  Graphics g(b);
  g.SetSmoothingMode(SmoothingMode::AntiAlias);
  g.FillRectangle(Brush::Solid(Red), RectF{0, 0, 9, 9});
  EXPECT_EQ(b.Pixel(4, 4), Red);
  EXPECT_EQ(b.Pixel(8, 8), Red);
  EXPECT_NEAR(Alpha(b.Pixel(0, 4)), 128, 3);
  EXPECT_NEAR(Alpha(b.Pixel(9, 4)), 128, 3);
  EXPECT_NEAR(Alpha(b.Pixel(4, 9)), 128, 3);
  EXPECT_EQ(b.Pixel(10, 4), 0u);
}

TEST(GraphicsShapes, OutlineOfWidthMinusOneLiesOnTheOutermostPixels) {
  for (auto mode : {SmoothingMode::None, SmoothingMode::AntiAlias}) {
    SCOPED_TRACE(int(mode));
    Bitmap b(10, 10);
    Graphics g(b);
    g.SetSmoothingMode(mode);
    // A 6 x 5 box at (1, 2) drawn as (1, 2, 5, 4).
    g.DrawRectangle(Pen(Red), RectF{1, 2, 5, 4});
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool box = x >= 1 && x <= 6 && y >= 2 && y <= 6;
        const bool edge = box && (x == 1 || x == 6 || y == 2 || y == 6);
        EXPECT_EQ(b.Pixel(x, y), edge ? Red : 0u) << x << "," << y;
      }
    }
  }
}

TEST(GraphicsShapes, LinesAndDashes) {
  Bitmap b(20, 8);
  Graphics g(b);
  g.SetSmoothingMode(SmoothingMode::AntiAlias);
  g.DrawLine(Pen(Red, 1), PointF{1, 3}, PointF{18, 3});
  EXPECT_EQ(b.Pixel(10, 3), Red);
  EXPECT_EQ(b.Pixel(10, 2), 0u);
  EXPECT_EQ(b.Pixel(10, 4), 0u);
  // A 2-pixel line covers its row and the one below half a pixel each side.
  g.DrawLine(Pen(0xFF0000FF, 2), PointF{1, 6}, PointF{18, 6});
  EXPECT_EQ(b.Pixel(10, 6) & 0xFFFFFF, 0x0000FFu);
  // Dashes: three on, one off.
  Bitmap d(16, 3);
  Graphics gd(d);
  gd.SetSmoothingMode(SmoothingMode::None);
  gd.DrawLine(Pen(Red, 1, DashStyle::Dash), PointF{0, 1}, PointF{16, 1});
  int on = 0;
  for (int x = 0; x < 16; ++x) on += d.Pixel(x, 1) == Red;
  EXPECT_GE(on, 10);
  EXPECT_LE(on, 13);
}

TEST(GraphicsShapes, ClipsCombineAndClearReplacesPixels) {
  Bitmap b(10, 10);
  b.Fill(0xFF0000FF);
  Graphics g(b);
  g.SetClip(RectF{2, 2, 3, 3});
  EXPECT_FALSE(g.IsClipInfinite());
  g.Clear(0x00FFFFFF);  // transparent white replaces, inside the clip only
  EXPECT_EQ(b.Pixel(2, 2), 0u);
  EXPECT_EQ(b.Pixel(4, 4), 0u);
  EXPECT_EQ(b.Pixel(5, 4), 0xFF0000FFu);
  EXPECT_EQ(b.Pixel(1, 2), 0xFF0000FFu);

  // Exclude from no clip: everything but the rectangle.
  g.ResetClip();
  g.SetClip(RectF{1, 1, 8, 8}, CombineMode::Exclude);
  g.Clear(Red);
  EXPECT_EQ(b.Pixel(0, 0), Red);
  EXPECT_EQ(b.Pixel(9, 5), Red);
  EXPECT_EQ(b.Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(b.Pixel(8, 8), 0xFF0000FFu);

  // Intersect narrows; a fill sees the clip too.
  g.ResetClip();
  g.SetClip(RectF{0, 0, 6, 10});
  g.SetClip(RectF{4, 0, 6, 10}, CombineMode::Intersect);
  g.SetSmoothingMode(SmoothingMode::None);
  g.FillRectangle(Brush::Solid(0xFF00FF00), RectF{0, 5, 10, 1});
  EXPECT_EQ(b.Pixel(3, 5), 0xFF0000FFu);
  EXPECT_EQ(b.Pixel(4, 5), 0xFF00FF00u);
  EXPECT_EQ(b.Pixel(5, 5), 0xFF00FF00u);
  EXPECT_EQ(b.Pixel(6, 5), 0xFF0000FFu);
  g.ResetClip();
  EXPECT_TRUE(g.IsClipInfinite());
}

TEST(GraphicsShapes, RoundedPathFillsInsideItsCorners) {
  Bitmap b(30, 30);
  Graphics g(b);
  g.SetSmoothingMode(SmoothingMode::AntiAlias);
  Path p;
  const float d = 10;
  p.AddArc(RectF{0, 0, d, d}, 180, 90);
  p.AddArc(RectF{29 - d, 0, d, d}, 270, 90);
  p.AddArc(RectF{29 - d, 29 - d, d, d}, 0, 90);
  p.AddArc(RectF{0, 29 - d, d, d}, 90, 90);
  p.CloseFigure();
  g.FillPath(Brush::Solid(Red), p);
  EXPECT_EQ(b.Pixel(15, 15), Red);
  EXPECT_EQ(b.Pixel(15, 1), Red);   // top edge between the corners
  EXPECT_EQ(Alpha(b.Pixel(0, 0)), 0);  // the corner is cut
  EXPECT_EQ(Alpha(b.Pixel(29, 29)), 0);
}

TEST(GraphicsShapes, LinearGradientsRunFromFirstToSecondColour) {
  Bitmap b(20, 20);
  Graphics g(b);
  const RectF r{0, 0, 20, 20};
  g.FillRectangle(Brush::LinearGradient(r, 0x01FFFFFF, 0xBEFFFFFF, LinearGradientMode::Vertical, WrapMode::TileFlipXY),
                  RectF{0, 0, 19, 19});
  int last = -1;
  for (int y = 1; y < 19; ++y) {
    const int a = Alpha(b.Pixel(10, y));
    EXPECT_GE(a, last) << y;
    last = a;
  }
  EXPECT_LT(Alpha(b.Pixel(10, 1)), 30);
  EXPECT_GT(Alpha(b.Pixel(10, 18)), 160);
  // Horizontal: dark at the left, light at the right.
  Bitmap h(20, 4);
  Graphics gh(h);
  gh.FillRectangle(Brush::LinearGradient(RectF{0, 0, 20, 4}, 0xFF000000, 0xFFFFFFFF, LinearGradientMode::Horizontal),
                   RectF{0, 0, 19, 3});
  EXPECT_LT(h.Pixel(1, 1) & 0xFF, 40u);
  EXPECT_GT(h.Pixel(18, 1) & 0xFF, 215u);
}

TEST(GraphicsShapes, ImagesScaleIntoTheirRectangle) {
  // A 2 x 2 picture of four colours into a 20 x 20 box at (10, 10).
  Bitmap src(2, 2);
  src.SetPixel(0, 0, 0xFFFF0000);
  src.SetPixel(1, 0, 0xFF00FF00);
  src.SetPixel(0, 1, 0xFF0000FF);
  src.SetPixel(1, 1, 0xFFFFFFFF);
  const Image image = Image::FromBitmap(src);
  Bitmap b(40, 40);
  Graphics g(b);
  g.SetInterpolationMode(InterpolationMode::NearestNeighbor);
  g.DrawImage(image, RectF{10, 10, 20, 20});
  EXPECT_EQ(b.Pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(b.Pixel(29, 10), 0xFF00FF00u);
  EXPECT_EQ(b.Pixel(10, 29), 0xFF0000FFu);
  EXPECT_EQ(b.Pixel(29, 29), 0xFFFFFFFFu);
  EXPECT_EQ(b.Pixel(9, 10), 0u);
  EXPECT_EQ(b.Pixel(30, 30), 0u);
  // A source part: the right column only, stretched.
  g.DrawImage(image, RectF{0, 0, 4, 4}, RectF{1, 0, 1, 2});
  EXPECT_EQ(b.Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(b.Pixel(3, 3), 0xFFFFFFFFu);
  // Image attributes: a colour matrix that halves alpha.
  Bitmap c(4, 4);
  Graphics gc(c);
  const ImageAttributes half = ImageAttributes::AlphaScale(128);
  gc.DrawImage(image, RectF{0, 0, 4, 4}, RectF{0, 0, 2, 2}, &half);
  EXPECT_NEAR(Alpha(c.Pixel(0, 0)), 128, 2);
  // A general matrix: swap red and blue.
  ImageAttributes swap;
  ColorMatrix m{};
  m[0][2] = 1;
  m[1][1] = 1;
  m[2][0] = 1;
  m[3][3] = 1;
  m[4][4] = 1;
  swap.SetColorMatrix(m);
  Bitmap s(2, 2);
  Graphics gs(s);
  gs.DrawImage(image, RectF{0, 0, 2, 2}, RectF{0, 0, 2, 2}, &swap);
  EXPECT_EQ(s.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(s.Pixel(0, 1), 0xFFFF0000u);
}

TEST(GraphicsShapes, HighQualityShrinkAveragesEveryPixel) {
  // A 1-pixel grid shrunk to a third: every output pixel is an even grey,
  // which plain bilinear sampling would not give.
  Bitmap src(30, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) src.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
  }
  Bitmap b(10, 10);
  Graphics g(b);
  g.SetInterpolationMode(InterpolationMode::HighQualityBilinear);
  g.DrawImage(src, RectF{0, 0, 10, 10}, RectF{0, 0, 30, 30});
  const int grey = int(b.Pixel(5, 5) & 0xFF);
  EXPECT_GT(grey, 90);
  EXPECT_LT(grey, 165);
}

}  // namespace
}  // namespace yj::draw
