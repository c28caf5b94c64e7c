// Pixel transfers on premultiplied ARGB32 rows.
#include "platform/draw/bitmap_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/draw/qt_bridge.h"

namespace yj::draw {

namespace {

// Clips the transfer to both bitmaps; false when nothing is left.
bool ClipTransfer(int destW, int destH, int srcW, int srcH, int& dx, int& dy, int& w, int& h, int& sx, int& sy) {
  // Negative offsets on either side move the start inward and shrink the size by the same amount,
  // and then the size is cut to what both images have left. Example: dx = -3, w = 10, sx = 0 gives
  // dx 0, sx 3, w 7.
  if (w <= 0 || h <= 0) return false;
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  w = std::min({w, destW - dx, srcW - sx});
  h = std::min({h, destH - dy, srcH - sy});
  return w > 0 && h > 0;
}

}  // namespace

void CopyRect(Bitmap& dest, int dx, int dy, int width, int height, const Bitmap& source, int sx, int sy) {
  if (dest.IsNull() || source.IsNull()) return;
  QImage& d = QtImage(dest);
  const QImage& s = QtImage(source);
  if (!ClipTransfer(d.width(), d.height(), s.width(), s.height(), dx, dy, width, height, sx, sy)) return;
  // Source and destination rows can overlap only when both references point at one QImage.
  const bool same = &d == &s;
  for (int row = 0; row < height; ++row) {
    // Rows are walked so that an overlapping copy within one bitmap reads
    // each source row before it is overwritten.
    const int r = (same && dy > sy) ? height - 1 - row : row;
    auto* to = reinterpret_cast<std::uint32_t*>(d.scanLine(dy + r)) + dx;
    const auto* from = reinterpret_cast<const std::uint32_t*>(s.constScanLine(sy + r)) + sx;
    std::memmove(to, from, std::size_t(width) * 4);
  }
}

void AlphaBlendRect(Bitmap& dest, int dx, int dy, int width, int height, const Bitmap& source, int sx, int sy,
                    int alpha) {
  if (dest.IsNull() || source.IsNull()) return;
  alpha = std::clamp(alpha, 0, 255);
  // Alpha is clamped first, so 300 acts as 255 and a negative alpha draws nothing.
  if (alpha == 0) return;
  if (alpha == 255) {
    CopyRect(dest, dx, dy, width, height, source, sx, sy);
    return;
  }
  QImage& d = QtImage(dest);
  const QImage& s = QtImage(source);
  if (!ClipTransfer(d.width(), d.height(), s.width(), s.height(), dx, dy, width, height, sx, sy)) return;
  const std::uint32_t a = std::uint32_t(alpha);
  const std::uint32_t inv = 255 - a;
  for (int row = 0; row < height; ++row) {
    auto* to = reinterpret_cast<std::uint32_t*>(d.scanLine(dy + row)) + dx;
    const auto* from = reinterpret_cast<const std::uint32_t*>(s.constScanLine(sy + row)) + sx;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t sp = from[x];
      const std::uint32_t dp = to[x];
      std::uint32_t out = 0;
      // Each of the four bytes, alpha included, is mixed on its own with the same weights, and
      // adding 127 rounds to nearest. Example: source 200, dest 100, alpha 128 gives (25600 +
      // 12700 + 127) / 255 = 150.
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = (sp >> shift) & 0xFF;
        const std::uint32_t dc = (dp >> shift) & 0xFF;
        const std::uint32_t v = (sc * a + dc * inv + 127) / 255;
        out |= v << shift;
      }
      to[x] = out;
    }
  }
}

}  // namespace yj::draw
