// The two colour encodings of the toolkit and the tests on them.
//
// ARGB (0xAARRGGBB) is what every drawing routine takes; COLORREF
// (0x00BBGGRR) is the colour of the window and system services and of the
// windows' theme colours. ColorToArgb adds an alpha to a COLORREF: 254 when
// none is given, and a given 255 is stored as 254, so a colour made here is
// never fully opaque. The highest byte of a COLORREF is ignored on input and
// 0 on output.
#pragma once

#include <cstdint>
#include <optional>

#include "uikit/geometry.h"

namespace yj::uikit {

using Argb = std::uint32_t;
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int red, int green, int blue) {
  return ColorRef(red & 0xFF) | (ColorRef(green & 0xFF) << 8) | (ColorRef(blue & 0xFF) << 16);
}

inline constexpr ColorRef Black = 0x000000;
inline constexpr ColorRef White = 0xFFFFFF;

// alpha 0..255 (outside it is clamped); nullopt: 254.
Argb ColorToArgb(ColorRef color, std::optional<int> alpha = std::nullopt);
// The COLORREF of the red, green and blue of the value; its alpha byte goes
// to *alpha when given.
ColorRef ArgbToColorRef(Argb value, std::uint8_t* alpha = nullptr);

struct ArgbParts {
  int alpha = 0;
  int red = 0;
  int green = 0;
  int blue = 0;
};
ArgbParts SplitArgb(Argb value);

// Dark unless at least two of red, green and blue are above 125; alpha plays
// no part.
bool IsDarkColor(Argb value);

// True when all three sample pixels of the window's background buffer under
// the area are dark: at left + 0.2, 0.5 and 0.8 of the width, on the middle
// line (each truncated). A sample outside the buffer counts as light.
// `windowIndex` must be that of a registered window.
bool IsBackgroundDark(int windowIndex, const RectF& area);

}  // namespace yj::uikit
