// Rectangles with the 1e-7 tolerance, colour conversions, darkness tests and
// the signed high word.
#include <gtest/gtest.h>

#include "uikit/colors.h"
#include "uikit/geometry.h"

namespace yj::uikit {
namespace {

// A ColorRef holds red in its lowest byte and blue in its third, the Argb value the other way
// round: 0xFF8800 with alpha 80 gives 0x50, then 00, 88, FF. No alpha and 255 both store FE.
TEST(ColorTest, ColorToArgbNeverStoresFullAlpha) {
  struct Case {
    ColorRef color;
    std::optional<int> alpha;
    Argb expected;
  };
  const Case cases[] = {
      {White, std::nullopt, 0xFEFFFFFF},
      {White, 255, 0xFEFFFFFF},
      {White, 0, 0x00FFFFFF},
      {0xFF8800, 80, 0x500088FF},     // red 0, green 136, blue 255
      {0x646464, 255, 0xFE646464},
      {Black, 110, 0x6E000000},
      {0x01FF0000, 90, 0x5A0000FF},   // the highest byte plays no part
      {Rgb(17, 34, 51), 254, 0xFE112233},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToArgb(c.color, c.alpha), c.expected) << std::hex << c.color;
  }
  // Alphas outside 0 to 255 are pinned: 300 stores the same FE as 255, and -5 stores 0.
  EXPECT_EQ(ColorToArgb(White, 300), 0xFEFFFFFFu);
  EXPECT_EQ(ColorToArgb(White, -5), 0x00FFFFFFu);
}

TEST(ColorTest, ArgbToColorRefAndBack) {
  std::uint8_t alpha = 0;
  EXPECT_EQ(ArgbToColorRef(0x80112233, &alpha), 0x00332211u);
  EXPECT_EQ(alpha, 0x80);
  EXPECT_EQ(ArgbToColorRef(0xFE112233, &alpha), Rgb(0x11, 0x22, 0x33));
  EXPECT_EQ(alpha, 254);
  // Each of these has an alpha of at most FE, the highest ColorToArgb stores, so splitting and
  // rebuilding returns the same value.
  for (Argb v : {0x00000000u, 0x7F123456u, 0xFEFFFFFFu, 0x01ABCDEFu}) {
    std::uint8_t a = 0;
    const ColorRef c = ArgbToColorRef(v, &a);
    EXPECT_EQ(ColorToArgb(c, a), v);
  }
  const ArgbParts p = SplitArgb(0x80112233);
  EXPECT_EQ(p.alpha, 0x80);
  EXPECT_EQ(p.red, 0x11);
  EXPECT_EQ(p.green, 0x22);
  EXPECT_EQ(p.blue, 0x33);
}

// A channel counts as light only at 126 or more, and at least two of red, green and blue must be
// light for the colour not to be dark.
TEST(ColorTest, DarkUnlessTwoChannelsAreAbove125) {
  struct Case {
    Argb color;
    bool dark;
  };
  const Case cases[] = {
      {0xFF7D7D7D, true},   // all 125
      {0xFFC80000, true},   // only red high
      {0xFF7E7E00, false},  // red and green 126
      {0x007F7F00, false},  // alpha plays no part
      {0x00000000, true},   {0xFE000000, true}, {0x00FFFFFF, false},
      {0xFF00FFFF, false},  {0xFFFF00FF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDarkColor(c.color), c.dark) << std::hex << c.color;
}

// The rect is x, y, width, height and holds its left and top edges but not x + width: with x 10
// and width 20, x 29 is inside and x 30 is not.
TEST(GeometryTest, PointsAndOverlaps) {
  const RectF r{10, 10, 20, 20};
  EXPECT_TRUE(IsPointInRectF(r, 10, 10));
  EXPECT_TRUE(IsPointInRectF(r, 29, 29));
  EXPECT_FALSE(IsPointInRectF(r, 30, 10));
  EXPECT_FALSE(IsPointInRectF(r, 10, 30));
  EXPECT_FALSE(IsPointInRectF(r, 9, 15));
  // The tolerance: an edge 1e-8 away still counts as the edge.
  EXPECT_TRUE(IsPointInRectF(RectF{10.00000001f, 10, 5, 5}, 10, 10));

  // Rects that only share an edge do not intersect; a zero-width one does when its left edge lies
  // strictly inside, an empty one at the corner does not.
  const RectF a{0, 0, 10, 10};
  EXPECT_FALSE(RectsIntersect(a, RectF{10, 0, 10, 10}));  // edges touch
  EXPECT_FALSE(RectsIntersect(a, RectF{0, 10, 10, 10}));
  EXPECT_TRUE(RectsIntersect(a, RectF{9.5f, 0, 10, 10}));
  EXPECT_TRUE(RectsIntersect(a, RectF{5, 2, 0, 3}));  // width 0, left strictly inside
  EXPECT_FALSE(RectsIntersect(a, RectF{0, 0, 0, 0}));
  EXPECT_TRUE(RectsIntersect(a, RectF{-5, -5, 30, 30}));
}

// RectFToRect truncates each edge: right is 1.9 + 3.5 = 5.4, giving 5. ToPixelRect truncates the
// width itself, so 10.4 stays 10 while the right edge 9.9 gives 9.
TEST(GeometryTest, RectConversionTruncatesTowardZero) {
  EXPECT_EQ(RectFToRect(RectF{1.9f, 2.9f, 3.5f, 4.5f}), (win::Rect{1, 2, 5, 7}));
  EXPECT_EQ(RectFToRect(RectF{-1.5f, 0, 1, 1}), (win::Rect{-1, 0, 0, 1}));
  EXPECT_EQ(RectFToRect(RectF{-0.5f, 1.9f, 10.4f, 10.4f}), (win::Rect{0, 1, 9, 12}));
  const PixelRect p = ToPixelRect(RectF{-0.5f, 1.9f, 10.4f, 10.9f});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.width, 10);
  EXPECT_EQ(p.height, 10);

  // The offsets add to x, y, width and height: 5 - 1 = 4, 10 + 2 = 12.
  RectF r = MakeRectF(5, 5, 10, 10);
  AdjustRectF(r, -1, -1, 2, 2);
  EXPECT_EQ(r, (RectF{4, 4, 12, 12}));
  AdjustRectF(r, 1, 1, -2, -2);
  AdjustRectF(r);
  EXPECT_EQ(r, (RectF{5, 5, 10, 10}));
}

// The high word is read as a signed 16-bit value, so -120 and -3 stay negative while 0x7FFF stays
// 32767.
TEST(GeometryTest, HighWordKeepsItsSign) {
  EXPECT_EQ(GetHighWord((200 << 16) | 300), 200);
  EXPECT_EQ(GetLowWord((200 << 16) | 300), 300);
  EXPECT_EQ(GetHighWord(std::int64_t(win::MakeWParam(0, -120))), -120);  // a wheel step towards the user
  EXPECT_EQ(GetHighWord(win::MakeLParam(5, -3)), -3);                    // y above the window
  EXPECT_EQ(GetLowWord(win::MakeLParam(-7, 3)), -7);
  EXPECT_EQ(GetHighWord(0x7FFF0000), 32767);
}

}  // namespace
}  // namespace yj::uikit
