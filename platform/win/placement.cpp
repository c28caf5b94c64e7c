// Placing boxes over their owners. See placement.h.
#include "platform/win/placement.h"

#include "platform/win/system.h"
#include "platform/win/window.h"

namespace yj::win {

namespace {

// Follows GetParent until it answers none, so a control deep inside a form resolves to its frame
// window.
Hwnd TopLevel(Hwnd hwnd) {
  while (const Hwnd parent = GetParent(hwnd)) hwnd = parent;
  return hwnd;
}

// A null, destroyed, hidden or minimised window does not count as shown.
bool Shown(Hwnd hwnd) { return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) && !IsIconic(hwnd); }

}  // namespace

Hwnd PlacementOwner(Hwnd owner) {
  if (owner && IsWindow(owner)) {
    const Hwnd top = TopLevel(owner);
    if (Shown(top)) return top;
  }
  const Hwnd active = GetActiveWindow();
  return Shown(active) ? TopLevel(active) : Hwnd{};
}

Rect PlaceOverOwner(Hwnd owner, int width, int height) {
  const Rect work = GetWorkArea();
  const Hwnd over = PlacementOwner(owner);
  const Rect centre = over ? GetWindowRect(over) : work;
  // Example: over a window from x 100 to 500, a box 200 wide gets left 100 + (400 - 200) / 2 =
  // 200; KeepInside only moves it when that falls outside the work area.
  const int left = centre.left + (centre.Width() - width) / 2;
  const int top = centre.top + (centre.Height() - height) / 2;
  return KeepInside({left, top, left + width, top + height}, work);
}

}  // namespace yj::win
