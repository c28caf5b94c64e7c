// Pens and brushes: plain values that a drawing call takes by reference.
//
// A pen has an ARGB colour, a width in pixels (0 draws the thinnest line the
// device has) and a dash style; lines end flat and corners are mitred. A brush
// is either solid or a linear gradient laid over a rectangle: the first colour
// at the rectangle's start edge, the second at its end edge, repeated beyond it
// as the wrap mode says.
#pragma once

#include "platform/draw/types.h"

namespace yj::draw {

struct Pen {
  Argb color = 0xFF000000;
  float width = 1.0f;
  DashStyle dash = DashStyle::Solid;

  Pen() = default;
  Pen(Argb c, float w = 1.0f, DashStyle d = DashStyle::Solid) : color(c), width(w), dash(d) {}
};

struct Brush {
  enum class Kind { Solid, LinearGradient };
  Kind kind = Kind::Solid;
  Argb color = 0xFF000000;  // solid colour, or the gradient's first colour
  Argb color2 = 0;          // the gradient's second colour
  RectF gradientRect;
  LinearGradientMode gradientMode = LinearGradientMode::Horizontal;
  WrapMode wrap = WrapMode::Tile;

  static Brush Solid(Argb c) {
    Brush b;
    b.color = c;
    return b;
  }
  static Brush LinearGradient(const RectF& rect, Argb first, Argb second, LinearGradientMode mode,
                              WrapMode wrapMode = WrapMode::Tile) {
    Brush b;
    b.kind = Kind::LinearGradient;
    b.color = first;
    b.color2 = second;
    b.gradientRect = rect;
    b.gradientMode = mode;
    b.wrap = wrapMode;
    return b;
  }
};

}  // namespace yj::draw
