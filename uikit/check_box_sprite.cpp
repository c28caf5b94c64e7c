// The check-box sprite, drawn with the drawing layer. See check_box_sprite.h.
#include "uikit/check_box_sprite.h"

#include "platform/draw/graphics.h"
#include "uikit/colors.h"

namespace yj::uikit {

namespace {

constexpr Argb Halo = 0x0060C8FD;        // (96, 200, 253) without alpha
constexpr Argb BoxOutline = 0xFF4682B4;  // steel blue
constexpr Argb BoxInside = 0x80FFFFFF;
constexpr Argb Tick = 0xFF12388C;        // dark blue

void DrawCell(draw::Bitmap& sprite, int x0, bool checked, bool highlighted) {
  const int n = CheckBoxCellSize;
  if (highlighted) {
    // A soft halo: stronger near the box, every pixel but the four corners.
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const bool corner = (x == 0 || x == n - 1) && (y == 0 || y == n - 1);
        if (corner) continue;
        const bool outerRing = x == 0 || y == 0 || x == n - 1 || y == n - 1;
        sprite.SetPixel(x0 + x, y, Halo | (outerRing ? 0x70000000u : 0xC0000000u));
      }
    }
  }
  // The box: 13 x 13 from (2, 2).
  for (int y = 2; y <= 14; ++y) {
    for (int x = 2; x <= 14; ++x) {
      const bool edge = x == 2 || x == 14 || y == 2 || y == 14;
      sprite.SetPixel(x0 + x, y, edge ? BoxOutline : BoxInside);
    }
  }
  if (checked) {
    draw::Graphics g(sprite);
    g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
    const float x = float(x0);
    g.DrawLines(draw::Pen(Tick, 2.2f), {{x + 4.5f, 8.0f}, {x + 7.0f, 11.0f}, {x + 12.0f, 5.0f}});
  }
}

draw::Image MakeSprite() {
  draw::Bitmap sprite(4 * CheckBoxCellSize, CheckBoxCellSize);
  DrawCell(sprite, 0, false, false);
  DrawCell(sprite, 17, false, true);
  DrawCell(sprite, 34, true, false);
  DrawCell(sprite, 51, true, true);
  return draw::Image::FromBitmap(sprite);
}

}  // namespace

const draw::Image& CheckBoxSprite() {
  static const draw::Image sprite = MakeSprite();
  return sprite;
}

int CheckBoxCellX(bool checked, bool highlighted) { return (checked ? 34 : 0) + (highlighted ? 17 : 0); }

}  // namespace yj::uikit
