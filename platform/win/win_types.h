// Value types of the window system: window handles, message parameters and
// their packing, points and rectangles.
//
// A window handle is a small number that is never reused while the process
// lives, so a stale handle is simply "not a window" (IsWindow answers false)
// and never reaches another window. Message parameters pack as on the classic
// desktop the toolkit was written for: a point in an LPARAM is x in the low
// 16 bits and y in the high 16 bits, both signed.
#pragma once

#include <compare>
#include <cstdint>

namespace yj::win {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct Hwnd {
  std::uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend auto operator<=>(const Hwnd&, const Hwnd&) = default;
};

// A cursor handle is the number of a system cursor (IDC_ARROW ...).
using HCURSOR = int;
// An icon handle names an icon picture held by the window system (0 = none).
using HICON = int;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// left, top, right, bottom; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr std::uint16_t LoWord(std::uintptr_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
constexpr std::uint16_t HiWord(std::uintptr_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFF); }
// The high word with its sign: wheel deltas and negative coordinates.
constexpr int SignedHiWord(std::uintptr_t v) { return static_cast<std::int16_t>(HiWord(v)); }
constexpr int SignedLoWord(std::uintptr_t v) { return static_cast<std::int16_t>(LoWord(v)); }

constexpr LPARAM MakeLParam(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(lo)) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16));
}
constexpr WPARAM MakeWParam(int lo, int hi) { return static_cast<WPARAM>(static_cast<std::uint32_t>(MakeLParam(lo, hi))); }
// MAKELONG as a 32-bit value (timer ids of controls).
constexpr std::uint32_t MakeLong(int lo, int hi) { return static_cast<std::uint32_t>(MakeLParam(lo, hi)); }

// Coordinates packed in a mouse message's lParam.
constexpr int GetXLParam(LPARAM l) { return SignedLoWord(static_cast<std::uintptr_t>(l)); }
constexpr int GetYLParam(LPARAM l) { return SignedHiWord(static_cast<std::uintptr_t>(l)); }
constexpr Point PointFromLParam(LPARAM l) { return {GetXLParam(l), GetYLParam(l)}; }
// Wheel distance of WM_MOUSEWHEEL (a multiple of WHEEL_DELTA per notch; positive away from the user).
constexpr int GetWheelDelta(WPARAM w) { return SignedHiWord(w); }

}  // namespace yj::win
