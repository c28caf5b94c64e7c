// Windows owned by others, as the tests find them: a window a module window
// opens in front of itself (帐套设计 from 工资管理's 帐套管理) is owned by it,
// and every close of the owner closes it first through its own close
// (platform/win's DefWindowProc), so a test reaches it through its owner.
#pragma once

#include <string_view>

#include "platform/win/window.h"

namespace yj::testing {

// Whether `owner` owns `window`, directly or through the windows between.
inline bool OwnedBy(win::Hwnd window, win::Hwnd owner) {
  for (win::Hwnd o = win::GetOwner(window); o; o = win::GetOwner(o))
    if (o == owner) return true;
  return false;
}

// The shown window captioned `caption` that `owner` owns (the newest), or
// the null handle.
inline win::Hwnd ShownOwnedWindow(win::Hwnd owner, std::string_view caption) {
  win::Hwnd found;
  for (const win::Hwnd window : win::GetTopLevelWindows())
    if (win::IsWindowVisible(window) && OwnedBy(window, owner) && win::GetWindowText(window) == caption) found = window;
  return found;
}

}  // namespace yj::testing
