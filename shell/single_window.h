// One window of a kind at a time: a second launch raises the window that is
// open instead of making another.
#pragma once

#include "platform/win/win_types.h"

namespace yj::shell {

// Shows a window and brings it in front; a window already destroyed is left
// alone.
void BringWindowToFront(win::Hwnd window);

// The first half of a launch of a one-at-a-time window kept in `slot`. When
// the window there is still open (`isOpen(window)`), it is raised and the
// answer is true: the launch ends. Otherwise the closed window is deleted,
// the slot emptied and the answer is false: the caller makes a new one.
template <class Window, class IsOpen>
bool RaiseOpenWindow(Window*& slot, IsOpen isOpen) {
  if (slot && isOpen(*slot)) {
    BringWindowToFront(slot->Handle());
    return true;
  }
  delete slot;
  slot = nullptr;
  return false;
}

}  // namespace yj::shell
