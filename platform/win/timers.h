// Timers and the clock.
//
// SetTimer makes a window timer whose ticks arrive as WM_TIMER (wParam = the
// timer id, lParam 0) through the window's procedure chain; setting an id
// that runs already restarts it with the new interval. Callback timers serve
// code without a window (the forms' timer control). Both run on one clock.
//
// The clock is real time, or a manual clock for tests (UseManualClock, or
// YANJI_MANUAL_CLOCK=1 in the environment, which the Qt test main sets): then
// nothing ticks until AdvanceClock moves the time on, and every tick due in
// that span is delivered in order of its due time (ties in the order the
// timers were set), with the queue pumped before each tick, as the classic
// loop delivers WM_TIMER only when no other message waits. No test sleeps.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/win_types.h"

namespace yj::win {

// Answers the id (non-zero) or 0 when the window is not a window. An interval
// below 10 ms counts as 10 ms.
std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t timerId, int intervalMs);
bool KillTimer(Hwnd hwnd, std::uintptr_t timerId);
bool IsTimerRunning(Hwnd hwnd, std::uintptr_t timerId);

// A timer that calls `tick` on the user-interface thread; answers its id.
int StartCallbackTimer(int intervalMs, std::function<void()> tick);
void StopCallbackTimer(int id);

// Milliseconds since an arbitrary start (the manual clock starts at 0).
std::int64_t GetTickCount();

void UseManualClock(bool manual);
bool IsManualClock();
// Manual clock only: moves the time on by `ms`, delivering due ticks.
void AdvanceClock(int ms);
// Number of running timers (window and callback).
int RunningTimerCount();

}  // namespace yj::win
