// The scroll bar's state machine. See scroll_bar_model.h.
#include "uikit/scroll_bar_model.h"

#include <algorithm>
#include <cmath>

namespace yj::uikit {

namespace {

constexpr float ArrowLength = 12.0f;
constexpr float MinimumThumb = 30.0f;

}  // namespace

ScrollBarParts ScrollBarModel::Layout(const RectF& rect) const {
  ScrollBarParts p;
  p.horizontal = Horizontal();
  // The parts sit inside a 1-pixel border. A vertical bar at top 0 and height 100 has an inner top
  // of 1 and a height of 98, arrows at 1 and at 1+98-12=87, and a track at top 14 with a height of
  // 98-26=72.
  p.inner = RectF{rect.left + 1, rect.top + 1, rect.width - 2, rect.height - 2};
  p.firstArrow = p.inner;
  p.secondArrow = p.inner;
  p.track = p.inner;
  if (p.horizontal) {
    p.firstArrow.width = ArrowLength;
    p.secondArrow.width = ArrowLength;
    p.secondArrow.left = p.inner.left + p.inner.width - ArrowLength;
    p.track.left = p.inner.left + ArrowLength + 1;
    p.track.width = p.inner.width - 2 * (ArrowLength + 1);
  } else {
    p.firstArrow.height = ArrowLength;
    p.secondArrow.height = ArrowLength;
    p.secondArrow.top = p.inner.top + p.inner.height - ArrowLength;
    p.track.top = p.inner.top + ArrowLength + 1;
    p.track.height = p.inner.height - 2 * (ArrowLength + 1);
  }
  const float innerLength = p.horizontal ? p.inner.width : p.inner.height;
  // The thumb is shown while the inner length minus both arrows still holds it (98-24=74 is at
  // least 30); the small tolerance absorbs float rounding.
  p.thumbShown = innerLength - 2 * ArrowLength - thumbLength >= -1e-7f;
  p.thumb = p.track;
  const float start = float(PixelFromValue(position, p));
  if (p.horizontal) {
    p.thumb.left = start;
    p.thumb.width = thumbLength;
  } else {
    p.thumb.top = start;
    p.thumb.height = thumbLength;
  }
  return p;
}

int ScrollBarModel::PixelFromValue(int value, const ScrollBarParts& parts) const {
  const double start = parts.TrackStart();
  // Travel is the track less the thumb, floored at 0. With a track at 14, length 72 and a thumb of
  // 30, the travel is 42; the value 50 in 0..100 lands at 14+21=35.
  const double travel = std::max(0.0, double(parts.TrackLength()) - thumbLength);
  // An empty range puts the thumb at the track's start and avoids dividing by zero.
  if (maximum == minimum) return int(std::trunc(start));
  const double share = (double(value) - minimum) / (double(maximum) - minimum);
  return int(std::lround(start + share * travel));
}

int ScrollBarModel::ValueFromPixel(float pixel, const ScrollBarParts& parts) const {
  const double start = parts.TrackStart();
  const double travel = std::max(0.0, double(parts.TrackLength()) - thumbLength);
  const int low = std::min(minimum, maximum);
  const int high = std::max(minimum, maximum);
  // The inverse of PixelFromValue: pixel 35 gives 21/42 of the range, which is 50. At or before
  // the start, with no travel, or with an empty range, the answer is minimum.
  if (pixel <= start || travel <= 0 || maximum == minimum) return minimum;
  if (pixel >= start + travel) return maximum;
  const double value = minimum + (pixel - start) / travel * (double(maximum) - minimum);
  // Clamping to the ordered bounds also covers a maximum below the minimum.
  return std::clamp(int(std::lround(value)), low, high);
}

void ScrollBarModel::ClampPosition() {
  if (position < minimum) {
    position = minimum;
  } else if (position > maximum) {
    position = maximum;
  }
}

bool ScrollBarModel::Step(int direction) {
  const int before = position;
  if (direction < 0) {
    // A step overshoots and is clamped: position 95 with a step of 10 and a maximum of 100 goes to
    // 105 and then to 100. A step taken at the end answers false.
    position = position > minimum ? position - smallStep : minimum;
  } else {
    position = position < maximum ? position + smallStep : maximum;
  }
  ClampPosition();
  return position != before;
}

ScrollPress ScrollBarModel::Press(int x, int y, const ScrollBarParts& parts) {
  // While a part is held, further presses only answer it; the press is cleared outside these
  // methods.
  if (press != ScrollPress::None) return press;
  if (IsPointInRectF(parts.firstArrow, x, y)) {
    press = ScrollPress::FirstArrow;
  } else if (IsPointInRectF(parts.secondArrow, x, y)) {
    press = ScrollPress::SecondArrow;
  } else if (parts.thumbShown && IsPointInRectF(parts.thumb, x, y)) {
    press = ScrollPress::Thumb;
    // The grab offset is the pointer's distance from the thumb's start, truncated; DragTo
    // subtracts it, so the thumb does not jump to the pointer.
    grabOffset = int(std::trunc(parts.Along(x, y) - parts.ThumbStart()));
  }
  return press;
}

bool ScrollBarModel::DragTo(int x, int y, const ScrollBarParts& parts) {
  if (press != ScrollPress::Thumb) return false;
  const int value = ValueFromPixel(float(parts.Along(x, y) - grabOffset), parts);
  if (value == position) return false;
  position = value;
  return true;
}

bool ScrollBarModel::SetRange(int range) {
  minimum = 0;
  maximum = range;
  const double length = lastTrackLength;
  // The new bounds are set even when the call answers false. A range shorter than the last track
  // length keeps the old thumb.
  if (double(range) - length < -1e-7) return false;
  if (range > 0) {
    // The thumb is the track's share of the range: a length of 72 with a range of 100 gives 51. A
    // range of 200 gives 25, which is below 30, so the thumb keeps its previous length.
    const double thumb = std::trunc(length / range * length);
    if (thumb >= MinimumThumb) thumbLength = float(thumb);
  }
  return true;
}

}  // namespace yj::uikit
