// A Graphics draws on a Bitmap (a memory device context, a back buffer or a
// frame of an Image) with the calls of the classic graphics interface.
//
// Invariants:
// - Coordinates are pixels of the target; one unit is one pixel (device pixel
//   ratio 1).
// - Shapes (rectangles, lines, paths, polygons, arcs) follow the classic pixel
//   model: pixel centres lie on integer coordinates unless the pixel offset
//   mode is Half or HighQuality. So the outline of (l, t, w - 1, h - 1) lies on
//   the outermost pixels of a w x h box, and an aliased fill of (l, t, w - 1,
//   h - 1) covers w - 1 by h - 1 pixels from (l, t).
// - Images and text are placed on pixel edges: an image drawn into (x, y, w, h)
//   covers pixels x .. x + w - 1.
// - A clip is kept in pixels of the target and stays until it is changed or
//   reset; Clear fills the clip with a colour, replacing what was there.
// - Copying pixels into the target (CopyRect, AlphaBlendRect of bitmap_ops.h)
//   is allowed while a Graphics is open on it.
// - The target must outlive the Graphics and keep its size meanwhile.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/font.h"
#include "platform/draw/image.h"
#include "platform/draw/image_attributes.h"
#include "platform/draw/path.h"
#include "platform/draw/pen_brush.h"
#include "platform/draw/string_format.h"
#include "platform/draw/types.h"

namespace yj::draw {

class Graphics {
 public:
  explicit Graphics(Bitmap& target);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  bool IsValid() const;
  int Width() const;
  int Height() const;

  void SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const;
  void SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const;
  void SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const;
  void SetCompositingQuality(CompositingQuality quality);
  CompositingQuality GetCompositingQuality() const;
  void SetCompositingMode(CompositingMode mode);
  CompositingMode GetCompositingMode() const;
  void SetPixelOffsetMode(PixelOffsetMode mode);
  PixelOffsetMode GetPixelOffsetMode() const;

  // Clipping. Rectangles are in target pixels: a clip to (10, 10, 20, 20)
  // lets pixels 10 .. 29 through. Paths follow the shape pixel model.
  void SetClip(const RectF& rect, CombineMode mode = CombineMode::Replace);
  void SetClip(const Path& path, CombineMode mode = CombineMode::Replace);
  void ResetClip();
  bool IsClipInfinite() const;
  RectF ClipBounds() const;

  // Fills the clip (the whole target without one) with the colour,
  // replacing the pixels (alpha included).
  void Clear(Argb color);

  void FillRectangle(const Brush& brush, const RectF& rect);
  void DrawRectangle(const Pen& pen, const RectF& rect);
  void DrawLine(const Pen& pen, PointF from, PointF to);
  void DrawLines(const Pen& pen, const std::vector<PointF>& points);
  void DrawPolygon(const Pen& pen, const std::vector<PointF>& points);
  void FillPolygon(const Brush& brush, const std::vector<PointF>& points, FillMode mode = FillMode::Alternate);
  void DrawArc(const Pen& pen, const RectF& box, float startAngle, float sweepAngle);
  void DrawEllipse(const Pen& pen, const RectF& box);
  void FillEllipse(const Brush& brush, const RectF& box);
  void FillPath(const Brush& brush, const Path& path);
  void DrawPath(const Pen& pen, const Path& path);

  // The source part (pixels of the active frame) scaled into the destination.
  void DrawImage(const Image& image, const RectF& dest, const RectF& source,
                 const ImageAttributes* attributes = nullptr);
  // The whole image scaled into the destination.
  void DrawImage(const Image& image, const RectF& dest);
  void DrawImage(const Bitmap& bitmap, const RectF& dest, const RectF& source,
                 const ImageAttributes* attributes = nullptr);

  // Text. `text` is a program text (GBK); the u16 forms take UTF-16. A layout
  // rectangle of width 0 does not limit the width (and never wraps); height 0
  // does not limit the height.
  void DrawString(std::string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                  const Brush& brush);
  void DrawString(std::u16string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                  const Brush& brush);
  // The bounding box of the text laid out in the rectangle; false for a null
  // font. charactersFitted and linesFilled are optional outputs.
  bool MeasureString(std::string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                     RectF* bounds, int* charactersFitted = nullptr, int* linesFilled = nullptr) const;
  bool MeasureString(std::u16string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                     RectF* bounds, int* charactersFitted = nullptr, int* linesFilled = nullptr) const;
  // One bounding box per range of format.ranges (UTF-16 units of the text as
  // laid out); an empty box for a range that shows nothing. Empty when the
  // font is null.
  std::vector<RectF> MeasureCharacterRanges(std::u16string_view text, const Font& font, const RectF& layout,
                                            const StringFormat& format) const;
  // The font's line spacing on this target.
  float FontHeight(const Font& font) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::draw
