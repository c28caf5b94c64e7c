// The toolkit's shapes, borders, glow outline and image routines on pixels.
#include <gtest/gtest.h>

#include "uikit/draw_shapes.h"

namespace yj::uikit {
namespace {

int Alpha(Argb c) { return int(c >> 24); }

struct Canvas {
  draw::Bitmap bitmap;
  draw::Graphics g;
  Canvas(int w, int h, draw::SmoothingMode mode = draw::SmoothingMode::AntiAlias) : bitmap(w, h), g(bitmap) {
    g.SetSmoothingMode(mode);
  }
};

TEST(DrawShapesTest, FilledRectanglesLieOnWidthMinusOne) {
  Canvas aliased(12, 12, draw::SmoothingMode::None);
  FillRectColor(aliased.g, RectF{0, 0, 10, 10}, 0xFFFF0000);
  EXPECT_EQ(aliased.bitmap.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(aliased.bitmap.Pixel(8, 8), 0xFFFF0000u);
  EXPECT_EQ(aliased.bitmap.Pixel(9, 5), 0u);
  EXPECT_EQ(aliased.bitmap.Pixel(5, 9), 0u);

  // The composition buffers draw antialiased: the fill (10, 10, 20, 20)
  // covers 19 x 19 pixels from (10, 10), its outermost ones by half.
  Canvas smooth(40, 40);
  FillRectColor(smooth.g, RectF{10, 10, 20, 20}, 0xFF0000FF);
  EXPECT_EQ(smooth.bitmap.Pixel(20, 20), 0xFF0000FFu);
  EXPECT_EQ(smooth.bitmap.Pixel(11, 28), 0xFF0000FFu);
  EXPECT_NEAR(Alpha(smooth.bitmap.Pixel(10, 20)), 128, 3);
  EXPECT_NEAR(Alpha(smooth.bitmap.Pixel(29, 20)), 128, 3);
  EXPECT_EQ(smooth.bitmap.Pixel(30, 20), 0u);
}

TEST(DrawShapesTest, GradientRunsOverTheWholeRectangle) {
  Canvas c(10, 50);
  FillGradientRect(c.g, RectF{0, 0, 10, 50}, ColorToArgb(White, 1), ColorToArgb(White, 190));
  EXPECT_LT(Alpha(c.bitmap.Pixel(5, 1)), 12);
  EXPECT_GT(Alpha(c.bitmap.Pixel(5, 47)), 170);
  EXPECT_EQ(c.bitmap.Pixel(5, 25) & 0xFFFFFF, 0xFFFFFFu);
  // Horizontal mode: left to right.
  Canvas h(50, 4);
  FillGradientRect(h.g, RectF{0, 0, 50, 4}, 0xFF000000, 0xFFFFFFFF, 0);
  EXPECT_LT(h.bitmap.Pixel(2, 1) & 0xFF, h.bitmap.Pixel(45, 1) & 0xFF);
}

TEST(DrawShapesTest, BorderStyles) {
  // Solid without a colour: grey 0x646464 at 254 on the outermost pixels.
  Canvas solid(12, 10);
  DrawStyledBorder(solid.g, RectF{1, 1, 10, 8}, BorderSolid);
  EXPECT_EQ(solid.bitmap.Pixel(1, 4), 0xFE646464u);
  EXPECT_EQ(solid.bitmap.Pixel(10, 4), 0xFE646464u);
  EXPECT_EQ(solid.bitmap.Pixel(5, 8), 0xFE646464u);
  EXPECT_EQ(solid.bitmap.Pixel(5, 4), 0u);
  EXPECT_EQ(solid.bitmap.Pixel(11, 4), 0u);

  // Any other value is the colour of a solid border.
  Canvas coloured(12, 10);
  DrawStyledBorder(coloured.g, RectF{0, 0, 12, 10}, ColorToArgb(Black, 110));
  EXPECT_EQ(coloured.bitmap.Pixel(0, 5), 0x6E000000u);
  EXPECT_EQ(coloured.bitmap.Pixel(11, 5), 0x6E000000u);

  // Sunken with width 2: dark top and left 2 wide, light bottom and right 1 wide.
  Canvas sunken(20, 20, draw::SmoothingMode::None);
  DrawStyledBorder(sunken.g, RectF{2, 2, 16, 16}, BorderSunken, std::nullopt, 2);
  EXPECT_EQ(Alpha(sunken.bitmap.Pixel(10, 2)), 160);
  EXPECT_EQ(Alpha(sunken.bitmap.Pixel(2, 10)), 160);
  int darkRows = 0;
  for (int y = 0; y < 6; ++y) darkRows += Alpha(sunken.bitmap.Pixel(10, y)) == 160;
  EXPECT_EQ(darkRows, 2);
  EXPECT_EQ(sunken.bitmap.Pixel(10, 17) & 0xFFFFFF, 0xFFFFFFu);
  int lightRows = 0;
  for (int y = 14; y < 20; ++y) lightRows += Alpha(sunken.bitmap.Pixel(10, y)) == 245;
  EXPECT_EQ(lightRows, 1);

  // Dashed (the focus rectangle): black at 90, with gaps.
  Canvas dashed(30, 6, draw::SmoothingMode::None);
  DrawStyledBorder(dashed.g, RectF{0, 0, 30, 6}, BorderDashed);
  int on = 0;
  for (int x = 0; x < 30; ++x) on += dashed.bitmap.Pixel(x, 0) == 0x5A000000u;
  EXPECT_GT(on, 15);
  EXPECT_LT(on, 28);
}

TEST(DrawShapesTest, RoundedRectangles) {
  Canvas nothing(20, 20);
  DrawRoundedRect(nothing.g, RectF{0, 0, 20, 20}, 6, std::nullopt, std::nullopt);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(nothing.bitmap.Pixel(x, y), 0u);
  }
  Canvas c(30, 30);
  DrawRoundedRect(c.g, RectF{0, 0, 30, 30}, 10, 0xFFFFFFFF, 0xFF000000);
  EXPECT_EQ(c.bitmap.Pixel(15, 15), 0xFFFFFFFFu);  // fill
  EXPECT_EQ(c.bitmap.Pixel(15, 0), 0xFF000000u);   // outline on the top row
  EXPECT_EQ(c.bitmap.Pixel(15, 29), 0xFF000000u);  // and on the bottom one
  EXPECT_LT(Alpha(c.bitmap.Pixel(0, 0)), 40);      // corner cut
  // The clip path: arcs at (r - d, t), (r - d, b - d - 1), (l, b - d - 0.5),
  // (l, t - 0.5).
  const draw::Path clip = BuildRoundedClipPath(RectF{0, 0, 100, 50}, 10);
  const RectF bounds = clip.Bounds();
  EXPECT_NEAR(bounds.left, 0, 1e-4);
  EXPECT_NEAR(bounds.top, -0.5, 1e-4);
  EXPECT_NEAR(bounds.left + bounds.width, 100, 1e-4);
  EXPECT_NEAR(bounds.top + bounds.height, 49.5, 1e-4);
  const draw::Path outline = BuildRoundedRectPath(RectF{0, 0, 100, 50}, 10);
  EXPECT_NEAR(outline.Bounds().width, 99, 1e-4);
  EXPECT_NEAR(outline.Bounds().height, 49, 1e-4);
}

TEST(DrawShapesTest, GlowOutlineRingsLieOutsideTheRectangle) {
  Canvas c(60, 60);
  const RectF r{20, 20, 20, 20};
  DrawGlowOutline(c.g, r, 0);
  // Nothing inside the rectangle; rings 1 to 4 pixels outside it, fading.
  EXPECT_EQ(c.bitmap.Pixel(30, 25), 0u);
  const int ring1 = Alpha(c.bitmap.Pixel(30, 19));
  const int ring2 = Alpha(c.bitmap.Pixel(30, 18));
  const int ring4 = Alpha(c.bitmap.Pixel(30, 16));
  EXPECT_NEAR(ring1, 75, 4);
  EXPECT_NEAR(ring2, 55, 4);
  EXPECT_NEAR(ring4, 15, 4);
  EXPECT_EQ(c.bitmap.Pixel(30, 14), 0u);
  EXPECT_EQ(r, (RectF{20, 20, 20, 20}));
}

TEST(DrawShapesTest, ImagesCentredOrStretched) {
  draw::Bitmap src(16, 16);
  src.Fill(0xFFFF0000);
  const draw::Image image = draw::Image::FromBitmap(src);
  Canvas c(30, 30);
  DrawImageInRect(c.g, image, 0, 0, 24.0f, 24.0f, true);
  EXPECT_EQ(c.bitmap.Pixel(4, 4), 0xFFFF0000u);
  EXPECT_EQ(c.bitmap.Pixel(19, 19), 0xFFFF0000u);
  EXPECT_EQ(c.bitmap.Pixel(3, 10), 0u);
  EXPECT_EQ(c.bitmap.Pixel(20, 10), 0u);
  // Without a size: stretched to its own size at (left, top).
  Canvas own(30, 30);
  DrawImageInRect(own.g, image, 5, 6);
  EXPECT_EQ(own.bitmap.Pixel(5, 6), 0xFFFF0000u);
  EXPECT_EQ(own.bitmap.Pixel(20, 21), 0xFFFF0000u);
  EXPECT_EQ(own.bitmap.Pixel(21, 21), 0u);

  // A 200 x 40 strip squeezed whole into 40 x 40.
  draw::Bitmap strip(200, 40);
  strip.Fill(0xFF00FF00);
  for (int y = 0; y < 40; ++y) {
    for (int x = 100; x < 200; ++x) strip.SetPixel(x, y, 0xFF0000FF);
  }
  Canvas part(80, 80);
  part.g.SetInterpolationMode(draw::InterpolationMode::NearestNeighbor);
  EXPECT_TRUE(DrawImagePart(part.g, draw::Image::FromBitmap(strip), RectF{30, 40, 40, 40}));
  EXPECT_EQ(part.bitmap.Pixel(32, 60), 0xFF00FF00u);
  EXPECT_EQ(part.bitmap.Pixel(68, 60), 0xFF0000FFu);
  EXPECT_EQ(part.bitmap.Pixel(71, 60), 0u);
  EXPECT_FALSE(DrawImagePart(part.g, draw::Image(), RectF{0, 0, 5, 5}));
}

}  // namespace
}  // namespace yj::uikit
