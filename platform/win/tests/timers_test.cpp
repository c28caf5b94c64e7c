// Timers under the manual clock: ticks in order of due time, restarted and
// killed timers, posted messages before ticks, no sleeping.
#include <gtest/gtest.h>

#include "platform/win/tests/win_test_support.h"
#include "platform/win/timers.h"

namespace yj::win {
namespace {

using testing::MakeWindow;
using testing::Recorder;

// One delivered message: a WM_TIMER keeps its timer id and the milliseconds since SetUp, and a
// WM_USER is logged as the marker {0, -1}.
struct Tick {
  std::uintptr_t id;
  std::int64_t atMs;
  friend bool operator==(const Tick&, const Tick&) = default;
};

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here assumes the manual clock, so no test sleeps and each due time is exact.
    ASSERT_TRUE(IsManualClock());  // the Qt test main sets YANJI_MANUAL_CLOCK
    h = MakeWindow(rec);
    start = GetTickCount();
    // The answer returns nullopt, so each message still reaches DefWindowProc after being logged.
    rec.answer = [this](Hwnd, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_TIMER) ticks.push_back({w, GetTickCount() - start});
      if (m == WM_USER) ticks.push_back({0, -1});
      return std::nullopt;
    };
  }
  void TearDown() override { DestroyWindow(h); }
  Recorder rec;
  Hwnd h;
  std::int64_t start = 0;
  std::vector<Tick> ticks;
};

TEST_F(Timers, TicksArriveInOrderOfDueTime) {
  SetTimer(h, 1, 80);
  SetTimer(h, 2, 100);
  AdvanceClock(79);
  EXPECT_TRUE(ticks.empty());
  // 79 + 161 = 240; timer 1 is due at 80, 160 and 240, timer 2 at 100 and 200, and they arrive
  // merged by due time.
  AdvanceClock(161);  // to 240
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 80}, {2, 100}, {1, 160}, {2, 200}, {1, 240}}));
  EXPECT_EQ(GetTickCount() - start, 240);
}

TEST_F(Timers, SettingAnIdAgainRestartsItAndKillStopsIt) {
  SetTimer(h, 7, 100);
  AdvanceClock(60);
  // At 60 the restart replaces the tick due at 100 with one due at 110; by 120 only that tick has
  // arrived.
  SetTimer(h, 7, 50);  // restarts: next tick 50 ms from now
  AdvanceClock(60);
  EXPECT_EQ(ticks, (std::vector<Tick>{{7, 110}}));
  EXPECT_TRUE(KillTimer(h, 7));
  // The first kill removes the timer, so the second finds nothing and answers false.
  EXPECT_FALSE(KillTimer(h, 7));
  AdvanceClock(500);
  EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(Timers, ATickMayKillItsOwnTimer) {
  int count = 0;
  rec.answer = [&](Hwnd hw, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // The third tick, at 30, kills its own timer; later ticks up to 1000 would otherwise keep
    // raising count.
    if (m == WM_TIMER && ++count == 3) KillTimer(hw, w);
    return std::nullopt;
  };
  SetTimer(h, 3, 10);
  AdvanceClock(1000);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(IsTimerRunning(h, 3));
}

TEST_F(Timers, PostedMessagesGoBeforeTheNextTick) {
  rec.answer = [&](Hwnd hw, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) {
      ticks.push_back({w, GetTickCount() - start});
      // AdvanceClock pumps posted messages before choosing the next due timer, so this WM_USER is
      // handled before the tick at 20.
      if (ticks.size() == 1) PostMessage(hw, WM_USER, 0, 0);
    }
    if (m == WM_USER) ticks.push_back({0, -1});
    return std::nullopt;
  };
  SetTimer(h, 1, 10);
  AdvanceClock(20);
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 10}, {0, -1}, {1, 20}}));
}

TEST_F(Timers, DestroyingTheWindowStopsItsTimers) {
  const int before = RunningTimerCount();
  SetTimer(h, 1, 10);
  SetTimer(h, 2, 10);
  EXPECT_EQ(RunningTimerCount(), before + 2);
  DestroyWindow(h);
  EXPECT_EQ(RunningTimerCount(), before);
  // Once the window is gone SetTimer refuses it and answers 0.
  EXPECT_EQ(SetTimer(h, 1, 10), 0u);
}

TEST_F(Timers, CallbackTimersShareTheClock) {
  std::vector<std::int64_t> calls;
  // A callback timer of 100 ms and a window timer of 150 ms advance on the same clock; at 300 both
  // are due.
  const int id = StartCallbackTimer(100, [&] { calls.push_back(GetTickCount() - start); });
  SetTimer(h, 1, 150);
  AdvanceClock(300);
  EXPECT_EQ(calls, (std::vector<std::int64_t>{100, 200, 300}));
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 150}, {1, 300}}));
  StopCallbackTimer(id);
  AdvanceClock(300);
  EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
}  // namespace yj::win
