// Toolkit start-up: the default font, the timer interval, the sprites, the
// window class and the font routines.
#include <gtest/gtest.h>

#include "platform/win/window.h"
#include "uikit/caption_sprite.h"
#include "uikit/sprites.h"
#include "uikit/toolkit.h"

namespace yj::uikit {
namespace {

TEST(ToolkitTest, StartUpFillsTheToolkitState) {
  InitUiToolkit();
  InitUiToolkit();  // once only
  EXPECT_TRUE(IsUiToolkitStarted());
  ASSERT_FALSE(DefaultFont().IsNull());
  EXPECT_EQ(GetFontFamilyName(DefaultFont()), "宋体");
  EXPECT_FLOAT_EQ(DefaultFont().SizePx(), 12);
  EXPECT_EQ(DefaultFont().Style(), 0);
  EXPECT_EQ(DefaultTimerInterval(), 80);
  EXPECT_EQ(CaptionSprite().Width(), 729);  // drawn at start-up
  EXPECT_EQ(CaptionSprite().Height(), 20);
  EXPECT_TRUE(win::IsClassRegistered("SkinUI"));
  EXPECT_FALSE(RegisterToolkitWindowClass(ToolkitClassWindowProc, "SkinUI"));
  EXPECT_NE(OsMajorVersion(), 5);
  EXPECT_FALSE(GetSystemUiFontName().empty());
}

TEST(ToolkitTest, FontsByNameFallBackToTheDefaultFamily) {
  InitUiToolkit();
  const draw::Font hei = CreateFontByName("黑体", 22, draw::FontStyleBold);
  EXPECT_EQ(GetFontFamilyName(hei), "黑体");
  EXPECT_FLOAT_EQ(hei.SizePx(), 22);
  const draw::Font missing = CreateFontByName("没有这种字体", 14, draw::FontStyleItalic);
  ASSERT_FALSE(missing.IsNull());
  EXPECT_EQ(GetFontFamilyName(missing), "宋体");
  EXPECT_FLOAT_EQ(missing.SizePx(), 14);
  EXPECT_EQ(missing.Style(), draw::FontStyleItalic);
  // A control made from the default font's family name finds it again.
  EXPECT_FALSE(CreateFontByName(GetFontFamilyName(DefaultFont()), 12).IsNull());
  EXPECT_EQ(GetFontFamilyName(draw::Font()), "");
}

TEST(ToolkitTest, MessageBoxIconStrip) {
  const draw::Image strip = MakeMessageBoxIconStrip();
  EXPECT_EQ(strip.Width(), 200);
  EXPECT_EQ(strip.Height(), 40);
  EXPECT_EQ(strip.PixelAt(0, 0) >> 24, 0u);  // transparent ground
  for (int code : {16, 48, 32, 64, 128}) EXPECT_EQ(strip.PixelAt(MessageBoxIconCellX(code) + 20, 30) >> 24, 255u);
  EXPECT_EQ(MessageBoxIconCellX(99), 0);
  // Red, red, blue, blue, green badges.
  auto reddish = [&](int x) { const auto p = strip.PixelAt(x + 6, 20); return ((p >> 16) & 0xFF) > (p & 0xFF); };
  EXPECT_TRUE(reddish(0));
  EXPECT_TRUE(reddish(40));
  EXPECT_FALSE(reddish(80));
  EXPECT_FALSE(reddish(120));
  EXPECT_GT((strip.PixelAt(166, 20) >> 8) & 0xFF, (strip.PixelAt(166, 20) >> 16) & 0xFF);
}

}  // namespace
}  // namespace yj::uikit
