// Which window of a kind is open, and one window of a kind at a time.
//
// CurrentWindow<W>: a window class derives from it (CRTP) and W::Current()
// answers the newest window of the kind still alive; when it goes, the
// newest of those left is current again, whichever order they go in. Tests
// and the render tool reach a window through it.
//
// SingleWindow<W>: the slot of a one-at-a-time window. Open() raises the
// window that is open, or deletes a closed one and makes a new one.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::shell {

// Shows a window and brings it in front; a window already destroyed is left
// alone.
void BringWindowToFront(win::Hwnd window);

template <class W>
class CurrentWindow {
 public:
  static W* Current() { return Live().empty() ? nullptr : Live().back(); }

 protected:
  CurrentWindow() { Live().push_back(static_cast<W*>(this)); }
  // Leaves the list wherever it stands in it: an older window may go first.
  ~CurrentWindow() { std::erase(Live(), static_cast<W*>(this)); }
  CurrentWindow(const CurrentWindow&) = delete;
  CurrentWindow& operator=(const CurrentWindow&) = delete;

 private:
  // The live windows of the kind, oldest first.
  static std::vector<W*>& Live() {
    static std::vector<W*> live;
    return live;
  }
};

// W has Handle() and IsOpen().
template <class W>
class SingleWindow {
 public:
  // The window in the slot while it is open; nullptr otherwise.
  W* Current() const { return m_window && m_window->IsOpen() ? m_window.get() : nullptr; }

  // Raises the open window and answers it, or makes one with `make()` (a
  // std::unique_ptr<W>) in place of a closed one and answers that.
  template <class Make>
  W& Open(Make&& make) {
    if (W* open = Current()) {
      BringWindowToFront(open->Handle());
      return *open;
    }
    m_window.reset();
    m_window = std::forward<Make>(make)();
    return *m_window;
  }

  // Closes and deletes the window in the slot.
  void Close() { m_window.reset(); }

 private:
  std::unique_ptr<W> m_window;
};

}  // namespace yj::shell
