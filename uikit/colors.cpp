// Colour conversions and the darkness tests.
#include "uikit/colors.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "uikit/registry.h"

namespace yj::uikit {

Argb ColorToArgb(ColorRef color, std::optional<int> alpha) {
  // No alpha above 254 comes out: 300 clamps to 255 and then becomes 254, -5 becomes 0, and none
  // given becomes 254.
  const int a = std::min(254, std::clamp(alpha.value_or(254), 0, 255));
  // A COLORREF holds red in its lowest byte, so the channels are swapped into ARGB order, and its
  // top byte is dropped.
  const Argb red = color & 0xFF;
  const Argb green = (color >> 8) & 0xFF;
  const Argb blue = (color >> 16) & 0xFF;
  return (Argb(a) << 24) | (red << 16) | (green << 8) | blue;
}

ColorRef ArgbToColorRef(Argb value, std::uint8_t* alpha) {
  if (alpha) *alpha = std::uint8_t(value >> 24);
  const ArgbParts p = SplitArgb(value);
  return Rgb(p.red, p.green, p.blue);
}

ArgbParts SplitArgb(Argb value) {
  return ArgbParts{int((value >> 24) & 0xFF), int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)};
}

bool IsDarkColor(Argb value) {
  const ArgbParts p = SplitArgb(value);
  const bool r = p.red > 125;
  const bool g = p.green > 125;
  const bool b = p.blue > 125;
  // Dark when no two channels exceed 125: (200, 200, 0) is light, while (200, 100, 100) is dark.
  return !((r && g) || (r && b) || (g && b));
}

bool IsBackgroundDark(int windowIndex, const RectF& area) {
  const WindowRecord* record = Registry().Window(windowIndex);
  assert(record && "IsBackgroundDark needs a registered window");
  if (!record) return false;
  // The three samples share one line through the vertical middle of the area.
  const int y = int(std::trunc(double(area.top) + double(area.height) / 2));
  int dark = 0;
  for (double share : {0.2, 0.5, 0.8}) {
    const int x = int(std::trunc(double(area.left) + double(area.width) * share));
    const auto& buffer = record->backgroundBuffer;
    // A pixel outside the buffer reads as the invalid colour, which is light.
    if (x < 0 || y < 0 || x >= buffer.Width() || y >= buffer.Height()) continue;
    // The pixel goes to COLORREF and back, which drops its own alpha before the test.
    if (IsDarkColor(ColorToArgb(ArgbToColorRef(buffer.Pixel(x, y)), 255))) ++dark;
  }
  // More than two of three samples means all three must be dark.
  return dark > 2;
}

}  // namespace yj::uikit
