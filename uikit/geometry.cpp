// Rectangle arithmetic and tests with the toolkit's tolerance.
#include "uikit/geometry.h"

#include <cmath>

namespace yj::uikit {

void AdjustRectF(RectF& rect, float dx, float dy, float dwidth, float dheight) {
  // The sums are formed in double and only the results go back to float.
  rect.left = float(double(rect.left) + dx);
  rect.top = float(double(rect.top) + dy);
  rect.width = float(double(rect.width) + dwidth);
  rect.height = float(double(rect.height) + dheight);
}

win::Rect RectFToRect(const RectF& rect) {
  // Truncation goes toward zero: a left of -0.5 gives 0 and a right of 10.7 gives 10.
  return win::Rect{int(std::trunc(double(rect.left))), int(std::trunc(double(rect.top))),
                   int(std::trunc(rect.Right())), int(std::trunc(rect.Bottom()))};
}

bool IsPointInRectF(const RectF& rect, int x, int y) {
  // The right and bottom edges are excluded: in a rectangle at left 0 with width 10, x = 10 lies
  // outside.
  return double(x) - rect.left >= -CoordTolerance && double(y) - rect.top >= -CoordTolerance &&
         double(x) - rect.Right() < -CoordTolerance && double(y) - rect.Bottom() < -CoordTolerance;
}

bool RectsIntersect(const RectF& a, const RectF& b) {
  // The strict comparisons make rectangles that only touch, such as a.Right() equal to b.left,
  // count as apart.
  return double(a.left) - b.Right() < -CoordTolerance && a.Right() - double(b.left) > CoordTolerance &&
         a.Bottom() - double(b.top) > CoordTolerance && double(a.top) - b.Bottom() < -CoordTolerance;
}

PixelRect ToPixelRect(const RectF& rect) {
  // Width is truncated directly, not taken from truncated edges: left 0.6 and width 10.6 give x 0
  // and width 10, where RectFToRect gives right 11.
  return PixelRect{int(std::trunc(double(rect.left))), int(std::trunc(double(rect.top))),
                   int(std::trunc(double(rect.width))), int(std::trunc(double(rect.height)))};
}

}  // namespace yj::uikit
