// The state machine of the window-less scroll bar: its value and range, the
// geometry of its parts (two 12-pixel arrows, the track between them, the
// rounded thumb), the mapping between values and thumb pixels, and what a
// press, a drag, an arrow step and the wheel do. No window, no drawing:
// SkinScrollBar (skin_scroll_bar.h) feeds it the window's messages and paints
// what it holds.
//
// Invariants:
// - The mapping is exact at both ends: the minimum puts the thumb at the
//   track start, the maximum at the track end less the thumb length, and
//   those two pixels map back to the minimum and the maximum. Between them
//   values and pixels map to the nearest, so while a value takes a pixel or
//   more every value's pixel maps back to the value. A range of one value (maximum equal to
//   minimum) puts the thumb at the track start and never divides by zero.
// - Steps and the wheel keep the position inside minimum..maximum; only the
//   setters store a value outside it.
#pragma once

#include "uikit/geometry.h"

namespace yj::uikit {

// 1 lays the bar out along its width; any other value along its height.
inline constexpr int ScrollHorizontal = 1;
inline constexpr int ScrollVertical = 2;

enum class ScrollPress : int { None = 0, FirstArrow = 1, SecondArrow = 2, Thumb = 3 };

struct ScrollBarParts {
  bool horizontal = false;
  RectF inner;        // the bar inset by one pixel
  RectF firstArrow;   // left or top, 12 pixels long
  RectF secondArrow;  // right or bottom
  RectF track;        // between the arrows, one pixel from each
  RectF thumb;        // thumbLength long at the position's pixel
  bool thumbShown = false;  // room between the arrows for the whole thumb

  float TrackStart() const { return horizontal ? track.left : track.top; }
  float TrackLength() const { return horizontal ? track.width : track.height; }
  float ThumbStart() const { return horizontal ? thumb.left : thumb.top; }
  // The coordinate of a point along the bar.
  int Along(int x, int y) const { return horizontal ? x : y; }
};

class ScrollBarModel {
 public:
  int position = 1;
  int minimum = 1;
  int maximum = 100;
  int largeStep = 1;  // kept for callers; the bar does not page
  int smallStep = 1;  // one arrow step, one wheel notch
  int trackNotify = 1;  // non-zero: a drag reports each change; 0: the release reports
  int orientation = 0;
  float thumbLength = 30.0f;
  ScrollPress press = ScrollPress::None;
  int grabOffset = 0;
  // The track length of the last layout (0 before the first paint).
  float lastTrackLength = 0;

  bool Horizontal() const { return orientation == ScrollHorizontal; }

  ScrollBarParts Layout(const RectF& rect) const;
  // Pixel (along the bar) at which the thumb starts for a value.
  int PixelFromValue(int value, const ScrollBarParts& parts) const;
  // The value whose thumb starts nearest the pixel; the ends clamp.
  int ValueFromPixel(float pixel, const ScrollBarParts& parts) const;

  void ClampPosition();
  // One small step toward the first end (direction < 0) or the second, kept
  // inside the range; true when the position moved.
  bool Step(int direction);
  // A press at a point: an arrow, the thumb (the grab offset is kept) or the
  // track, which changes nothing. Only while nothing is pressed.
  ScrollPress Press(int x, int y, const ScrollBarParts& parts);
  // The thumb dragged with the pointer at (x, y): true when the value changed.
  bool DragTo(int x, int y, const ScrollBarParts& parts);
  void Release() { press = ScrollPress::None; }

  // Binds the range 0..range. False when the range is shorter than the
  // track (the bar is not needed then); otherwise the thumb takes the share
  // of the track that the track is of the range, never below 30 pixels.
  bool SetRange(int range);
};

}  // namespace yj::uikit
