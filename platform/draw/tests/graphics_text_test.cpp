// Fonts, text layout, measuring and drawing: text pixels exist and lie in
// the expected box; the measures follow alignment, wrapping, trimming and
// hotkey prefixes.
#include <gtest/gtest.h>

#include "platform/draw/graphics.h"

namespace yj::draw {
namespace {

// The bounds start inverted, with left and top huge and right and bottom at -1, so the first inked
// pixel sets all four at once. While count stays 0, Any() is false and the four bounds mean
// nothing.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  bool Any() const { return count > 0; }
};

// The box of the pixels that differ from transparent.
Ink InkOf(const Bitmap& b, std::uint32_t minAlpha = 60) {
  Ink ink;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      // Alpha is the top byte of the ARGB value. Pixels below minAlpha (60 of 255 by default)
      // count as blank, so faint antialiased fringes do not widen the box.
      if ((b.Pixel(x, y) >> 24) < minAlpha) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

Font Song12() { return Font::Create("宋体", 12); }

// The Chinese face names and the English name in any letter case must resolve, and an unknown or
// empty name must not. Create must give a null font for an unknown family or a zero size.
TEST(FontTest, WindowsFacesMapToInstalledFaces) {
  EXPECT_TRUE(Font::FamilyExists("宋体"));
  EXPECT_TRUE(Font::FamilyExists("黑体"));
  EXPECT_TRUE(Font::FamilyExists("微软雅黑"));
  EXPECT_TRUE(Font::FamilyExists("仿宋"));
  EXPECT_TRUE(Font::FamilyExists("SimSun"));
  EXPECT_TRUE(Font::FamilyExists("simsun"));
  EXPECT_FALSE(Font::FamilyExists("没有的字体"));
  EXPECT_FALSE(Font::FamilyExists(""));

  const Font song = Song12();
  ASSERT_FALSE(song.IsNull());
  EXPECT_EQ(song.FamilyName(), "宋体");
  EXPECT_FLOAT_EQ(song.SizePx(), 12);
  // For a 12-pixel font, the line spacing may lie anywhere from 12 to 18, one and a half times the
  // size.
  EXPECT_GE(song.LineSpacing(), 12);
  EXPECT_LE(song.LineSpacing(), 18);
  const Font bold = Font::Create("黑体", 22, FontStyleBold);
  EXPECT_EQ(bold.Style(), FontStyleBold);
  EXPECT_TRUE(Font::Create("没有的字体", 12).IsNull());
  EXPECT_TRUE(Font::Create("宋体", 0).IsNull());
}

TEST(TextTest, DrawnTextLiesInItsMeasuredBox) {
  const Font font = Song12();
  Bitmap b(200, 60);
  Graphics g(b);
  g.SetTextRenderingHint(TextRenderingHint::AntiAliasGridFit);
  const RectF layout{10, 10, 150, 30};
  StringFormat format;
  RectF box;
  // MeasureString reports success as a bool and writes the box through the pointer. With the
  // default format the box starts at the layout's top-left corner, and one line spacing of height
  // shows the text stayed on one line.
  ASSERT_TRUE(g.MeasureString("测试文字Text", font, layout, format, &box));
  EXPECT_FLOAT_EQ(box.left, 10);
  EXPECT_FLOAT_EQ(box.top, 10);
  EXPECT_GT(box.width, 6 * 11);
  EXPECT_LT(box.width, 150);
  EXPECT_NEAR(box.height, font.LineSpacing(), 0.01);
  g.DrawString("测试文字Text", font, layout, format, Brush::Solid(0xFF000000));
  const Ink ink = InkOf(b);
  ASSERT_TRUE(ink.Any());
  // The +1 on the right and bottom allows for antialiased pixels that spill into the pixel at the
  // box's far edge once it is truncated to int.
  EXPECT_GE(ink.left, int(box.left));
  EXPECT_LE(ink.right, int(box.left + box.width) + 1);
  EXPECT_GE(ink.top, int(box.top));
  EXPECT_LE(ink.bottom, int(box.top + box.height) + 1);
  EXPECT_GT(ink.count, 100);
}

TEST(TextTest, AlignmentPlacesTheTextBlock) {
  const Font font = Song12();
  Bitmap scratch(1, 1);
  Graphics g(scratch);
  const RectF layout{0, 0, 200, 100};
  struct Case {
    StringAlignment h, v;
  };
  RectF nearBox;
  StringFormat f;
  // nearBox, measured with the default format, is the reference size: alignment must move the box
  // but never change its width.
  g.MeasureString("居中", font, layout, f, &nearBox);
  for (const Case& c : {Case{StringAlignment::Center, StringAlignment::Center},
                        Case{StringAlignment::Far, StringAlignment::Far},
                        Case{StringAlignment::Near, StringAlignment::Center}}) {
    f.alignment = c.h;
    f.lineAlignment = c.v;
    RectF box;
    ASSERT_TRUE(g.MeasureString("居中", font, layout, f, &box));
    EXPECT_NEAR(box.width, nearBox.width, 0.01);
    // For example, a box 24 wide in the 200-wide layout gives 88 when centred, 176 at Far and 0 at
    // Near. The top is worked out the same way against the height of 100.
    const double wantLeft = c.h == StringAlignment::Center ? (200 - box.width) / 2
                            : c.h == StringAlignment::Far  ? 200 - box.width
                                                           : 0;
    const double wantTop = c.v == StringAlignment::Center ? (100 - box.height) / 2
                           : c.v == StringAlignment::Far  ? 100 - box.height
                                                          : 0;
    EXPECT_NEAR(box.left, wantLeft, 0.01);
    EXPECT_NEAR(box.top, wantTop, 0.01);
  }
  // Drawn centred text: ink centred in the box.
  Bitmap b(200, 40);
  Graphics gb(b);
  f.alignment = StringAlignment::Center;
  f.lineAlignment = StringAlignment::Center;
  gb.DrawString("居中对齐", font, RectF{0, 0, 200, 40}, f, Brush::Solid(0xFF000000));
  const Ink ink = InkOf(b);
  ASSERT_TRUE(ink.Any());
  // The vertical tolerance is looser because glyph ink does not fill the whole height of its line.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 4);
}

TEST(TextTest, ZeroRectangleDoesNotLimitAndNewlinesBreak) {
  const Font font = Song12();
  Bitmap scratch(1, 1);
  Graphics g(scratch);
  const StringFormat f;
  RectF one, two, three;
  int lines = 0;
  // An empty RectF as the layout sets no width or height limit. The line count comes out through
  // the last pointer, after the fitted-count pointer, which is null here.
  g.MeasureString("第一行", font, RectF{}, f, &one, nullptr, &lines);
  EXPECT_EQ(lines, 1);
  g.MeasureString("第一行\r\n第二行更长一些", font, RectF{}, f, &two, nullptr, &lines);
  EXPECT_EQ(lines, 2);
  EXPECT_NEAR(two.height, 2 * font.LineSpacing(), 0.01);
  EXPECT_GT(two.width, one.width);
  // A lone "\n" and a lone "\r" each break the line. The case above gave 2 lines, not 3, so "\r\n"
  // counts as one break.
  g.MeasureString("a\nb\rc", font, RectF{}, f, &three, nullptr, &lines);
  EXPECT_EQ(lines, 3);
  RectF empty;
  g.MeasureString("", font, RectF{5, 6, 0, 0}, f, &empty);
  EXPECT_EQ(empty, (RectF{5, 6, 0, 0}));
}

TEST(TextTest, WrappingAndNoWrap) {
  const Font font = Song12();
  Bitmap scratch(1, 1);
  Graphics g(scratch);
  const std::string text = "这是一段很长的文字，需要在窄的矩形里折成几行才能放得下。";
  StringFormat f;
  // Clearing the flags turns wrapping on. An 80-pixel width then forces at least three lines, each
  // one line spacing tall.
  f.flags = 0;
  RectF box;
  int lines = 0;
  g.MeasureString(text, font, RectF{0, 0, 80, 0}, f, &box, nullptr, &lines);
  EXPECT_GE(lines, 3);
  EXPECT_LE(box.width, 80);
  EXPECT_NEAR(box.height, lines * font.LineSpacing(), 0.01);
  f.flags = StringFormatFlagsNoWrap;
  g.MeasureString(text, font, RectF{0, 0, 80, 0}, f, &box, nullptr, &lines);
  EXPECT_EQ(lines, 1);
  // Under NoWrap the reported width is the layout's 80, not the full width of the text.
  EXPECT_FLOAT_EQ(box.width, 80);  // clipped to the layout width
}

TEST(TextTest, TrimmingCutsTheTextToTheWidth) {
  const Font font = Song12();
  Bitmap scratch(1, 1);
  Graphics g(scratch);
  const std::string text = "一二三四五六七八九十";
  RectF full;
  StringFormat f;
  f.flags = StringFormatFlagsNoWrap;
  // full is the untrimmed one-line width. The last case uses it to make a box just wide enough.
  g.MeasureString(text, font, RectF{}, f, &full);
  for (auto mode : {StringTrimming::Character, StringTrimming::Word, StringTrimming::EllipsisCharacter,
                    StringTrimming::EllipsisWord, StringTrimming::EllipsisPath}) {
    SCOPED_TRACE(int(mode));
    f.trimming = mode;
    RectF box;
    int fitted = 0;
    // A 61-pixel box holds about five of the 12-pixel characters, since 5 x 12 = 60. fitted
    // receives how many characters were laid out.
    g.MeasureString(text, font, RectF{0, 0, 61, 20}, f, &box, &fitted);
    EXPECT_LE(box.width, 61);
    EXPECT_GT(box.width, 20);
    // A path ellipsis keeps the end of the text.
    if (mode != StringTrimming::EllipsisPath) {
      EXPECT_LT(fitted, 10);
    }
  }
  // A text that fits is not trimmed.
  f.trimming = StringTrimming::EllipsisCharacter;
  RectF box;
  int fitted = 0;
  g.MeasureString(text, font, RectF{0, 0, full.width + 5, 20}, f, &box, &fitted);
  EXPECT_NEAR(box.width, full.width, 0.01);
  // fitted counts UTF-16 units, so the expected count comes from a u16string of the same ten
  // characters.
  EXPECT_EQ(fitted, int(std::u16string(u"一二三四五六七八九十").size()));
}

TEST(TextTest, HotkeyPrefixes) {
  const Font font = Song12();
  Bitmap scratch(1, 1);
  Graphics g(scratch);
  StringFormat f;
  RectF plain, none, shown, hidden;
  // plain is the reference. None keeps the '&' as a character and so measures wider, while Show
  // and Hide both drop it.
  g.MeasureString("Save", font, RectF{}, f, &plain);
  f.hotkeyPrefix = HotkeyPrefix::None;
  g.MeasureString("&Save", font, RectF{}, f, &none);
  f.hotkeyPrefix = HotkeyPrefix::Show;
  g.MeasureString("&Save", font, RectF{}, f, &shown);
  f.hotkeyPrefix = HotkeyPrefix::Hide;
  g.MeasureString("&Save", font, RectF{}, f, &hidden);
  EXPECT_GT(none.width, plain.width);
  EXPECT_NEAR(shown.width, plain.width, 0.01);
  EXPECT_NEAR(hidden.width, plain.width, 0.01);
  RectF amp, doubled;
  g.MeasureString("A&B", font, RectF{}, StringFormat(), &amp);
  f.hotkeyPrefix = HotkeyPrefix::Hide;
  // Under Hide, "&&" stands for one literal '&', so it measures like "A&B" under the default
  // format.
  g.MeasureString("A&&B", font, RectF{}, f, &doubled);
  EXPECT_NEAR(doubled.width, amp.width, 0.01);

  // Show underlines the letter: more ink under the baseline than Hide.
  auto inkBelow = [&](HotkeyPrefix mode) {
    Bitmap b(60, 20);
    Graphics gb(b);
    StringFormat sf;
    sf.hotkeyPrefix = mode;
    gb.DrawString("&Save", font, RectF{2, 2, 56, 16}, sf, Brush::Solid(0xFF000000));
    int count = 0;
    // Counting starts 3 pixels above the bottom of the first line, whose top is at the layout's y
    // of 2. Columns 0 to 9 cover the 'S', which carries the underline under Show.
    const int baselineBelow = 2 + int(font.LineSpacing()) - 3;
    for (int y = baselineBelow; y < 20; ++y) {
      for (int x = 0; x < 10; ++x) count += (b.Pixel(x, y) >> 24) > 60;
    }
    return count;
  };
  EXPECT_GT(inkBelow(HotkeyPrefix::Show), inkBelow(HotkeyPrefix::Hide));
}

TEST(TextTest, CharacterRangesFollowTheLayout) {
  const Font font = Song12();
  Bitmap scratch(1, 1);
  Graphics g(scratch);
  StringFormat f;
  // Ranges are (first, length) pairs. {5, 2} starts past the three-character text and {1, 0} is
  // empty; both must come back as an empty RectF. The result has one box per range, in order.
  f.ranges = {{0, 1}, {1, 1}, {0, 3}, {5, 2}, {1, 0}};
  const auto boxes = g.MeasureCharacterRanges(u"甲乙丙", font, RectF{10, 5, 0, 0}, f);
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_FLOAT_EQ(boxes[0].left, 10);
  EXPECT_NEAR(boxes[1].left, boxes[0].left + boxes[0].width, 0.01);
  EXPECT_NEAR(boxes[2].width, boxes[0].width * 3, 0.5);
  EXPECT_FLOAT_EQ(boxes[0].top, 5);
  EXPECT_EQ(boxes[3], RectF{});  // beyond the text
  EXPECT_EQ(boxes[4], RectF{});  // empty range
  // On a second line the box moves down one line.
  const auto wrapped = g.MeasureCharacterRanges(u"甲\r\n乙", font, RectF{}, StringFormat{.ranges = {{3, 1}}});
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_NEAR(wrapped[0].top, font.LineSpacing(), 0.01);
}

TEST(TextTest, ClippingToTheLayoutUnlessNoClip) {
  const Font font = Song12();
  auto inkRight = [&](int flags) {
    Bitmap b(200, 20);
    Graphics g(b);
    StringFormat f;
    f.flags = flags;
    g.DrawString("很长很长很长很长的文字", font, RectF{0, 0, 40, 20}, f, Brush::Solid(0xFF000000));
    // A minAlpha of 1 counts even the faintest antialiased pixel, so any ink past the layout's
    // edge at x = 40 shows up.
    return InkOf(b, 1).right;
  };
  EXPECT_LT(inkRight(StringFormatFlagsNoWrap), 40);
  EXPECT_GT(inkRight(StringFormatFlagsNoWrap | StringFormatFlagsNoClip), 60);
}

}  // namespace
}  // namespace yj::draw
