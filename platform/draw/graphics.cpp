// Graphics over one QPainter per target. Every call sets the painter's
// transform, hints and composition for the kind of thing it draws, so calls
// do not leak state into each other; only the clip persists.
#include "platform/draw/graphics.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/draw/qt_bridge.h"
#include "platform/draw/text_layout.h"

namespace yj::draw {

// `target` is not owned, so the bitmap must outlive this Graphics. The painter is active only when
// the target was not null at construction. The mode fields are only stored by the setters and are
// read by each draw call.
struct Graphics::Impl {
  Bitmap* target = nullptr;
  QPainter painter;
  SmoothingMode smoothing = SmoothingMode::Default;
  TextRenderingHint textHint = TextRenderingHint::SystemDefault;
  InterpolationMode interpolation = InterpolationMode::Default;
  CompositingQuality quality = CompositingQuality::Default;
  CompositingMode composition = CompositingMode::SourceOver;
  PixelOffsetMode pixelOffset = PixelOffsetMode::Default;
  // The clip in target pixels: none (infinite), a rectangle, or a path.
  bool clipInfinite = true;
  // The clip is in one of three states: infinite (`clipRect` empty, `clipPath` empty), a rectangle
  // (`clipRect` set), or a path (`clipRect` empty, `clipPath` holding the shape). The rectangle
  // form is kept as long as only rectangles are intersected.
  std::optional<QRectF> clipRect;
  QPainterPath clipPath;
};

namespace {

// Conversions between RectF and QRectF; FromQ narrows to float.
QRectF ToQ(const RectF& r) { return QRectF(r.left, r.top, r.width, r.height); }
RectF FromQ(const QRectF& r) { return RectF{float(r.left()), float(r.top()), float(r.width()), float(r.height())}; }

// Only these three modes antialias; Default and every other mode draw aliased.
bool Antialiased(SmoothingMode mode) {
  return mode == SmoothingMode::HighQuality || mode == SmoothingMode::AntiAlias || mode == SmoothingMode::AntiAlias8x8;
}

// Where pixel centres lie for shapes. Antialiased, the classic model puts
// them on integer coordinates, Qt on half-integers: shift by half a pixel.
// Aliased, Qt's rounding rules already give the classic pixels (a fill of
// (l, t, w, h) covers pixels l .. l + w - 1, a 1-pixel outline lies on its
// left/top edge and on l + w / t + h).
double ShapeOffset(const Graphics::Impl& g);

// A negative or non-finite width becomes 0, which Qt draws as a cosmetic one-pixel pen. Qt dash
// patterns are in units of the pen width, so a 2-pixel Dash pen gives 6-pixel dashes with 2-pixel
// gaps. Solid and every other style fall to the default case and draw an unbroken line.
QPen ToQPen(const Pen& pen, bool antialiased) {
  QPen q(QColor::fromRgba(pen.color));
  double width = pen.width;
  if (!std::isfinite(width) || width < 0) width = 0;
  // An aliased pen never draws thinner than one pixel.
  if (!antialiased && width > 0 && width < 1) width = 1;
  q.setWidthF(width);
  q.setCapStyle(Qt::FlatCap);
  q.setJoinStyle(Qt::MiterJoin);
  switch (pen.dash) {
    case DashStyle::Dash: q.setDashPattern({3, 1}); break;
    case DashStyle::Dot: q.setDashPattern({1, 1}); break;
    case DashStyle::DashDot: q.setDashPattern({3, 1, 1, 1}); break;
    case DashStyle::DashDotDot: q.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    default: break;
  }
  return q;
}

// A gradient runs across `gradientRect`: left to right by default, top to bottom for Vertical,
// top-left to bottom-right for ForwardDiagonal, and top-right to bottom-left for BackwardDiagonal.
// `color` sits at the start and `color2` at the end. Tile repeats the ramp, Clamp pads with the
// end colours, and every other wrap mode reflects.
QBrush ToQBrush(const Brush& brush) {
  if (brush.kind == Brush::Kind::Solid) return QBrush(QColor::fromRgba(brush.color));
  const QRectF r = ToQ(brush.gradientRect);
  QPointF from = r.topLeft();
  QPointF to = r.topRight();
  switch (brush.gradientMode) {
    case LinearGradientMode::Vertical: to = r.bottomLeft(); break;
    case LinearGradientMode::ForwardDiagonal: to = r.bottomRight(); break;
    case LinearGradientMode::BackwardDiagonal:
      from = r.topRight();
      to = r.bottomLeft();
      break;
    default: break;
  }
  QLinearGradient gradient(from, to);
  gradient.setColorAt(0, QColor::fromRgba(brush.color));
  gradient.setColorAt(1, QColor::fromRgba(brush.color2));
  gradient.setInterpolationMode(QGradient::ComponentInterpolation);
  switch (brush.wrap) {
    case WrapMode::Tile: gradient.setSpread(QGradient::RepeatSpread); break;
    case WrapMode::Clamp: gradient.setSpread(QGradient::PadSpread); break;
    default: gradient.setSpread(QGradient::ReflectSpread); break;
  }
  return QBrush(gradient);
}

// True for the three high-quality modes; these make DrawImage pre-shrink with an averaging filter.
bool HighQualityInterpolation(InterpolationMode mode) {
  return mode == InterpolationMode::HighQuality || mode == InterpolationMode::HighQualityBilinear ||
         mode == InterpolationMode::HighQualityBicubic;
}

// True when the matrix is the identity everywhere except the alpha-to-alpha element, so its only
// effect is scaling alpha. The comparison is exact, so 0.9999 anywhere else sends the image down
// the per-pixel path.
bool OnlyScalesAlpha(const ColorMatrix& m) {
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (r == 3 && c == 3) continue;
      const float expected = (r == c) ? 1.0f : 0.0f;
      if (m[std::size_t(r)][std::size_t(c)] != expected) return false;
    }
  }
  return true;
}

// The image is converted to straight (non-premultiplied) ARGB so the matrix sees unscaled colour.
// Each pixel is the row vector [r, g, b, a, 1] times the matrix, so row 4 adds a constant. Every
// result is clamped to [0, 1] and rounded. Example: red 255 with m[0][0] = 0.5 gives 0.5, which
// rounds to 128.
QImage ApplyColorMatrix(const QImage& source, const ColorMatrix& m) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = row[x];
      const float in[5] = {qRed(p) / 255.0f, qGreen(p) / 255.0f, qBlue(p) / 255.0f, qAlpha(p) / 255.0f, 1.0f};
      float out[4];
      for (int c = 0; c < 4; ++c) {
        float v = 0;
        for (int r = 0; r < 5; ++r) v += in[r] * m[std::size_t(r)][std::size_t(c)];
        out[c] = std::clamp(v, 0.0f, 1.0f);
      }
      row[x] = qRgba(int(std::lround(out[0] * 255)), int(std::lround(out[1] * 255)), int(std::lround(out[2] * 255)),
                     int(std::lround(out[3] * 255)));
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// A null target leaves the painter inactive, and every drawing call then returns at once.
Graphics::Graphics(Bitmap& target) : m_impl(std::make_unique<Impl>()) {
  m_impl->target = &target;
  if (!target.IsNull()) m_impl->painter.begin(&QtImage(target));
}

Graphics::~Graphics() {
  if (m_impl->painter.isActive()) m_impl->painter.end();
}

// Validity means only that painting began; Width and Height still read the target either way.
bool Graphics::IsValid() const { return m_impl->painter.isActive(); }
int Graphics::Width() const { return m_impl->target->Width(); }
int Graphics::Height() const { return m_impl->target->Height(); }

// Setters store only. The next draw call applies them, and a clip already set keeps the half-pixel
// offset that was in force when it was set.
void Graphics::SetSmoothingMode(SmoothingMode mode) { m_impl->smoothing = mode; }
SmoothingMode Graphics::GetSmoothingMode() const { return m_impl->smoothing; }
void Graphics::SetTextRenderingHint(TextRenderingHint hint) { m_impl->textHint = hint; }
TextRenderingHint Graphics::GetTextRenderingHint() const { return m_impl->textHint; }
void Graphics::SetInterpolationMode(InterpolationMode mode) { m_impl->interpolation = mode; }
InterpolationMode Graphics::GetInterpolationMode() const { return m_impl->interpolation; }
void Graphics::SetCompositingQuality(CompositingQuality quality) { m_impl->quality = quality; }
CompositingQuality Graphics::GetCompositingQuality() const { return m_impl->quality; }
void Graphics::SetCompositingMode(CompositingMode mode) { m_impl->composition = mode; }
CompositingMode Graphics::GetCompositingMode() const { return m_impl->composition; }
void Graphics::SetPixelOffsetMode(PixelOffsetMode mode) { m_impl->pixelOffset = mode; }
PixelOffsetMode Graphics::GetPixelOffsetMode() const { return m_impl->pixelOffset; }

// --- clip -------------------------------------------------------------------

namespace {

// Antialiased shapes with PixelOffsetMode HighQuality or Half already have their centres on
// half-integers, so they get no shift; every other antialiased mode gets 0.5. Example: an
// antialiased default-mode fill of (2, 2, 3, 3) is painted over Qt's (2.5, 2.5, 3, 3).
double ShapeOffset(const Graphics::Impl& g) {
  if (!Antialiased(g.smoothing)) return 0.0;
  return (g.pixelOffset == PixelOffsetMode::HighQuality || g.pixelOffset == PixelOffsetMode::Half) ? 0.0 : 0.5;
}

// The transform is reset first because Qt maps a clip through the current transform; a half-pixel
// translation left by a previous shape would otherwise shift the clip.
void ApplyClip(Graphics::Impl& g) {
  if (!g.painter.isActive()) return;
  g.painter.resetTransform();
  if (g.clipInfinite) {
    g.painter.setClipping(false);
  } else if (g.clipRect) {
    g.painter.setClipRect(*g.clipRect);
  } else {
    g.painter.setClipPath(g.clipPath);
  }
}

// The current clip becomes a path before combining. An infinite clip becomes a rectangle one pixel
// larger than the target on every side, so it covers every pixel; a rectangle clip becomes a path
// holding that rectangle.
void CombineClip(Graphics::Impl& g, const QPainterPath& region, std::optional<QRectF> regionRect, CombineMode mode) {
  const double w = g.target->Width();
  const double h = g.target->Height();
  QPainterPath everything;
  everything.addRect(QRectF(-1, -1, w + 2, h + 2));
  QPainterPath current = g.clipInfinite ? everything : (g.clipRect ? QPainterPath() : g.clipPath);
  if (!g.clipInfinite && g.clipRect) current.addRect(*g.clipRect);

  switch (mode) {
    case CombineMode::Intersect:
      // Intersecting an infinite clip adopts the region as given, keeping the rectangle form when
      // the region came from a rectangle.
      if (g.clipInfinite) {
        g.clipInfinite = false;
        g.clipRect = regionRect;
        g.clipPath = region;
      } else if (g.clipRect && regionRect) {
        g.clipRect = g.clipRect->intersected(*regionRect);
      } else {
        g.clipRect.reset();
        g.clipPath = current.intersected(region);
      }
      break;
    case CombineMode::Union:
      // Uniting anything with an infinite clip leaves it infinite.
      if (!g.clipInfinite) {
        g.clipRect.reset();
        g.clipPath = current.united(region);
      }
      break;
    case CombineMode::Xor: {
      // Xor is the union minus the intersection. Starting from an infinite clip, this leaves
      // everything outside the region within the oversize rectangle.
      g.clipPath = current.united(region).subtracted(current.intersected(region));
      g.clipRect.reset();
      g.clipInfinite = false;
      break;
    }
    case CombineMode::Exclude:
      g.clipPath = current.subtracted(region);
      g.clipRect.reset();
      g.clipInfinite = false;
      break;
    case CombineMode::Complement:
      // Complement keeps the part of the region outside the current clip; starting from an
      // infinite clip, it is empty.
      g.clipPath = region.subtracted(current);
      g.clipRect.reset();
      g.clipInfinite = false;
      break;
    default:  // Replace
      g.clipInfinite = false;
      g.clipRect = regionRect;
      g.clipPath = region;
      break;
  }
  ApplyClip(g);
}

}  // namespace

// The rectangle is normalized, so a negative width or height still clips to the box it spans.
// Unlike a path clip, it takes no half-pixel shift.
void Graphics::SetClip(const RectF& rect, CombineMode mode) {
  QPainterPath region;
  const QRectF r = ToQ(rect).normalized();
  region.addRect(r);
  CombineClip(*m_impl, region, r, mode);
}

// The path is shifted by the half-pixel offset in force now, so it lines up with path fills drawn
// under the same smoothing. Changing the smoothing later does not move it.
void Graphics::SetClip(const Path& path, CombineMode mode) {
  const double off = ShapeOffset(*m_impl);
  QPainterPath region = QtPath(path).translated(off, off);
  CombineClip(*m_impl, region, std::nullopt, mode);
}

void Graphics::ResetClip() {
  m_impl->clipInfinite = true;
  m_impl->clipRect.reset();
  m_impl->clipPath = QPainterPath();
  ApplyClip(*m_impl);
}

bool Graphics::IsClipInfinite() const { return m_impl->clipInfinite; }

// A path clip reports its bounding box. After Exclude from an infinite clip, that box is the
// oversize (-1, -1, w + 2, h + 2).
RectF Graphics::ClipBounds() const {
  if (m_impl->clipInfinite) return RectF{0, 0, float(Width()), float(Height())};
  if (m_impl->clipRect) return FromQ(*m_impl->clipRect);
  return FromQ(m_impl->clipPath.boundingRect());
}

// --- shapes -----------------------------------------------------------------

namespace {

// Prepares the painter for a shape: pixel-centre transform, smoothing and
// composition.
void BeginShape(Graphics::Impl& g) {
  // The transform is set, not composed, so each shape starts from the same offset whatever ran
  // before.
  const double off = ShapeOffset(g);
  g.painter.setTransform(QTransform::fromTranslate(off, off));
  g.painter.setRenderHint(QPainter::Antialiasing, Antialiased(g.smoothing));
  g.painter.setCompositionMode(g.composition == CompositingMode::SourceCopy ? QPainter::CompositionMode_Source
                                                                             : QPainter::CompositionMode_SourceOver);
}

// Outlines a path. Aliased, Qt's pen rules already give the classic pixels.
// Antialiased, the outline is made with the stroker and filled, so that
// corners are mitred whole (Qt's thin-pen fast path leaves the corner
// pixels of a 1-pixel rectangle a quarter short).
void StrokePath(Graphics::Impl& g, const Pen& pen, const QPainterPath& path) {
  // Aliased pens and cosmetic zero-width pens go through Qt's own pen; only antialiased pens wider
  // than 0 use the stroker.
  const QPen q = ToQPen(pen, Antialiased(g.smoothing));
  if (!Antialiased(g.smoothing) || q.widthF() <= 0) {
    g.painter.setPen(q);
    g.painter.setBrush(Qt::NoBrush);
    g.painter.drawPath(path);
    return;
  }
  QPainterPathStroker stroker(q);
  QPainterPath outline = stroker.createStroke(path);
  // Winding fill keeps the overlapping parts of the stroke outline (at corners and crossings)
  // filled; odd-even would cancel them.
  outline.setFillRule(Qt::WindingFill);
  g.painter.fillPath(outline, q.brush());
}

// With no pen, only the interior is painted and a fill is not widened by an outline.
void Fill(Graphics::Impl& g, const Brush& brush) {
  g.painter.setPen(Qt::NoPen);
  g.painter.setBrush(ToQBrush(brush));
}

QPolygonF ToPolygon(const std::vector<PointF>& points) {
  QPolygonF polygon;
  for (const auto& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

}  // namespace

// SourceCopy-style composition replaces every pixel, alpha included, but only inside the current
// clip, because the clip is left in place.
void Graphics::Clear(Argb color) {
  auto& g = *m_impl;
  if (!g.painter.isActive()) return;
  g.painter.resetTransform();
  g.painter.setCompositionMode(QPainter::CompositionMode_Source);
  g.painter.fillRect(QRect(0, 0, Width(), Height()), QColor::fromRgba(color));
}

// Zero, negative or NaN sizes fill nothing; DrawRectangle, by contrast, accepts zero.
void Graphics::FillRectangle(const Brush& brush, const RectF& rect) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || !(rect.width > 0) || !(rect.height > 0)) return;
  BeginShape(g);
  Fill(g, brush);
  g.painter.drawRect(ToQ(rect));
}

// A zero width or height still draws a degenerate outline; only negative sizes are skipped.
void Graphics::DrawRectangle(const Pen& pen, const RectF& rect) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || rect.width < 0 || rect.height < 0) return;
  BeginShape(g);
  QPainterPath path;
  path.addRect(ToQ(rect));
  StrokePath(g, pen, path);
}

void Graphics::DrawLine(const Pen& pen, PointF from, PointF to) {
  auto& g = *m_impl;
  if (!g.painter.isActive()) return;
  BeginShape(g);
  QPainterPath path(QPointF(from.x, from.y));
  path.lineTo(to.x, to.y);
  StrokePath(g, pen, path);
}

// Draws an open polyline through the points; it needs two or more.
void Graphics::DrawLines(const Pen& pen, const std::vector<PointF>& points) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || points.size() < 2) return;
  BeginShape(g);
  QPainterPath path;
  path.addPolygon(ToPolygon(points));
  StrokePath(g, pen, path);
}

// Same as DrawLines but closes back to the first point, so a two-point polygon outlines one
// segment twice.
void Graphics::DrawPolygon(const Pen& pen, const std::vector<PointF>& points) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || points.size() < 2) return;
  BeginShape(g);
  QPainterPath path;
  path.addPolygon(ToPolygon(points));
  path.closeSubpath();
  StrokePath(g, pen, path);
}

// Needs three or more points; FillMode picks the winding or odd-even rule for self-crossing
// outlines.
void Graphics::FillPolygon(const Brush& brush, const std::vector<PointF>& points, FillMode mode) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || points.size() < 3) return;
  BeginShape(g);
  Fill(g, brush);
  g.painter.drawPolygon(ToPolygon(points), mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

// Angles are negated because the given angles run clockwise in y-down space, while Qt's run
// counter-clockwise; start 0 with sweep 90 goes from three o'clock down to six. arcMoveTo first,
// so the path does not start with a line from the origin.
void Graphics::DrawArc(const Pen& pen, const RectF& box, float startAngle, float sweepAngle) {
  auto& g = *m_impl;
  if (!g.painter.isActive()) return;
  BeginShape(g);
  QPainterPath path;
  path.arcMoveTo(ToQ(box), -startAngle);
  path.arcTo(ToQ(box), -startAngle, -sweepAngle);
  StrokePath(g, pen, path);
}

void Graphics::DrawEllipse(const Pen& pen, const RectF& box) {
  auto& g = *m_impl;
  if (!g.painter.isActive()) return;
  BeginShape(g);
  QPainterPath path;
  path.addEllipse(ToQ(box));
  StrokePath(g, pen, path);
}

void Graphics::FillEllipse(const Brush& brush, const RectF& box) {
  auto& g = *m_impl;
  if (!g.painter.isActive()) return;
  BeginShape(g);
  Fill(g, brush);
  g.painter.drawEllipse(ToQ(box));
}

void Graphics::FillPath(const Brush& brush, const Path& path) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || path.IsEmpty()) return;
  BeginShape(g);
  Fill(g, brush);
  g.painter.drawPath(QtPath(path));
}

void Graphics::DrawPath(const Pen& pen, const Path& path) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || path.IsEmpty()) return;
  BeginShape(g);
  StrokePath(g, pen, QtPath(path));
}

// --- images -----------------------------------------------------------------

void Graphics::DrawImage(const Image& image, const RectF& dest, const RectF& source,
                         const ImageAttributes* attributes) {
  // Draws the image's current frame bitmap through the Bitmap overload.
  if (image.IsNull()) return;
  DrawImage(image.Frame(), dest, source, attributes);
}

// Maps the whole image onto `dest` without attributes.
void Graphics::DrawImage(const Image& image, const RectF& dest) {
  if (image.IsNull()) return;
  DrawImage(image.Frame(), dest, RectF{0, 0, float(image.Width()), float(image.Height())}, nullptr);
}

void Graphics::DrawImage(const Bitmap& bitmap, const RectF& dest, const RectF& source,
                         const ImageAttributes* attributes) {
  auto& g = *m_impl;
  if (!g.painter.isActive() || bitmap.IsNull()) return;
  // A zero-sized destination or a non-positive source draws nothing. The destination may be
  // negative, since the shrink test uses absolute sizes.
  if (dest.width == 0 || dest.height == 0 || !(source.width > 0) || !(source.height > 0)) return;
  const QImage& full = QtImage(bitmap);
  QRectF src = ToQ(source);
  QImage picture;
  bool whole = true;
  double opacity = 1.0;
  // An alpha-only matrix becomes painter opacity, clamped to [0, 1]. Any other matrix recolours a
  // copy of the source part, rounded outward to whole pixels and clipped to the bitmap; `src` is
  // then moved to be relative to that copy.
  if (attributes && attributes->hasMatrix) {
    if (OnlyScalesAlpha(attributes->matrix)) {
      opacity = std::clamp(double(attributes->matrix[3][3]), 0.0, 1.0);
    } else {
      const QRect part = src.toAlignedRect().intersected(full.rect());
      if (part.isEmpty()) return;
      picture = ApplyColorMatrix(full.copy(part), attributes->matrix);
      src.translate(-part.left(), -part.top());
      whole = false;
    }
  }
  const QImage& from = whole ? full : picture;
  QRectF target = ToQ(dest);
  g.painter.resetTransform();
  // Opacity is put back to 1 at the end, so later draws are not faded.
  g.painter.setOpacity(opacity);
  g.painter.setCompositionMode(g.composition == CompositingMode::SourceCopy ? QPainter::CompositionMode_Source
                                                                             : QPainter::CompositionMode_SourceOver);
  // NearestNeighbor turns smooth pixmap sampling off; every other mode turns it on.
  const bool nearest = g.interpolation == InterpolationMode::NearestNeighbor;
  g.painter.setRenderHint(QPainter::SmoothPixmapTransform, !nearest);
  // Shrinking on either axis counts.
  const bool shrinking = std::abs(target.width()) < src.width() || std::abs(target.height()) < src.height();
  if (HighQualityInterpolation(g.interpolation) && shrinking) {
    // Shrink with an averaging filter first, so that every source pixel
    // counts (bilinear sampling alone would skip pixels).
    const int tw = std::max(1, int(std::lround(std::abs(target.width()))));
    const int th = std::max(1, int(std::lround(std::abs(target.height()))));
    // Example: a 100×100 source drawn into 30×30 with HighQuality is first scaled to 30×30 with
    // the smooth filter, then drawn one to one. Fractional source edges are rounded outward here.
    const QImage part = from.copy(src.toAlignedRect());
    const QImage scaled = part.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    g.painter.drawImage(target, scaled, QRectF(0, 0, tw, th));
  } else {
    g.painter.drawImage(target, from, src);
  }
  g.painter.setOpacity(1.0);
}

// --- text -------------------------------------------------------------------

namespace {

// The font strategy is chosen per call from the text hint, so the same Font draws aliased or
// antialiased according to this Graphics.
QFont FontFor(const Font& font, TextRenderingHint hint) {
  QFont q = QtFont(font);
  // Aliased text needs the font's strategy (Qt's painter hint alone does not
  // reach glyphs drawn on an image). A face with bitmap strikes, as AR PL
  // UMing has for 12 to 16 pixels, then draws them, as the classic Song face
  // does at those sizes.
  const bool aliased =
      hint == TextRenderingHint::SingleBitPerPixel || hint == TextRenderingHint::SingleBitPerPixelGridFit;
  q.setStyleStrategy(aliased ? QFont::NoAntialias : QFont::PreferDefault);
  return q;
}

}  // namespace

void Graphics::DrawString(std::string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                          const Brush& brush) {
  // The converted string stays alive while the view of its UTF-16 buffer is used by the call
  // below.
  const QString q = ToQString(text);
  DrawString(std::u16string_view(reinterpret_cast<const char16_t*>(q.utf16()), std::size_t(q.size())), font, layout,
             format, brush);
}

void Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                          const Brush& brush) {
  auto& g = *m_impl;
  // A null font or empty text draws nothing.
  if (!g.painter.isActive() || font.IsNull() || text.empty()) return;
  const QFont qfont = FontFor(font, g.textHint);
  const QString q = QString::fromUtf16(text.data(), qsizetype(text.size()));
  // LayOutText is used with the same font strategy as MeasureString, so measured and drawn text
  // break and place alike.
  const detail::TextLayout laidOut = detail::LayOutText(q, qfont, layout, format);
  g.painter.resetTransform();
  g.painter.setCompositionMode(g.composition == CompositingMode::SourceCopy ? QPainter::CompositionMode_Source
                                                                             : QPainter::CompositionMode_SourceOver);
  const bool aliased = g.textHint == TextRenderingHint::SingleBitPerPixel ||
                       g.textHint == TextRenderingHint::SingleBitPerPixelGridFit;
  // Both hints follow the text hint, so aliased text also draws any underline or strike-out
  // without smoothing.
  g.painter.setRenderHint(QPainter::TextAntialiasing, !aliased);
  g.painter.setRenderHint(QPainter::Antialiasing, !aliased);
  // The brush becomes the pen's brush, so solid and gradient brushes both colour the glyphs; width
  // 0 keeps strike-out and underline lines cosmetic.
  g.painter.setPen(QPen(ToQBrush(brush), 0));
  g.painter.setBrush(Qt::NoBrush);
  detail::DrawTextLayout(g.painter, laidOut);
}

// Needs no active painter, so it also works over a null bitmap. It is false only for a null font,
// and each out-pointer may be null.
bool Graphics::MeasureString(std::string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                             RectF* bounds, int* charactersFitted, int* linesFilled) const {
  const QString q = ToQString(text);
  return MeasureString(std::u16string_view(reinterpret_cast<const char16_t*>(q.utf16()), std::size_t(q.size())), font,
                       layout, format, bounds, charactersFitted, linesFilled);
}

bool Graphics::MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                             const StringFormat& format, RectF* bounds, int* charactersFitted,
                             int* linesFilled) const {
  if (font.IsNull()) return false;
  const QString q = QString::fromUtf16(text.data(), qsizetype(text.size()));
  const detail::TextLayout laidOut = detail::LayOutText(q, FontFor(font, m_impl->textHint), layout, format);
  if (bounds) *bounds = laidOut.bounds;
  if (charactersFitted) *charactersFitted = laidOut.charactersFitted;
  if (linesFilled) *linesFilled = int(laidOut.lines.size());
  return true;
}

// Answers one box per range in `format.ranges`, from the same layout DrawString would use; empty
// for a null font.
std::vector<RectF> Graphics::MeasureCharacterRanges(std::u16string_view text, const Font& font, const RectF& layout,
                                                    const StringFormat& format) const {
  if (font.IsNull()) return {};
  const QString q = QString::fromUtf16(text.data(), qsizetype(text.size()));
  const detail::TextLayout laidOut = detail::LayOutText(q, FontFor(font, m_impl->textHint), layout, format);
  return detail::RangeBounds(laidOut, format.ranges);
}

// The font's own line spacing; it does not depend on this Graphics or its hints.
float Graphics::FontHeight(const Font& font) const { return font.LineSpacing(); }

}  // namespace yj::draw
