// Test support: a window class whose procedure records the messages it
// sees, and helpers to show windows and drive them with real Qt events.
#pragma once

#include <QtCore/QAbstractEventDispatcher>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/message_loop.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::win::testing {

struct Message {
  Hwnd hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Records every message except the noisy ones (paint, cursor, geometry)
// unless asked for; hands everything on to DefWindowProc, or to `answer`
// when it gives a result.
class Recorder {
 public:
  std::vector<Message> log;
  std::vector<UINT> noisy{WM_PAINT,    WM_SETCURSOR, WM_GETMINMAXINFO, WM_MOVE,   WM_SHOWWINDOW, WM_ACTIVATE,
                          WM_SETFOCUS, WM_KILLFOCUS, WM_NCCREATE,      WM_ENABLE, WM_GETTEXT,    WM_GETTEXTLENGTH};
  std::function<std::optional<LRESULT>(Hwnd, UINT, WPARAM, LPARAM)> answer;

  WindowProc Proc() {
    return [this](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (std::find(noisy.begin(), noisy.end(), m) == noisy.end()) log.push_back({h, m, w, l});
      if (answer) {
        if (auto result = answer(h, m, w, l)) return *result;
      }
      return DefWindowProc(h, m, w, l);
    };
  }
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Message& m : log) out.push_back(m.message);
    return out;
  }
  std::vector<Message> Of(UINT message) const {
    std::vector<Message> out;
    for (const Message& m : log)
      if (m.message == message) out.push_back(m);
    return out;
  }
};

// Registers a class (once per name) whose procedure forwards to the recorder
// that the window's "recorder" property names.
inline void RegisterRecordingClass(const std::string& name, std::uint32_t style = CS_DBLCLKS) {
  EnsureWindowSystem();
  WindowClass cls;
  cls.name = name;
  cls.style = style;
  cls.proc = [](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    auto* recorder = reinterpret_cast<Recorder*>(GetProp(h, "recorder"));
    if (recorder) return recorder->Proc()(h, m, w, l);
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(cls);
}

// A shown top-level window of 200 x 100 at (50, 50) recording into `recorder`.
inline Hwnd MakeWindow(Recorder& recorder, const std::string& className = "RecordingWindow",
                       std::uint32_t style = WS_POPUP, Hwnd owner = {}) {
  RegisterRecordingClass(className);
  Hwnd h = CreateWindowEx(0, className, "test", style, 50, 50, 200, 100, owner);
  SetProp(h, "recorder", reinterpret_cast<std::intptr_t>(&recorder));
  ShowWindow(h, SW_SHOW);
  PumpMessages();
  recorder.log.clear();
  return h;
}

// Another client destroys `hwnd`'s native window (xdotool windowclose: an
// XDestroyWindow, no close request): the X server's DestroyNotify, handed to
// the program as Qt's xcb stream hands it, and the messages it leads to
// handled. Answers the native window it named.
inline WId DesktopDestroys(Hwnd hwnd) {
  struct DestroyNotify {  // xcb_destroy_notify_event_t
    std::uint8_t responseType = 17;
    std::uint8_t pad0 = 0;
    std::uint16_t sequence = 0;
    std::uint32_t event = 0, window = 0;
  } notify;
  const WId native = WidgetOf(hwnd)->winId();
  notify.event = notify.window = static_cast<std::uint32_t>(native);
  qintptr result = 0;
  QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &notify, &result);
  PumpMessages();
  return native;
}

// Makes Qt's walk over the application's event filters move when a filter
// is installed during it, as Qt's tooltip label installs itself when a tip
// is put up: no tip shows (a shown one is reused, and nothing is installed)
// and the filter list holds no place of a deleted filter (an install drops
// those places, and the walk would then stand still). Installing a
// do-nothing application filter drops them; it is held while this lives.
class FiltersThatMove {
 public:
  FiltersThatMove() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->inherits("QTipLabel")) delete widget;
    }
    QCoreApplication::instance()->installEventFilter(&m_held);
  }
  ~FiltersThatMove() { QCoreApplication::instance()->removeEventFilter(&m_held); }
  FiltersThatMove(const FiltersThatMove&) = delete;
  FiltersThatMove& operator=(const FiltersThatMove&) = delete;

 private:
  QObject m_held;
};

}  // namespace yj::win::testing
