// Presented images: copies, constant-alpha blends and layered updates show
// in the window and in its rendering; the tooltip window shows its text
// after the initial delay on the timer clock.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"
#include "platform/win/render.h"
#include "platform/win/surface.h"
#include "platform/win/tests/win_test_support.h"
#include "platform/win/timers.h"
#include "platform/win/tooltip.h"

namespace yj::win {
namespace {

using testing::MakeWindow;
using testing::Recorder;

draw::Bitmap Filled(int w, int h, std::uint32_t argb) {
  draw::Bitmap b(w, h);
  b.Fill(argb);
  return b;
}

// Before anything is presented the window has no surface; the first copy creates it, and pixels it
// does not cover show the background 0xFFF0F0F0.
TEST(Surface, BitBltShowsAtOnceAndRendersFromThePresentedImage) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  EXPECT_EQ(WindowSurface(h), nullptr);
  draw::Bitmap red = Filled(50, 50, 0xFFFF0000);
  // The rectangle reads as left, top, right, bottom: it covers 10 to 29 on each axis, so (15, 15)
  // and (20, 20) turn red while (35, 35) keeps the background.
  ASSERT_TRUE(BitBltToWindow(h, {10, 10, 30, 30}, red, {0, 0}));
  ASSERT_NE(WindowSurface(h), nullptr);
  EXPECT_EQ(WindowSurface(h)->Pixel(15, 15), 0xFFFF0000u);
  EXPECT_EQ(WindowSurface(h)->Pixel(5, 5), 0xFFF0F0F0u);

  // The rendering comes from the presented image and has MakeWindow's size, 200 wide by 100 high.
  draw::Bitmap shot = RenderWindow(h);
  ASSERT_EQ(shot.Width(), 200);
  EXPECT_EQ(shot.Pixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(shot.Pixel(35, 35), 0xFFF0F0F0u);  // outside the copied rectangle
  DestroyWindow(h);
}

TEST(Surface, ConstantAlphaBlendMixesEveryChannel) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  BitBltToWindow(h, {0, 0, 200, 100}, Filled(200, 100, 0xFF000000), {0, 0});
  AlphaBlendToWindow(h, {0, 0, 10, 10}, Filled(10, 10, 0xFFFFFFFF), {0, 0}, 51);
  // White over black at constant alpha 51 gives 255 * 51 / 255 = 51, that is 0x33, in each of red,
  // green and blue.
  EXPECT_EQ(WindowSurface(h)->Pixel(5, 5), 0xFF333333u);  // 255 * 51 / 255
  AlphaBlendToWindow(h, {0, 0, 10, 10}, Filled(10, 10, 0xFFFFFFFF), {0, 0}, 255);
  // At alpha 255 the source replaces the destination; (15, 5) lies outside the 10 x 10 rectangle
  // and stays black.
  EXPECT_EQ(WindowSurface(h)->Pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(WindowSurface(h)->Pixel(15, 5), 0xFF000000u);
  DestroyWindow(h);
}

TEST(Surface, LayeredWindowKeepsPerPixelAlpha) {
  testing::RegisterRecordingClass("RecordingWindow");
  // A layered popup of 40 x 40 gets its picture from UpdateLayeredWindow rather than from copies.
  Hwnd h = CreateWindowEx(WS_EX_LAYERED, "RecordingWindow", "", WS_POPUP, 0, 0, 40, 40, {});
  draw::Bitmap picture(40, 40);
  // The picture is fully transparent except the square 10 to 29, whose alpha is 0xAA; both the
  // surface and the rendering must keep those alphas.
  picture.Fill(0x00000000);
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 30; ++x) picture.SetPixel(x, y, 0xAA0088FF);
  ShowWindow(h, SW_SHOWNA);
  ASSERT_TRUE(UpdateLayeredWindow(h, picture, 40, 40));
  EXPECT_EQ(WindowSurface(h)->Pixel(0, 0) >> 24, 0u);
  draw::Bitmap shot = RenderWindow(h);
  EXPECT_EQ(shot.Pixel(2, 2) >> 24, 0u);
  EXPECT_EQ(shot.Pixel(20, 20) >> 24, 0xAAu);
  DestroyWindow(h);
}

TEST(Surface, TheWindowRegionCutsTheRenderedCorners) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  BitBltToWindow(h, {0, 0, 200, 100}, Filled(200, 100, 0xFF0000FF), {0, 0});
  // With 20 x 20 rounded corners, (0, 0) falls outside the region and renders with alpha 0, while
  // the centre keeps the blue.
  ASSERT_TRUE(SetWindowRoundRegion(h, 200, 100, 20, 20));
  draw::Bitmap shot = RenderWindow(h);
  EXPECT_EQ(shot.Pixel(0, 0) >> 24, 0u);
  EXPECT_EQ(shot.Pixel(100, 50), 0xFF0000FFu);
  // After a call with all sizes zero the corner renders opaque blue again.
  SetWindowRoundRegion(h, 0, 0, 0, 0);
  EXPECT_EQ(RenderWindow(h).Pixel(0, 0), 0xFF0000FFu);
  DestroyWindow(h);
}

TEST(Surface, AnOffsetRegionCutsTheMarginAway) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  BitBltToWindow(h, {0, 0, 200, 100}, Filled(200, 100, 0xFF0000FF), {0, 0});
  // Traced from the checks: columns 5 to 195 and rows 5 to 95 stay inside, and columns 4 and 196
  // render transparent.
  ASSERT_TRUE(SetWindowRegion(h, 5, 5, 196, 96, 0, 0));
  draw::Bitmap shot = RenderWindow(h);
  EXPECT_EQ(shot.Pixel(4, 50) >> 24, 0u);
  EXPECT_EQ(shot.Pixel(5, 5), 0xFF0000FFu);
  EXPECT_EQ(shot.Pixel(195, 95), 0xFF0000FFu);
  EXPECT_EQ(shot.Pixel(196, 50) >> 24, 0u);
  // A region whose left and right are both 10 has no width and is refused.
  EXPECT_FALSE(SetWindowRegion(h, 10, 10, 10, 20, 0, 0));
  DestroyWindow(h);
}

TEST(Surface, ResizingKeepsThePictureAtTheTopLeft) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  BitBltToWindow(h, {0, 0, 20, 20}, Filled(20, 20, 0xFF00FF00), {0, 0});
  // Growing the window to 300 x 150 resizes its surface; the green 20 x 20 picture stays at the
  // top-left.
  MoveWindow(h, 50, 50, 300, 150);
  ASSERT_EQ(WindowSurface(h)->Width(), 300);
  EXPECT_EQ(WindowSurface(h)->Pixel(10, 10), 0xFF00FF00u);
  DestroyWindow(h);
}

TEST(Tooltip, ShowsAfterTheInitialDelayAndPopsOnLeave) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  Hwnd tip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, {});
  ASSERT_TRUE(IsWindow(tip));
  ToolInfo tool;
  // TTF_SUBCLASS lets the tooltip watch the tool window's own mouse messages, so plain mouse moves
  // over the window drive it.
  tool.flags = TTF_SUBCLASS;
  tool.hwnd = h;
  tool.id = 3;
  tool.rect = {10, 10, 60, 40};
  tool.text = "保存当前凭证";
  SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  QTest::mouseMove(WidgetOf(h), QPoint(20, 20));
  // At 499 ms nothing shows; one more millisecond reaches the 500 ms initial delay on the manual
  // clock.
  AdvanceClock(499);
  EXPECT_EQ(ShownTooltipText(tip), "");
  AdvanceClock(1);
  EXPECT_EQ(ShownTooltipText(tip), "保存当前凭证");
  tool.text = "保存";
  // Updating the text of a shown tip changes what shows at once, without waiting for a delay.
  SendMessage(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(ShownTooltipText(tip), "保存");
  QTest::mouseMove(WidgetOf(h), QPoint(100, 80));  // out of the tool
  EXPECT_EQ(ShownTooltipText(tip), "");

  // Removing the tool (or its window) leaves nothing to show.
  QTest::mouseMove(WidgetOf(h), QPoint(20, 20));
  SendMessage(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  // Even a full second after the tool is removed, with the mouse back inside its rectangle, no tip
  // shows.
  AdvanceClock(1000);
  EXPECT_EQ(ShownTooltipText(tip), "");
  DestroyWindow(tip);
  DestroyWindow(h);
}

}  // namespace
}  // namespace yj::win
