// Presented images: copies, blends and layered updates into the picture a
// window shows, and the window's paint from it.
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "platform/draw/qt_bridge.h"
#include "platform/win/qt_window.h"
#include "platform/win/surface.h"
#include "platform/win/window_internal.h"

namespace yj::win {

using detail::Find;
using detail::WindowRecord;

namespace {

// A layered window starts fully transparent; any other window starts opaque 0xFFF0F0F0, the same
// default that EnsureWindowSurface uses.
std::uint32_t DefaultFill(const WindowRecord& record) {
  return (record.exStyle & WS_EX_LAYERED) ? 0x00000000u : 0xFFF0F0F0u;
}

WindowRecord* SurfaceRecord(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  // No picture for an unknown window, one being destroyed, one without a widget, or one whose
  // widget it does not own.
  if (!record || record->destroying || !record->widget || !record->ownsWidget) return nullptr;
  if (!record->hasSurface) {
    const QSize size = record->widget->size();
    // The picture is made on first use at the widget's size, at least 1 x 1, so a zero-sized
    // widget still gets a usable bitmap.
    record->surface = draw::Bitmap(std::max(1, size.width()), std::max(1, size.height()));
    record->surface.Fill(DefaultFill(*record));
    record->hasSurface = true;
  }
  return record;
}

// Shows a changed rectangle: at once, unless the window's WM_PAINT runs now
// (then the paint in progress shows it, and what lies outside its rectangle
// is shown by the next paint).
void Show(WindowRecord& record, const QRect& rect) {
  QWidget* widget = record.widget;
  if (!widget || !widget->isVisible() || rect.isEmpty()) return;
  // While WM_PAINT runs, the paint in progress already shows paintRect. A change that reaches
  // outside it is only queued with update(), never repainted from inside the paint.
  if (record.paintDepth > 0) {
    if (!record.paintRect.contains(rect)) widget->update(rect);
    return;
  }
  // Outside a paint, repaint() shows the change at once.
  widget->repaint(rect);
}

QRect Clip(const QRect& rect, const QImage& image) { return rect.intersected(image.rect()); }

}  // namespace

namespace detail {

void ResizeSurface(WindowRecord& record, QSize size) {
  // A window without a picture keeps painting as a plain widget, so there is nothing to resize.
  if (!record.hasSurface) return;
  draw::Bitmap resized(std::max(1, size.width()), std::max(1, size.height()));
  resized.Fill(DefaultFill(record));
  // The new picture is filled with the default and the old one is copied to its top-left corner in
  // Source mode. A shrink crops the right and bottom; a growth shows the default fill. The painter
  // is ended before the move because it paints on `resized`.
  QPainter painter(&draw::QtImage(resized));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, draw::QtImage(record.surface));
  painter.end();
  record.surface = std::move(resized);
}

void PaintSurface(WindowRecord& record, QWidget& widget, const QRect& rect) {
  QPainter painter(&widget);
  const QImage& image = draw::QtImage(record.surface);
  const QRect r = Clip(rect, image);
  if (r.isEmpty()) return;
  // A translucent widget takes the picture's alpha as it is. An opaque one gets its palette's
  // window colour first, so transparent pixels show that colour.
  if (widget.testAttribute(Qt::WA_TranslucentBackground)) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
  } else {
    // An opaque window: the picture over the window colour.
    painter.fillRect(r, widget.palette().window());
  }
  painter.drawImage(r.topLeft(), image, r);
}

}  // namespace detail

const draw::Bitmap* WindowSurface(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  return (record && record->hasSurface) ? &record->surface : nullptr;
}

bool EnsureWindowSurface(Hwnd hwnd, std::uint32_t argb) {
  WindowRecord* record = Find(hwnd);
  if (!record || !record->ownsWidget) return false;
  // Read before SurfaceRecord, which creates the picture; only a newly made picture is filled with
  // `argb`, and an existing one is kept.
  const bool had = record->hasSurface;
  if (!SurfaceRecord(hwnd)) return false;
  if (!had) record->surface.Fill(argb);
  return true;
}

bool BitBltToWindow(Hwnd hwnd, const Rect& dest, const draw::Bitmap& src, Point srcOrigin) {
  WindowRecord* record = SurfaceRecord(hwnd);
  if (!record || src.IsNull()) return false;
  QImage& target = draw::QtImage(record->surface);
  // The source rectangle moves by as much as clipping moved dest. Example: dest.left -10 with
  // srcOrigin.x 0 gives r.left 0 and source x 10. An empty intersection still counts as success.
  const QRect r = Clip(QRect(dest.left, dest.top, dest.Width(), dest.Height()), target);
  if (r.isEmpty()) return true;
  {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The clear makes any part of r that src does not cover transparent, instead of keeping the
    // old pixels.
    painter.fillRect(r, Qt::transparent);
    painter.drawImage(r.topLeft(), draw::QtImage(src),
                      QRect(srcOrigin.x + (r.left() - dest.left), srcOrigin.y + (r.top() - dest.top), r.width(), r.height()));
  }
  Show(*record, r);
  return true;
}

bool AlphaBlendToWindow(Hwnd hwnd, const Rect& dest, const draw::Bitmap& src, Point srcOrigin, int alpha) {
  WindowRecord* record = SurfaceRecord(hwnd);
  if (!record || src.IsNull()) return false;
  alpha = std::clamp(alpha, 0, 255);
  QImage& target = draw::QtImage(record->surface);
  const QImage& source = draw::QtImage(src);
  const QRect r = Clip(QRect(dest.left, dest.top, dest.Width(), dest.Height()), target);
  if (r.isEmpty()) return true;
  // Constant-alpha blend of premultiplied pixels, channel by channel.
  const int dx = srcOrigin.x - dest.left;
  const int dy = srcOrigin.y - dest.top;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const int sy = y + dy;
    if (sy < 0 || sy >= source.height()) continue;
    auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
    for (int x = r.left(); x <= r.right(); ++x) {
      const int sx = x + dx;
      if (sx < 0 || sx >= source.width()) continue;
      const QRgb s = in[sx];
      const QRgb d = out[x];
      // Rounds to nearest: with alpha 128, s 255 and d 0, (32640 + 127) / 255 gives 128.
      auto mix = [alpha](int sv, int dv) { return (sv * alpha + dv * (255 - alpha) + 127) / 255; };
      out[x] = qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)), mix(qAlpha(s), qAlpha(d)));
    }
  }
  Show(*record, r);
  return true;
}

bool UpdateLayeredWindow(Hwnd hwnd, const draw::Bitmap& src, int width, int height) {
  WindowRecord* record = SurfaceRecord(hwnd);
  if (!record || src.IsNull()) return false;
  QImage& target = draw::QtImage(record->surface);
  const QRect r = Clip(QRect(0, 0, width, height), target);
  {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The whole picture is cleared, then src's top-left width x height, clipped to the picture, is
    // drawn at (0, 0); the rest stays transparent.
    painter.fillRect(target.rect(), Qt::transparent);
    painter.drawImage(r.topLeft(), draw::QtImage(src), r);
  }
  // Every pixel may have changed, so the whole picture is shown.
  Show(*record, target.rect());
  return true;
}

}  // namespace yj::win
