// Rectangles of the toolkit and the tests on them.
//
// A RectF is four floats left, top, width, height in client pixels; right and
// bottom are formed in double precision when needed. Coordinates compare
// with a tolerance of 1e-7, and floats become integers by truncation toward
// zero. A window-system Rect is left, top, right, bottom in integers.
#pragma once

#include <cstdint>

#include "platform/draw/types.h"
#include "platform/win/win_types.h"

namespace yj::uikit {

using RectF = draw::RectF;

inline constexpr double CoordTolerance = 1e-7;

inline RectF MakeRectF(float left, float top, float width, float height) { return RectF{left, top, width, height}; }

// Adds the deltas to left, top, width and height in place: (-1, -1, 2, 2)
// grows a rectangle by one pixel on every side.
void AdjustRectF(RectF& rect, float dx = 0, float dy = 0, float dwidth = 0, float dheight = 0);

// left = trunc(left), top = trunc(top), right = trunc(left + width),
// bottom = trunc(top + height).
win::Rect RectFToRect(const RectF& rect);

// Left and top edges belong to the rectangle, right and bottom ones do not.
bool IsPointInRectF(const RectF& rect, int x, int y);

// True when the rectangles overlap; rectangles that only share an edge do not.
bool RectsIntersect(const RectF& a, const RectF& b);

// A rectangle of whole pixels for a pixel transfer: each float truncated
// toward zero on its own (x, y, width, height).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
PixelRect ToPixelRect(const RectF& rect);

// The high 16 bits of a message parameter as a signed number (-32768 ..
// 32767): y of a mouse position, the wheel delta.
constexpr int GetHighWord(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uint64_t>(value) >> 16) & 0xFFFF));
}
constexpr int GetLowWord(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF));
}

}  // namespace yj::uikit
