// Value types of the drawing layer: float rectangles and points, ARGB colours,
// and the numeric modes of the drawing calls.
//
// The numeric values of the enums are those of the classic graphics
// interface the toolkit was written against (GDI+), because callers pass and
// store them as numbers (a label keeps its trimming as an int, a control its
// border style). A number outside an enum's range is accepted and behaves as
// the enum's default.
#pragma once

#include <cstdint>

namespace yj::draw {

// 0xAARRGGBB, not premultiplied.
using Argb = std::uint32_t;

struct PointF {
  float x = 0;
  float y = 0;
};

// Left, top, width, height in pixels.
struct RectF {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;

  double Right() const { return double(left) + double(width); }
  double Bottom() const { return double(top) + double(height); }
  friend bool operator==(const RectF&, const RectF&) = default;
};

// How shapes are rasterised. The classic model puts pixel centres on integer
// coordinates (PixelOffset None/Default/HighSpeed), so a 1-pixel line at y = 3
// covers exactly pixel row 3 and the outline of (l, t, w - 1, h - 1) covers the
// outermost pixels of a w x h box.
enum class SmoothingMode : int { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias = 4, AntiAlias8x8 = 5 };
enum class TextRenderingHint : int {
  SystemDefault = 0,
  SingleBitPerPixelGridFit = 1,
  SingleBitPerPixel = 2,
  AntiAliasGridFit = 3,
  AntiAlias = 4,
  ClearTypeGridFit = 5
};
enum class InterpolationMode : int {
  Default = 0,
  LowQuality = 1,
  HighQuality = 2,
  Bilinear = 3,
  Bicubic = 4,
  NearestNeighbor = 5,
  HighQualityBilinear = 6,
  HighQualityBicubic = 7
};
enum class CompositingQuality : int { Default = 0, HighSpeed = 1, HighQuality = 2, GammaCorrected = 3, AssumeLinear = 4 };
enum class CompositingMode : int { SourceOver = 0, SourceCopy = 1 };
enum class PixelOffsetMode : int { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, Half = 4 };
// How a new clip combines with the current one.
enum class CombineMode : int { Replace = 0, Intersect = 1, Union = 2, Xor = 3, Exclude = 4, Complement = 5 };
enum class DashStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };
enum class LinearGradientMode : int { Horizontal = 0, Vertical = 1, ForwardDiagonal = 2, BackwardDiagonal = 3 };
enum class WrapMode : int { Tile = 0, TileFlipX = 1, TileFlipY = 2, TileFlipXY = 3, Clamp = 4 };
enum class FillMode : int { Alternate = 0, Winding = 1 };
// Font style bits, combined by OR.
enum FontStyle : int { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4, FontStyleStrikeout = 8 };
// Rotation and flip of an image in place.
enum class RotateFlipType : int {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7
};

}  // namespace yj::draw
