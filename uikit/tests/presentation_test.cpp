// Repaints of a window's pictures and their way to the presented image:
// redraw of a rectangle, a control's own paint with its fade, the frame
// repair, blends, timers, mnemonics and the background darkness test.
#include <gtest/gtest.h>

#include "platform/win/surface.h"
#include "platform/win/timers.h"
#include "uikit/colors.h"
#include "uikit/frame_lines.h"
#include "uikit/tests/test_windows.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {
namespace {

using testing::BackgroundColour;
using testing::TestControl;
using testing::TestWindow;

int Alpha(Argb c) { return int(c >> 24); }

TEST(PresentationTest, RedrawPaintsOverlappingShownControlsAndShows) {
  TestWindow w(200, 120, false);
  TestControl inside(0xFFFF0000), touching(0xFF00FF00), hidden(0xFF0000FF), far(0xFFFFFF00);
  AddControl(w.Index(), &inside, RectF{40, 40, 30, 30}, ControlKind::Picture, true, false);
  AddControl(w.Index(), &touching, RectF{100, 40, 20, 20}, ControlKind::Picture, true, false);  // left edge = 100
  AddControl(w.Index(), &hidden, RectF{50, 50, 20, 20}, ControlKind::Picture, false, false);
  AddControl(w.Index(), &far, RectF{150, 90, 20, 20}, ControlKind::Picture, true, false);
  const RectF area{30, 30, 70, 50};  // right edge 100
  RedrawWindowRect(w.Index(), area, false);
  EXPECT_EQ(inside.Count(win::WM_PAINT), 1);
  EXPECT_EQ(inside.received.back().direct, 0);
  EXPECT_EQ(inside.received.back().lParam, -1);
  EXPECT_EQ(touching.Count(win::WM_PAINT), 0);
  EXPECT_EQ(hidden.Count(win::WM_PAINT), 0);
  EXPECT_EQ(far.Count(win::WM_PAINT), 0);
  // Without show the screen is not touched; the composition is.
  EXPECT_EQ(w.Record()->composeBuffer.Pixel(55, 55), 0xFFFF0000u);
  const draw::Bitmap* shown = win::WindowSurface(w.hwnd);
  EXPECT_TRUE(shown == nullptr || shown->Pixel(55, 55) != 0xFFFF0000u);
  RedrawWindowRect(w.Index(), area, true);
  shown = win::WindowSurface(w.hwnd);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(55, 55), 0xFFFF0000u);
  EXPECT_EQ(shown->Pixel(35, 35), BackgroundColour);
}

TEST(PresentationTest, NothingMovesWhileRedrawIsSuspended) {
  TestWindow w(100, 80, false);
  TestControl control;
  AddControl(w.Index(), &control, RectF{20, 20, 30, 30}, ControlKind::Picture, true, false);
  w.Record()->composeGraphics->Clear(0xFF000000);
  w.state.redrawSuspended = 1;
  RedrawWindowRect(w.Index(), RectF{0, 0, 100, 80}, true);
  DrawControlBackground(w.Index(), 1, RectF{20, 20, 30, 30}, 0, 1);
  EXPECT_EQ(control.Count(win::WM_PAINT), 0);
  EXPECT_EQ(w.Record()->composeBuffer.Pixel(10, 10), 0xFF000000u);
  EXPECT_TRUE(w.Record()->composeGraphics->IsClipInfinite());
}

TEST(PresentationTest, AControlRepaintsOverItsBackgroundAndUnderLaterControls) {
  TestWindow w(200, 120, false);
  TestControl below(0xFF00FF00), self(0xFFFF0000), above(0xFF0000FF);
  AddControl(w.Index(), &below, RectF{20, 20, 60, 60}, ControlKind::Picture, true, false);
  AddControl(w.Index(), &self, RectF{50, 50, 60, 40}, ControlKind::PushButton, true, true);
  AddControl(w.Index(), &above, RectF{100, 60, 40, 20}, ControlKind::Picture, true, false);
  self.showAtOnce = true;
  SendControlMessage(w.Index(), 2, w.hwnd, win::WM_PAINT, 0, -1, 1);
  // The control below was painted again (clipped), the one above too.
  EXPECT_EQ(below.Count(win::WM_PAINT), 1);
  EXPECT_EQ(above.Count(win::WM_PAINT), 1);
  EXPECT_EQ(below.received.back().direct, 0);
  const draw::Bitmap* shown = win::WindowSurface(w.hwnd);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(70, 70), 0xFFFF0000u);   // self over below
  EXPECT_EQ(shown->Pixel(105, 70), 0xFF0000FFu);  // above over self
  EXPECT_TRUE(w.Record()->composeGraphics->IsClipInfinite());

  // The first control repairs its background but repaints nobody else; a
  // paint with direct flag 0 repairs nothing.
  below.received.clear();
  self.received.clear();
  DrawControlBackground(w.Index(), 1, RectF{20, 20, 60, 60}, 0, 1);
  EXPECT_FALSE(w.Record()->composeGraphics->IsClipInfinite());
  ResetClipRegion(*w.Record()->composeGraphics);
  EXPECT_EQ(w.Record()->composeBuffer.Pixel(30, 30), BackgroundColour);
  EXPECT_TRUE(self.received.empty());
  w.Record()->composeGraphics->Clear(0xFF000000);
  DrawControlBackground(w.Index(), 2, RectF{50, 50, 60, 40}, 0, 0);
  EXPECT_EQ(w.Record()->composeBuffer.Pixel(60, 60), 0xFF000000u);
  EXPECT_TRUE(below.received.empty());
}

TEST(PresentationTest, FinishedPaintShowsAtOnceOrFadesOnTheControlTimer) {
  struct Case {
    int effectFlag;
    int fade;
    bool showAtOnce;
    bool fades;
  };
  const Case cases[] = {{1, 204, false, true}, {1, 1, false, false}, {1, 204, true, false}, {0, 204, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effectFlag * 1000 + c.fade + (c.showAtOnce ? 1 : 0));
    TestWindow w(100, 80, false, c.effectFlag);
    TestControl control(0xFFFF0000);
    AddControl(w.Index(), &control, RectF{20, 20, 30, 30}, ControlKind::PushButton, true, true);
    win::EnsureWindowSurface(w.hwnd, 0xFF000000);
    control.fade = c.fade;
    control.showAtOnce = c.showAtOnce;
    SendControlMessage(w.Index(), 1, w.hwnd, win::WM_PAINT, 0, -1, 1);
    EXPECT_EQ(win::IsTimerRunning(w.hwnd, control.State().timerId), c.fades);
    // A fading control first shows its rectangle as the composition held it
    // (the background) and leaves the new look to its timer.
    const Argb shown = win::WindowSurface(w.hwnd)->Pixel(30, 30);
    EXPECT_EQ(shown, c.fades ? BackgroundColour : 0xFFFF0000u);
    win::KillTimer(w.hwnd, control.State().timerId);
  }
}

TEST(PresentationTest, FocusRectangleOnlyWithFocusCues) {
  std::vector<Argb> rows[2];
  for (int cues : {0, 1}) {
    TestWindow w(100, 80, false);
    TestControl control(0xFFFFFFFF);
    AddControl(w.Index(), &control, RectF{20, 20, 40, 30}, ControlKind::PushButton, true, true);
    w.state.focusIndex = 1;
    w.state.focusCues = cues;
    control.showAtOnce = true;
    SendControlMessage(w.Index(), 1, w.hwnd, win::WM_PAINT, 0, -1, 1);
    for (int x = 20; x < 60; ++x) rows[cues].push_back(w.Record()->composeBuffer.Pixel(x, 20));
  }
  // The dashed rectangle darkens the control's top row, unevenly (dashes).
  int darker = 0, darkest = 255, lightest = 0;
  for (std::size_t i = 0; i < rows[0].size(); ++i) {
    darker += (rows[1][i] & 0xFF) + 20 < (rows[0][i] & 0xFF);
    if (i > 0 && i + 1 < rows[1].size()) {
      darkest = std::min(darkest, int(rows[1][i] & 0xFF));
      lightest = std::max(lightest, int(rows[1][i] & 0xFF));
    }
  }
  EXPECT_GT(darker, 15);
  EXPECT_GT(lightest - darkest, 20);
}

TEST(PresentationTest, FrameRepairOnlyNearTheEdge) {
  TestWindow w(400, 300, true);
  WindowRecord* r = w.Record();
  // Inside the inner zone: nothing is touched.
  r->composeGraphics->Clear(0xFF808080);
  DrawWindowFrameInRect(w.Index(), RectF{10, 10, 50, 20}, true);
  EXPECT_EQ(r->composeBuffer.Pixel(2, 2), 0xFF808080u);
  EXPECT_EQ(r->composeBuffer.Pixel(5, 20), 0xFF808080u);
  // Reaching into the band, without the frame flag: the whole outer band of
  // a layered window is cleared, no lines or shadow drawn.
  DrawWindowFrameInRect(w.Index(), RectF{6, 10, 50, 20}, false);
  EXPECT_EQ(r->composeBuffer.Pixel(2, 2), 0u);
  EXPECT_EQ(r->composeBuffer.Pixel(398, 298), 0u);
  EXPECT_EQ(r->composeBuffer.Pixel(5, 20), 0xFF808080u);
  // With it: the frame lines inside the rectangle and the shadow again.
  DrawWindowFrameInRect(w.Index(), RectF{6, 10, 50, 20}, true);
  EXPECT_EQ(r->composeBuffer.Pixel(5, 20), 0xFF808080u);    // the dark line lies left of the rectangle
  EXPECT_GT(r->composeBuffer.Pixel(6, 20) & 0xFF, 0x90u);    // the light line inside it
  EXPECT_EQ(r->composeBuffer.Pixel(6, 200), 0xFF808080u);   // outside the rectangle: untouched
  EXPECT_NEAR(Alpha(r->composeBuffer.Pixel(4, 150)), 75, 6);  // shadow ring 1, all around
  EXPECT_NEAR(Alpha(r->composeBuffer.Pixel(1, 150)), 15, 6);  // ring 4
  EXPECT_EQ(r->composeBuffer.Pixel(0, 150), 0u);

  // A window that is not layered keeps its band; a frameless one (corner 1)
  // is never touched.
  TestWindow plain(200, 100, false);
  plain.Record()->composeGraphics->Clear(0xFF808080);
  DrawWindowFrameInRect(plain.Index(), RectF{0, 0, 200, 100}, false);
  EXPECT_EQ(plain.Record()->composeBuffer.Pixel(1, 1), 0xFF808080u);
  plain.state.cornerRadius = 1;
  DrawWindowFrameInRect(plain.Index(), RectF{0, 0, 200, 100}, true);
  EXPECT_EQ(plain.Record()->composeBuffer.Pixel(5, 50), 0xFF808080u);
  plain.state.cornerRadius = 0;  // square frame lines
  DrawWindowFrameInRect(plain.Index(), RectF{0, 0, 200, 100}, true);
  EXPECT_EQ(plain.Record()->composeBuffer.Pixel(5, 50) & 0xFFFFFF, 0x494949u);  // black 110 over grey
  EXPECT_GT(plain.Record()->composeBuffer.Pixel(6, 50) & 0xFF, 0x80u);          // white 70 one pixel in
}

TEST(PresentationTest, LayeredWindowsShowTheirPictureWithAlpha) {
  TestWindow w(120, 80, true);
  RedrawWindowRect(w.Index(), RectF{0, 0, 120, 80}, true);
  const draw::Bitmap* shown = win::WindowSurface(w.hwnd);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(60, 40), BackgroundColour);
  EXPECT_EQ(shown->Pixel(1, 1), 0u);  // the band is transparent
  // A blend at alpha 0 changes nothing visible.
  w.Record()->composeGraphics->Clear(0xFFFFFFFF);
  AlphaBlendWindowRect(w.Index(), RectF{50, 30, 20, 20}, 0);
  EXPECT_EQ(win::WindowSurface(w.hwnd)->Pixel(60, 40), BackgroundColour);
  AlphaBlendWindowRect(w.Index(), RectF{50, 30, 20, 20}, 255);
  EXPECT_EQ(win::WindowSurface(w.hwnd)->Pixel(60, 40), 0xFFFFFFFFu);
}

TEST(PresentationTest, TimersMnemonicsAndDarkness) {
  TestWindow w(100, 60, false);
  int ticks = 0;
  std::vector<std::pair<win::WPARAM, win::LPARAM>> mnemonics;
  win::SetWindowProc(w.hwnd, [&](win::Hwnd h, win::UINT msg, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
    if (msg == win::WM_TIMER && wp == 77) ++ticks;
    if (msg == AddMnemonicMessage) {
      mnemonics.emplace_back(wp, lp);
      return 1;
    }
    return win::DefWindowProc(h, msg, wp, lp);
  });
  StartTimer(w.hwnd, 77);
  win::AdvanceClock(79);
  EXPECT_EQ(ticks, 0);
  win::AdvanceClock(1);
  EXPECT_EQ(ticks, 1);
  win::KillTimer(w.hwnd, 77);

  struct Case {
    const char* caption;
    bool sent;
    win::LPARAM code;
  };
  const Case cases[] = {{"保存(&S)", true, 83}, {"&s", true, 115}, {"&&x", true, 38}, {"abc&", true, 0},
                        {"无", false, 0}};
  for (const auto& c : cases) {
    mnemonics.clear();
    EXPECT_EQ(RegisterMnemonicKey(w.hwnd, 5, c.caption), c.sent) << c.caption;
    ASSERT_EQ(mnemonics.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(mnemonics[0].first, 5u);
      EXPECT_EQ(mnemonics[0].second, c.code);
    }
  }
  EXPECT_FALSE(RegisterMnemonicKey(w.hwnd, 0, "&a"));
  EXPECT_FALSE(RegisterMnemonicKey(win::Hwnd{}, 3, "&a"));

  // Darkness: three samples on the middle line at 0.2, 0.5, 0.8 of the width.
  draw::Graphics& g = *w.Record()->backgroundGraphics;
  g.Clear(0xFF101010);
  EXPECT_TRUE(IsBackgroundDark(w.Index(), RectF{0, 0, 100, 60}));
  g.SetClip(RectF{75, 0, 25, 60});
  g.Clear(0xFFF0F0F0);  // the sample at x 80 is light
  g.ResetClip();
  EXPECT_FALSE(IsBackgroundDark(w.Index(), RectF{0, 0, 100, 60}));
  EXPECT_TRUE(IsBackgroundDark(w.Index(), RectF{0, 0, 50, 60}));
  EXPECT_FALSE(IsBackgroundDark(w.Index(), RectF{60, 0, 100, 60}));  // a sample outside counts as light
}

}  // namespace
}  // namespace yj::uikit
