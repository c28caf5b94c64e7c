// A skinned window composed with the foundation routines alone (the look of
// the message box: theme colour, white bands, icon, text, a button, frame and
// shadow), presented as a layered window. Written as PNGs for a look by eye
// when YANJI_RENDER_DIR names a folder; the test checks the presented image.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/draw/bitmap_ops.h"
#include "platform/win/surface.h"
#include "uikit/caption_sprite.h"
#include "uikit/draw_text.h"
#include "uikit/frame_lines.h"
#include "uikit/sprites.h"
#include "uikit/tests/test_windows.h"

namespace yj::uikit {
namespace {

void SaveForLook(const draw::Bitmap& b, const char* name) {
  if (const char* dir = std::getenv("YANJI_RENDER_DIR")) {
    EXPECT_TRUE(b.SavePng(std::string(dir) + "/" + name));
  }
}

TEST(RenderWindowTest, MessageBoxLook) {
  const int W = 320, H = 150;
  testing::TestWindow w(W, H, /*layered=*/true);
  WindowRecord& r = *w.Record();
  const ColorRef theme = 0xFF8800;

  // Background: the theme colour in a rounded shape, then the bands.
  draw::Graphics& bg = *r.backgroundGraphics;
  bg.Clear(0);
  DrawRoundedRect(bg, RectF{5, 5, W - 10.0f, H - 10.0f}, 7, ColorToArgb(theme, 255));
  FillGradientRect(bg, RectF{5, 5, W - 10.0f, 40.1f}, ColorToArgb(White, 1), ColorToArgb(White, 190));
  FillGradientRect(bg, RectF{5, 44, W - 10.0f, H - 84.0f}, ColorToArgb(White, 188), ColorToArgb(White, 240));
  FillGradientRect(bg, RectF{5, H - 40.0f, W - 10.0f, 35}, ColorToArgb(White, 190), ColorToArgb(White, 1));
  DrawColorLine(bg, ColorToArgb(White, 210), 6, H - 40.0f, W - 6.0f, H - 40.0f);
  const draw::Image strip = MakeMessageBoxIconStrip();
  DrawImagePart(bg, strip, RectF{30, 40, 40, 40}, RectF{float(MessageBoxIconCellX(48)), 0, 40, 40});

  // Composition: background, title, text, a button, the close button.
  draw::CopyRect(r.composeBuffer, 0, 0, W, H, r.backgroundBuffer, 0, 0);
  draw::Graphics& g = *r.composeGraphics;
  const RectF titleArea{12, 8, 200, 24};
  const bool dark = IsBackgroundDark(w.Index(), titleArea);
  DrawTextInRect(titleArea, g, "提示：", DefaultFont(),
                 {.color = ColorToArgb(dark ? White : Black, 225), .alignment = 3, .trimming = 3, .effect = 3});
  DrawTextInRect(RectF{85, 47, 200, 50}, g, "确定要删除当前选中记录吗?", DefaultFont(),
                 {.color = ColorToArgb(Black, 210), .flags = 0x800});
  const RectF button{float(W - 83), float(H - 36), 70, 24};
  const draw::Path clip = BuildRoundedClipPath(button, 3);
  ClipToPath(g, clip, 0);
  FillGradientRect(g, button, ColorToArgb(White, 240), ColorToArgb(0xE0E0E0, 255));
  ResetClipRegion(g);
  DrawRoundedRect(g, button, 3, std::nullopt, ColorToArgb(Black, 90));
  DrawTextInRect(button, g, "确认(&O)", DefaultFont(), {.color = ColorToArgb(Black, 210), .alignment = 4,
                                                        .hotkeyPrefix = 1});
  DrawImagePart(g, CaptionSprite(), RectF{float(W - 5 - 39 - 2), 6, 39, 19}, RectF{0, 2, 39, 19});
  DrawWindowFrameInRect(w.Index(), RectF{0, 0, float(W), float(H)}, true);
  draw::CopyRect(r.layerBuffer, 0, 0, W, H, r.composeBuffer, 0, 0);
  PresentLayeredWindow(w.hwnd, r.layerBuffer, W, H);

  const draw::Bitmap* shown = win::WindowSurface(w.hwnd);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(0, 0), 0u);                  // outside the shadow
  EXPECT_GT(shown->Pixel(3, 75) >> 24, 10u);          // shadow
  EXPECT_EQ(shown->Pixel(150, 75) >> 24, 255u);       // inside
  EXPECT_NE(shown->Pixel(50, 60), shown->Pixel(20, 60));  // the icon
  SaveForLook(*shown, "uikit-message-box-look.png");

  // The carried pictures themselves, on a grey ground so the white glyphs show.
  draw::Bitmap sheet(740, 70);
  sheet.Fill(0xFF707070);
  {
    draw::Graphics sg(sheet);
    sg.DrawImage(CaptionSprite(), RectF{0, 0, 729, 20});
    sg.DrawImage(strip, RectF{0, 25, 200, 40});
  }
  SaveForLook(sheet, "uikit-sprites.png");
}

}  // namespace
}  // namespace yj::uikit
