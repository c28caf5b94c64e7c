// Window and callback timers on one clock, real or manual.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/win/message_loop.h"
#include "platform/win/qt_window.h"
#include "platform/win/timers.h"
#include "platform/win/window_internal.h"

namespace yj::win {

namespace {

// Shorter intervals are raised to this, so an interval of 0 ticks every 10 ms.
constexpr int MinimumIntervalMs = 10;

// A window timer has hwnd and timerId and is delivered as WM_TIMER; a callback timer has tick set,
// and a non-empty tick is what tells the two kinds apart. qtimer exists only while the real clock
// runs.
struct TimerEntry {
  Hwnd hwnd;                   // window timers
  std::uintptr_t timerId = 0;
  std::function<void()> tick;  // callback timers
  int intervalMs = MinimumIntervalMs;
  // Absolute due time on the GetTickCount scale; only AdvanceClock reads it.
  std::int64_t dueMs = 0;
  std::uint64_t order = 0;     // ties of due time go in the order timers were set
  std::unique_ptr<QTimer> qtimer;
};

struct TimerState {
  // Keys start at 1 and are never reused, so 0 can mean "no timer" and a late Qt timeout for an
  // erased key finds nothing.
  std::map<int, TimerEntry> entries;  // key -> timer
  int nextKey = 1;
  std::uint64_t nextOrder = 1;
  bool manual = false;
  bool modeChosen = false;
  std::int64_t manualNowMs = 0;
  QElapsedTimer realClock;
};

// The clock mode is chosen once, on first use: the manual clock only when YANJI_MANUAL_CLOCK is
// exactly "1". The real clock counts from that first use.
TimerState& T() {
  static TimerState state;
  if (!state.modeChosen) {
    state.modeChosen = true;
    const char* env = std::getenv("YANJI_MANUAL_CLOCK");
    state.manual = env && std::strcmp(env, "1") == 0;
    state.realClock.start();
  }
  return state;
}

void Fire(int key) {
  auto it = T().entries.find(key);
  if (it == T().entries.end()) return;
  if (it->second.tick) {
    // The copy keeps the function alive while it runs, because the tick may erase its own entry.
    std::function<void()> tick = it->second.tick;  // the tick may stop its own timer
    tick();
    return;
  }
  const Hwnd hwnd = it->second.hwnd;
  const std::uintptr_t timerId = it->second.timerId;
  // A window timer is delivered only while its window exists.
  if (IsWindow(hwnd)) detail::Dispatch(hwnd, WM_TIMER, timerId, 0);
}

void StartReal(int key, TimerEntry& entry) {
  entry.qtimer = std::make_unique<QTimer>();
  entry.qtimer->setTimerType(Qt::PreciseTimer);
  entry.qtimer->setInterval(entry.intervalMs);
  // The lambda captures the key, not the entry, and Fire looks the key up again, so a stopped
  // timer's pending timeout does nothing.
  QObject::connect(entry.qtimer.get(), &QTimer::timeout, [key] { Fire(key); });
  entry.qtimer->start();
}

int Add(TimerEntry entry) {
  TimerState& t = T();
  const int key = t.nextKey++;
  entry.order = t.nextOrder++;
  // The due time is set in both modes, so a later switch to the manual clock has a value to start
  // from.
  entry.dueMs = GetTickCount() + entry.intervalMs;
  auto [it, inserted] = t.entries.emplace(key, std::move(entry));
  if (!t.manual) StartReal(key, it->second);
  return key;
}

// A timer may stop itself from its own tick: its QTimer goes later.
void Erase(std::map<int, TimerEntry>::iterator it) {
  // The QTimer is stopped first and deleted later, since Erase may run inside that timer's own
  // timeout.
  if (it->second.qtimer) {
    it->second.qtimer->stop();
    it->second.qtimer.release()->deleteLater();
  }
  T().entries.erase(it);
}

void Erase(int key) {
  auto it = T().entries.find(key);
  if (it != T().entries.end()) Erase(it);
}

// A linear scan over window timers; 0 means not found.
int FindWindowTimer(Hwnd hwnd, std::uintptr_t timerId) {
  for (auto& [key, entry] : T().entries) {
    if (!entry.tick && entry.hwnd == hwnd && entry.timerId == timerId) return key;
  }
  return 0;
}

}  // namespace

namespace detail {

void KillWindowTimers(Hwnd hwnd) {
  auto& entries = T().entries;
  for (auto it = entries.begin(); it != entries.end();) {
    if (!it->second.tick && it->second.hwnd == hwnd) {
      // The next iterator is taken first because erasing invalidates the current one.
      auto next = std::next(it);
      Erase(it);
      it = next;
    } else {
      ++it;
    }
  }
}

}  // namespace detail

std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t timerId, int intervalMs) {
  if (!IsWindow(hwnd) || timerId == 0) return 0;
  // Setting an existing id again replaces it: new interval, due one interval from now, and a new
  // place in the tie order.
  if (int key = FindWindowTimer(hwnd, timerId)) Erase(key);
  TimerEntry entry;
  entry.hwnd = hwnd;
  entry.timerId = timerId;
  entry.intervalMs = std::max(intervalMs, MinimumIntervalMs);
  Add(std::move(entry));
  return timerId;
}

bool KillTimer(Hwnd hwnd, std::uintptr_t timerId) {
  const int key = FindWindowTimer(hwnd, timerId);
  if (!key) return false;
  Erase(key);
  return true;
}

bool IsTimerRunning(Hwnd hwnd, std::uintptr_t timerId) { return FindWindowTimer(hwnd, timerId) != 0; }

int StartCallbackTimer(int intervalMs, std::function<void()> tick) {
  // An empty callback is refused with 0, which no key takes.
  if (!tick) return 0;
  TimerEntry entry;
  entry.tick = std::move(tick);
  entry.intervalMs = std::max(intervalMs, MinimumIntervalMs);
  return Add(std::move(entry));
}

void StopCallbackTimer(int id) {
  auto it = T().entries.find(id);
  // Only callback timers stop here; a key that belongs to a window timer is left alone.
  if (it != T().entries.end() && it->second.tick) Erase(it);
}

std::int64_t GetTickCount() {
  TimerState& t = T();
  return t.manual ? t.manualNowMs : t.realClock.elapsed();
}

void UseManualClock(bool manual) {
  TimerState& t = T();
  if (t.manual == manual) return;
  const std::int64_t now = GetTickCount();
  t.manual = manual;
  // Entering the manual clock starts it at the current real time, so the time does not jump back.
  if (manual) t.manualNowMs = now;
  for (auto& [key, entry] : t.entries) {
    if (entry.qtimer) {
      entry.qtimer->stop();
      entry.qtimer.release()->deleteLater();
    }
    // Every timer is rescheduled one interval from the moment of the switch.
    entry.dueMs = GetTickCount() + entry.intervalMs;
    if (!manual) StartReal(key, entry);
  }
}

bool IsManualClock() { return T().manual; }

void AdvanceClock(int ms) {
  TimerState& t = T();
  // With the real clock, or for a negative step, nothing happens.
  if (!t.manual || ms < 0) return;
  const std::int64_t target = t.manualNowMs + ms;
  for (;;) {
    // Pumping on each pass lets messages posted by one tick run before the next tick, as
    // PostedMessagesGoBeforeTheNextTick checks.
    PumpMessages();
    int dueKey = 0;
    const TimerEntry* due = nullptr;
    for (auto& [key, entry] : t.entries) {
      if (entry.dueMs > target) continue;
      // Picks the earliest due time not past the target, with ties going to the timer set first;
      // the scan is redone each pass because a tick may add or remove timers.
      if (!due || entry.dueMs < due->dueMs || (entry.dueMs == due->dueMs && entry.order < due->order)) {
        due = &entry;
        dueKey = key;
      }
    }
    if (!due) break;
    t.manualNowMs = due->dueMs;
    // The next due time is set before Fire, because the tick may restart or erase this very entry.
    t.entries[dueKey].dueMs += t.entries[dueKey].intervalMs;
    Fire(dueKey);
  }
  // Once nothing more is due the clock lands exactly on the target, e.g. 79 for a timer due at 80,
  // followed by one last pump.
  t.manualNowMs = target;
  PumpMessages();
}

// Window and callback timers are counted together.
int RunningTimerCount() { return static_cast<int>(T().entries.size()); }

}  // namespace yj::win
