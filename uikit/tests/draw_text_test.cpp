// Text of the skinned windows: alignment, effects, glow and measuring.
#include <gtest/gtest.h>

#include "uikit/draw_text.h"
#include "uikit/toolkit.h"

namespace yj::uikit {
namespace {

// Bounding box and count of the pixels a predicate picks. The box starts inverted (left and top at
// 1 << 30, right and bottom at -1), so the first match sets all four edges. With no match the box
// stays inverted, which is why each test checks count before it reads the edges.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

template <typename Pred>
Ink InkWhere(const draw::Bitmap& b, Pred pred) {
  // Visits every pixel row by row and widens the box over each pixel the predicate accepts.
  Ink ink;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (!pred(b.Pixel(x, y))) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

class DrawTextTest : public ::testing::Test {
 protected:
  // Runs InitUiToolkit before every test body, ahead of any DefaultFont call.
  void SetUp() override { InitUiToolkit(); }
};

TEST_F(DrawTextTest, AlignmentFourCentresBothWaysAndOneStaysOnTop) {
  const RectF box{10, 10, 200, 60};
  // For a 200 x 60 box at (10, 10), both alignments centre the ink horizontally on 10 + 200 / 2 =
  // 110. Alignment 4 also centres it vertically on 10 + 60 / 2 = 40, while alignment 1 keeps its
  // top within 3 pixels of the box's top edge.
  for (int alignment : {1, 4}) {
    SCOPED_TRACE(alignment);
    draw::Bitmap b(220, 80);
    draw::Graphics g(b);
    RectF rect = box;
    DrawTextInRect(rect, g, "保存成功", DefaultFont(), {.color = 0xFF000000, .alignment = alignment});
    EXPECT_EQ(rect, box);
    // Alpha above 80 counts as ink, so faint antialiased edges do not move the box.
    const Ink ink = InkWhere(b, [](Argb p) { return (p >> 24) > 80; });
    ASSERT_GT(ink.count, 20);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 110, 3);
    if (alignment == 4) {
      EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 40, 3);
    } else {
      EXPECT_LE(ink.top, 13);
    }
  }
}

TEST_F(DrawTextTest, ShadowEffectsTakeTheAutomaticColour) {
  struct Case {
    Argb text;
    int effect;
    std::optional<Argb> effectColor;
    Argb expectedShadow;
  };
  // Dark text gets a white shadow at alpha 0x5A and white text a black one at 0x46. An explicit
  // effect colour is used as it is.
  const Case cases[] = {
      {0xFF000000, 1, std::nullopt, 0x5AFFFFFF},
      {0xFF202020, 2, AutomaticEffectColor, 0x5AFFFFFF},
      {0xFFFFFFFF, 1, std::nullopt, 0x46000000},
      {0xFFFFFFFF, 2, 0xFFFF0000, 0xFFFF0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    draw::Bitmap b(80, 30);
    draw::Graphics g(b);
    // Single-bit text makes every text pixel exactly the text colour, so the equality predicates
    // and the one-pixel offsets hold exactly.
    g.SetTextRenderingHint(draw::TextRenderingHint::SingleBitPerPixelGridFit);
    DrawTextInRect(RectF{10, 5, 60, 20}, g, "田", DefaultFont(),
                   {.color = c.text, .effect = c.effect, .effectColor = c.effectColor});
    const Ink text = InkWhere(b, [&](Argb p) { return p == c.text; });
    const Ink shadow = InkWhere(b, [&](Argb p) { return p == c.expectedShadow; });
    ASSERT_GT(text.count, 5);
    ASSERT_GT(shadow.count, 0);
    // Effect 1 puts the shadow one pixel up and left of the text; the other effects put it one
    // pixel down and right.
    const int d = c.effect == 1 ? -1 : 1;
    EXPECT_EQ(shadow.left, text.left + d);
    EXPECT_EQ(shadow.top, text.top + d);
  }
  // Unknown effects draw the text only.
  draw::Bitmap b(80, 30);
  draw::Graphics g(b);
  g.SetTextRenderingHint(draw::TextRenderingHint::SingleBitPerPixelGridFit);
  DrawTextInRect(RectF{10, 5, 60, 20}, g, "田", DefaultFont(), {.color = 0xFF000000, .effect = 7});
  // Any pixel that is neither transparent nor the text colour would be an effect.
  EXPECT_EQ(InkWhere(b, [](Argb p) { return p != 0 && p != 0xFF000000; }).count, 0);
}

TEST_F(DrawTextTest, GlowLiesAroundTheText) {
  draw::Bitmap b(160, 60);
  draw::Graphics g(b);
  DrawTextInRect(RectF{20, 20, 100, 20}, g, "窗口标题", DefaultFont(),
                 {.color = 0xFFFFFFFF, .effect = EffectGlow, .effectColor = 0xFF000000});
  // Halo pixels: dark and partly transparent, inside (x - 2, y - 2, 102, 23).
  const Ink halo = InkWhere(b, [](Argb p) { return (p >> 24) > 8 && (p & 0xFF) < 60; });
  ASSERT_GT(halo.count, 20);
  // The halo's bounds work out as 20 - 2 = 18 on the left and top, 18 + 102 = 120 on the right and
  // 18 + 23 = 41 at the bottom.
  EXPECT_GE(halo.left, 18);
  EXPECT_GE(halo.top, 18);
  EXPECT_LE(halo.right, 18 + 102);
  EXPECT_LE(halo.bottom, 18 + 23);
  // A glow rectangle under a pixel wide draws no glow and no crash.
  draw::Bitmap tiny(10, 10);
  draw::Graphics tg(tiny);
  // Passes only if the call returns; nothing is checked on the bitmap.
  DrawGlowText(RectF{0, 0, 0, 0}, tg, u"字", draw::StringFormat(), DefaultFont(), 0xFF000000);
}

TEST_F(DrawTextTest, MeasureTextAndHotkeys) {
  draw::Bitmap b(1, 1);
  draw::Graphics g(b);
  RectF one, two;
  ASSERT_TRUE(MeasureText(g, "确定要删除当前选中记录吗?", DefaultFont(), nullptr, RectF{}, one));
  EXPECT_GT(one.width, 100);
  EXPECT_NEAR(one.height, DefaultFont().LineSpacing(), 0.01);
  ASSERT_TRUE(MeasureText(g, "第一行\r\n第二行\r\n第三行", DefaultFont(), nullptr, RectF{}, two));
  EXPECT_NEAR(two.height, 3 * DefaultFont().LineSpacing(), 0.01);
  RectF none;
  // A default-constructed Font makes MeasureText report failure.
  EXPECT_FALSE(MeasureText(g, "x", draw::Font(), nullptr, RectF{}, none));

  // With prefix 0 the "&" is drawn and the ink reaches further right. Prefix 1 adds an underline,
  // so it has more ink than prefix 2.
  auto ink = [&](int prefix) {
    draw::Bitmap t(80, 24);
    draw::Graphics tg(t);
    DrawTextInRect(RectF{0, 0, 80, 24}, tg, "保存(&S)", DefaultFont(), {.color = 0xFF000000, .hotkeyPrefix = prefix});
    return InkWhere(t, [](Argb p) { return (p >> 24) > 80; });
  };
  EXPECT_GT(ink(0).right, ink(2).right);  // "&" drawn
  EXPECT_GT(ink(1).count, ink(2).count);  // underline
  // Centred vertically (buttons, check boxes, labels) the underline shows
  // too: the mnemonic draws more than its caption without one.
  for (const float height : {24.0f, 18.0f, 40.0f}) {
    auto centred = [&](const char* text) {
      draw::Bitmap t(80, 48);
      draw::Graphics tg(t);
      DrawTextInRect(RectF{0, 0, 80, height}, tg, text, DefaultFont(),
                     {.color = 0xFF000000, .alignment = 4, .hotkeyPrefix = 1, .flags = 0x1000});
      return InkWhere(t, [](Argb p) { return (p >> 24) > 80; });
    };
    const Ink with = centred("保存(&S)");
    const Ink without = centred("保存(S)");
    EXPECT_GT(with.count, without.count + 3) << height;
    EXPECT_GT(with.bottom, without.bottom) << height;
  }
  // The narrow literal converts to the same two characters in UTF-16.
  EXPECT_EQ(AnsiToUtf16("保存"), u"保存");
}

}  // namespace
}  // namespace yj::uikit
