// The scroll bar: geometry and the value mapping of its model, and the bar
// under real mouse input (arrows, thumb drag, wheel) with the manual clock.
#include <gtest/gtest.h>

#include <vector>

#include "uikit/scroll_bar_model.h"
#include "uikit/skin_scroll_bar.h"
#include "uikit/tests/controls_fixture.h"

namespace yj::uikit {
namespace {

using testing::ControlForm;

ScrollBarModel Horizontal() {
  ScrollBarModel m;
  m.orientation = ScrollHorizontal;
  return m;
}

TEST(ScrollBarModel, PartsOfAHorizontalBar) {
  const ScrollBarModel m = Horizontal();
  const ScrollBarParts p = m.Layout(RectF{10, 5, 200, 14});
  EXPECT_EQ(p.firstArrow, (RectF{11, 6, 12, 12}));
  EXPECT_EQ(p.secondArrow, (RectF{197, 6, 12, 12}));
  EXPECT_FLOAT_EQ(p.TrackStart(), 24);
  EXPECT_FLOAT_EQ(p.TrackLength(), 172);
  EXPECT_TRUE(p.thumbShown);
  // 55 pixels leave 29 between the arrows: no room for a 30-pixel thumb.
  EXPECT_FALSE(m.Layout(RectF{0, 0, 55, 14}).thumbShown);
  EXPECT_TRUE(m.Layout(RectF{0, 0, 56, 14}).thumbShown);
}

TEST(ScrollBarModel, TheMappingIsExactAtBothEnds) {
  ScrollBarModel m = Horizontal();
  const ScrollBarParts p = m.Layout(RectF{0, 0, 200, 14});  // track 14..186, thumb travel 142
  EXPECT_EQ(m.PixelFromValue(1, p), 14);
  EXPECT_EQ(m.PixelFromValue(100, p), 156);
  EXPECT_EQ(m.ValueFromPixel(14, p), 1);
  EXPECT_EQ(m.ValueFromPixel(156, p), 100);
  EXPECT_EQ(m.ValueFromPixel(500, p), 100);
  EXPECT_EQ(m.ValueFromPixel(-3, p), 1);
  for (int v = 1; v <= 100; ++v) EXPECT_EQ(m.ValueFromPixel(float(m.PixelFromValue(v, p)), p), v) << v;
  // Bound to an owner's range 0..1000 the ends stay exact.
  m.lastTrackLength = p.TrackLength();
  ASSERT_TRUE(m.SetRange(1000));
  const ScrollBarParts q = m.Layout(RectF{0, 0, 200, 14});
  EXPECT_EQ(m.PixelFromValue(0, q), 14);
  EXPECT_EQ(m.ValueFromPixel(14, q), 0);
  EXPECT_EQ(m.ValueFromPixel(float(m.PixelFromValue(1000, q)), q), 1000);
  // A one-value range never divides by zero.
  m.minimum = m.maximum = 5;
  EXPECT_EQ(m.PixelFromValue(5, q), 14);
  EXPECT_EQ(m.ValueFromPixel(100, q), 5);
}

TEST(ScrollBarModel, TheRangeSizesTheThumbOrHidesTheBar) {
  struct Case {
    int range;
    bool shown;
    float thumb;
  };
  for (const Case c : {Case{150, false, 30}, Case{1000, true, 40}, Case{2000, true, 30}}) {
    ScrollBarModel m;
    m.lastTrackLength = 200;
    EXPECT_EQ(m.SetRange(c.range), c.shown) << c.range;
    EXPECT_FLOAT_EQ(m.thumbLength, c.thumb) << c.range;
    EXPECT_EQ(m.minimum, 0);
    EXPECT_EQ(m.maximum, c.range);
  }
  ScrollBarModel fresh;  // before the first paint nothing is hidden or sized
  EXPECT_TRUE(fresh.SetRange(50));
  EXPECT_FLOAT_EQ(fresh.thumbLength, 30);
}

TEST(ScrollBarModel, StepsStayInsideTheRange) {
  ScrollBarModel m;
  m.position = 3;
  m.smallStep = 5;
  EXPECT_TRUE(m.Step(-1));
  EXPECT_EQ(m.position, 1);
  EXPECT_FALSE(m.Step(-1));
  m.position = 98;
  EXPECT_TRUE(m.Step(1));
  EXPECT_EQ(m.position, 100);
}

struct BarFixture {
  ControlForm form;
  SkinScrollBar bar;
  std::vector<int> reports;
  BarFixture() {
    bar.Create(form.hwnd, 50, 100, 200, 14, ScrollHorizontal);
    bar.SetChangeHandler([this](int p) { reports.push_back(p); });
  }
};

TEST(ScrollBar, AQuickArrowClickStepsOnceAndHoldingRepeats) {
  BarFixture f;
  // Press and release before any timer tick: one step, one report.
  f.form.Click(243, 107);
  EXPECT_EQ(f.bar.Position(), 2);
  EXPECT_EQ(f.reports, std::vector<int>{2});
  win::AdvanceClock(1000);
  EXPECT_EQ(f.bar.Position(), 2);  // the release stopped the repeat

  // Held: after the first, longer wait, a step per tick until released.
  f.reports.clear();
  f.form.Move(243, 107);
  f.form.Press(243, 107);
  EXPECT_EQ(f.bar.Position(), 3);
  win::AdvanceClock(DefaultTimerInterval() * 4);
  EXPECT_EQ(f.bar.Position(), 4);
  win::AdvanceClock(DefaultTimerInterval() * 3);
  EXPECT_EQ(f.bar.Position(), 7);
  f.form.Release(243, 107);
  win::AdvanceClock(DefaultTimerInterval() * 5);
  EXPECT_EQ(f.bar.Position(), 7);
  EXPECT_EQ(f.reports, (std::vector<int>{3, 4, 5, 6, 7}));

  // The first arrow at the minimum: the position stays.
  f.bar.Position(1);
  f.form.Click(57, 107);
  EXPECT_EQ(f.bar.Position(), 1);
}

TEST(ScrollBar, TheThumbDragsToBothEndsAndTheWheelSteps) {
  BarFixture f;
  f.form.Move(300, 200);  // a paint first, so the track is known
  const int thumbX = f.bar.PixelFromValue(1) + 15;
  f.form.Move(thumbX, 107);
  f.form.Press(thumbX, 107);
  f.form.Drag(thumbX + 400, 107);
  EXPECT_EQ(f.bar.Position(), 100);
  f.form.Drag(thumbX - 400, 107);
  EXPECT_EQ(f.bar.Position(), 1);
  f.form.Release(thumbX - 400, 107);
  EXPECT_EQ(f.reports, (std::vector<int>{100, 1}));  // each change, nothing more at the release

  f.reports.clear();
  f.form.Wheel(150, 107, -120);
  f.form.Wheel(150, 107, -120);
  f.form.Wheel(150, 107, 120);
  EXPECT_EQ(f.reports, (std::vector<int>{2, 3, 2}));
}

TEST(ScrollBar, ADisabledBarIgnoresPressesButTheWheelMovesIt) {
  BarFixture f;
  f.bar.Disabled(1);
  f.form.Click(243, 107);
  EXPECT_EQ(f.bar.Position(), 1);
  f.form.Wheel(150, 107, -120);
  EXPECT_EQ(f.bar.Position(), 2);
}

}  // namespace
}  // namespace yj::uikit
