// The message queue (one Qt posted event per posted message, so posted
// messages keep their order among Qt's own posted events) and the loops.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window_internal.h"

namespace yj::win {

namespace {

// A type number Qt hands out once per program, so Poster can tell its own events from every other
// event it receives.
const QEvent::Type PostedType = static_cast<QEvent::Type>(QEvent::registerEventType());

// One queue entry: a non-empty task runs instead of the message, whose fields then stay at their
// defaults.
struct PostedEvent : QEvent {
  PostedEvent() : QEvent(PostedType) {}
  Hwnd hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<void()> task;
};

// One running loop. waitFor stays null for RunMessageLoop; done is set together with loop.exit so
// that RunWithoutPerson, which polls instead of calling exec, also sees the end.
struct LoopFrame {
  QEventLoop loop;
  Hwnd waitFor;
  bool done = false;
  ModalLoopEnd end;
};

// Shared by all loops on the user-interface thread: frames lists the running loops, innermost
// last; quitPending keeps a WM_QUIT that came while no loop ran until the next loop starts;
// pendingPosts is atomic because Post runs on any thread.
struct LoopState {
  std::vector<LoopFrame*> frames;
  bool quitPending = false;
  int quitCode = 0;
  std::uint64_t eventsSeen = 0;
  std::atomic<int> pendingPosts{0};
};

LoopState& L() {
  static LoopState state;
  return state;
}

// WM_QUIT ends only the innermost loop; an outer loop keeps running until it takes a WM_QUIT of
// its own.
void DeliverQuit(int code) {
  if (L().frames.empty()) {
    L().quitPending = true;
    L().quitCode = code;
    return;
  }
  LoopFrame* frame = L().frames.back();
  frame->done = true;
  frame->end.quit = true;
  frame->end.quitCode = code;
  frame->loop.exit(0);
}

class Poster : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != PostedType) return QObject::event(event);
    auto& posted = static_cast<PostedEvent&>(*event);
    // Counted down before the handler runs, so a handler that posts again leaves the count above
    // zero and PumpMessages turns once more.
    L().pendingPosts--;
    if (posted.task) {
      posted.task();
    } else if (posted.message == WM_QUIT && !posted.hwnd) {
      DeliverQuit(static_cast<int>(posted.wParam));
    } else if (IsWindow(posted.hwnd)) {
      detail::Dispatch(posted.hwnd, posted.message, posted.wParam, posted.lParam);
    }
    return true;
  }
};

// Made lazily on the user-interface thread; a post from another thread before it exists is
// discarded without being counted.
Poster* g_poster = nullptr;

Poster& ThePoster() {
  if (!g_poster) {
    EnsureWindowSystem();
    g_poster = new Poster;
    // Parenting to the application instance ties the poster's lifetime to the application's.
    g_poster->setParent(QCoreApplication::instance());
  }
  return *g_poster;
}

bool OnUiThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Any thread may post; the poster is made on the user-interface thread by the
// first loop or post there.
void Post(std::unique_ptr<PostedEvent> event) {
  Poster* poster = OnUiThread() ? &ThePoster() : g_poster;
  if (!poster) return;
  L().pendingPosts++;
  QCoreApplication::postEvent(poster, event.release());
}

// No person: turn the loop without waiting until the frame is done; a loop
// that finds nothing to do three times running can never end.
void RunWithoutPerson(LoopFrame& frame) {
  // Example: rounds with no new event and no pending post count 1, 2, 3 and the loop ends stuck;
  // any activity in between resets the count to 0.
  int idleRounds = 0;
  while (!frame.done) {
    const std::uint64_t before = L().eventsSeen;
    frame.loop.processEvents(QEventLoop::AllEvents);
    if (frame.done) break;
    if (L().eventsSeen == before && L().pendingPosts == 0) {
      if (++idleRounds >= 3) {
        frame.end.stuck = true;
        std::fprintf(stderr, "yanji: a modal loop has nothing left to do and no person to answer; it ends\n");
        if (frame.waitFor && IsWindow(frame.waitFor)) {
          DestroyWindow(frame.waitFor);
        }
        break;
      }
    } else {
      idleRounds = 0;
    }
  }
}

}  // namespace

namespace detail {

void NoteEventSeen() { L().eventsSeen++; }

// Ends every unfinished loop waiting for that handle, nested ones included; setting done also
// stops a loop run by RunWithoutPerson.
void EndLoopsWaitingFor(Hwnd hwnd) {
  for (LoopFrame* frame : L().frames) {
    if (frame->waitFor == hwnd && !frame->done) {
      frame->done = true;
      frame->end.windowGone = true;
      frame->loop.exit(0);
    }
  }
}

// The awaited windows of the running loops, outermost first, kept only while they exist and are
// visible.
std::vector<Hwnd> ShownModalWindows() {
  std::vector<Hwnd> shown;
  for (const LoopFrame* frame : L().frames) {
    const Hwnd window = frame->waitFor;
    if (!frame->done && window && IsWindow(window) && IsWindowVisible(window)) shown.push_back(window);
  }
  return shown;
}

}  // namespace detail

bool NoPersonPresent() {
  // Decided once per process; a later change of YANJI_NO_PERSON or of the platform is not seen.
  static const bool noPerson = [] {
    const char* env = std::getenv("YANJI_NO_PERSON");
    if (env && std::strcmp(env, "1") == 0) return true;
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
  }();
  return noPerson;
}

// The null handle skips the window check and always posts, which is how PostQuitMessage reaches
// DeliverQuit.
bool PostMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Another thread cannot look at the windows; the dispatch checks the handle.
  if (hwnd && OnUiThread() && !IsWindow(hwnd)) return false;
  auto event = std::make_unique<PostedEvent>();
  event->hwnd = hwnd;
  event->message = message;
  event->wParam = wParam;
  event->lParam = lParam;
  Post(std::move(event));
  return true;
}

void PostQuitMessage(int exitCode) { PostMessage({}, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

void PostTask(std::function<void()> task) {
  auto event = std::make_unique<PostedEvent>();
  event->task = std::move(task);
  Post(std::move(event));
}

// A WM_QUIT posted while no loop ran ends this call at once with its code; a loop that ends stuck
// answers quitCode 0.
int RunMessageLoop() {
  ThePoster();
  if (L().quitPending) {
    L().quitPending = false;
    return L().quitCode;
  }
  LoopFrame frame;
  L().frames.push_back(&frame);
  if (NoPersonPresent()) {
    RunWithoutPerson(frame);
  } else {
    frame.loop.exec();
  }
  L().frames.pop_back();
  return frame.end.quitCode;
}

// The scripted action is taken before the window is checked, so a dead window still uses it up; it
// is posted, not called, so it runs only once the loop turns.
ModalLoopEnd RunModalLoop(Hwnd window) {
  ThePoster();
  LoopFrame frame;
  frame.waitFor = window;
  std::function<void(Hwnd)> action = TakeModalLoopAction();
  if (action && IsWindow(window)) PostTask([action, window] { action(window); });
  if (!IsWindow(window)) {
    frame.end.windowGone = true;
    return frame.end;
  }
  // Checked after the window, so a gone window answers windowGone and leaves a pending quit for
  // the next loop.
  if (L().quitPending) {
    L().quitPending = false;
    frame.end.quit = true;
    frame.end.quitCode = L().quitCode;
    return frame.end;
  }
  L().frames.push_back(&frame);
  if (NoPersonPresent()) {
    RunWithoutPerson(frame);
  } else {
    frame.loop.exec();
  }
  L().frames.pop_back();
  if (!IsWindow(window)) frame.end.windowGone = true;
  return frame.end;
}

int ModalLoopDepth() { return static_cast<int>(L().frames.size()); }

void PumpMessages() {
  ThePoster();
  // At most 100 rounds: a handler that keeps posting makes this return with posts still pending
  // instead of spinning on.
  for (int round = 0; round < 100; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Widgets of destroyed windows go now, unless a handler may still run on
    // one of them (inside a procedure or a loop, Qt's own rules apply).
    if (detail::S().frames.empty() && L().frames.empty()) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (L().pendingPosts == 0) break;
  }
}

}  // namespace yj::win
