// The scrolling view of sheets: geometry, cached sheet pictures, hits.
#include "platform/report_viewer/sheet_view.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/draw/qt_bridge.h"
#include "platform/report/qt_painting.h"

namespace yj::report::detail {

namespace {
// Gap serves as the margin above the first sheet, between sheets and on each side of a sheet. For
// n sheets of height h the content is Gap + n * (h + Gap) pixels tall.
constexpr int Gap = 12;  // pixels around and between sheets
}

// The viewport is not auto-filled because paintEvent paints the grey ground itself on every paint.
// One arrow or wheel step scrolls 24 pixels on either bar.
SheetView::SheetView(QWidget* parent) : QAbstractScrollArea(parent) {
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(24);
  horizontalScrollBar()->setSingleStep(24);
}

// Cached pictures belong to the old document, so they go. The scroll ranges are recomputed because
// the sheet count and size may differ.
void SheetView::SetDocument(std::shared_ptr<const Document> document) {
  m_document = std::move(document);
  DropCache();
  UpdateScrollBars();
  viewport()->update();
}

// The cache is kept because the highlight is drawn over the cached pictures on each paint. A
// repaint is asked only when the record changes.
void SheetView::SetHighlight(int record) {
  if (record == m_highlight) return;
  m_highlight = record;
  viewport()->update();
}

// The zoom is clamped to [0, 8], so a negative zoom becomes 0, which means fit to width. The cache
// is dropped because the pixel scale changes.
void SheetView::SetZoom(double zoom) {
  m_zoom = std::clamp(zoom, 0.0, 8.0);
  DropCache();
  UpdateScrollBars();
  viewport()->update();
}

// With a zoom, the scale is zoom * dpi / 2.54; zoom 1 at 96 dpi gives about 37.8 px/cm. To fit,
// the viewport width less two gaps (at least 50) is divided by the sheet width (at least 1 cm).
// For example, an 800 px viewport and a 21 cm sheet give 776 / 21 ≈ 36.95 px/cm.
double SheetView::PixelsPerCm() const {
  if (!m_document) return 1;
  if (m_zoom > 0) return m_zoom * logicalDpiX() / 2.54;
  const double avail = std::max(50, viewport()->width() - 2 * Gap);
  return avail / std::max(1.0, m_document->sheetWidthCm);
}

// This needs m_document to be set. The content is never narrower than the viewport, so a narrow
// sheet is centred. Sheet i starts at Gap + i * (h + Gap); with h = 500, sheet 2 starts at 12 + 2
// * 512 = 1036.
QRectF SheetView::SheetRect(int sheet) const {
  const double s = PixelsPerCm();
  const double w = m_document->sheetWidthCm * s, h = m_document->sheetHeightCm * s;
  const double contentW = std::max<double>(w + 2 * Gap, viewport()->width());
  return QRectF((contentW - w) / 2, Gap + sheet * (h + Gap), w, h);
}

// With no document or no sheets, both bars are given an empty range so nothing scrolls.
void SheetView::UpdateScrollBars() {
  if (!m_document || m_document->SheetCount() == 0) {
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
    return;
  }
  const double s = PixelsPerCm();
  const int n = m_document->SheetCount();
  // This matches SheetRect's layout. For example, 3 sheets 500 px tall give ceil(12 + 3 * 512) =
  // 1548 px; in a 600 px viewport the vertical range is 0..948.
  const int contentH = static_cast<int>(std::ceil(Gap + n * (m_document->sheetHeightCm * s + Gap)));
  const int contentW = static_cast<int>(std::ceil(m_document->sheetWidthCm * s + 2 * Gap));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, contentH - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, contentW - viewport()->width()));
}

// After the clear, the zero scale makes the next paintEvent size the cache again to the sheet
// count.
void SheetView::DropCache() {
  m_cache.clear();
  m_cacheScale = 0;
}

// View pixels become content pixels by adding the scroll offsets. Every hit test starts here.
QPointF SheetView::ToContent(QPoint p) const {
  return QPointF(p.x() + horizontalScrollBar()->value(), p.y() + verticalScrollBar()->value());
}

void SheetView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), QColor(128, 128, 128));
  if (!m_document) return;
  if (!m_document->refused.empty()) {
    // A paper that cannot carry the report: the view says why, in place of
    // sheets.
    p.setPen(Qt::white);
    p.drawText(QRectF(viewport()->rect()).adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
               yj::draw::ToQString(m_document->refused));
    return;
  }
  const double s = PixelsPerCm();
  if (s != m_cacheScale) {
    // A scale change makes every cached picture stale. The vector is refilled with null images,
    // one per sheet, and each picture is painted lazily later.
    m_cache.assign(static_cast<std::size_t>(m_document->SheetCount()), QImage());
    m_cacheScale = s;
  }
  // After this translation the painter works in content coordinates, the same ones SheetRect
  // returns.
  p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  const QRectF visible(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                       viewport()->height());
  for (int sheet = 0; sheet < m_document->SheetCount(); ++sheet) {
    const QRectF r = SheetRect(sheet);
    // Only sheets touching the visible content rectangle are drawn, so off-screen sheets are never
    // rendered into the cache.
    if (!r.intersects(visible)) continue;
    QImage& image = m_cache[static_cast<std::size_t>(sheet)];
    if (image.isNull()) {
      // The size is truncated to whole pixels and is at least 1 × 1, so a tiny scale still yields
      // a valid image.
      image = QImage(std::max(1, static_cast<int>(r.width())), std::max(1, static_cast<int>(r.height())),
                     QImage::Format_ARGB32_Premultiplied);
      // The picture's resolution is set from the screen's logical dpi, for example 96 / 0.0254 ≈
      // 3780 dots per metre. Point-sized fonts painted into the image then come out at the
      // screen's size.
      const int dpm = static_cast<int>(std::lround(logicalDpiY() / 0.0254));
      image.setDotsPerMeterX(dpm);
      image.setDotsPerMeterY(dpm);
      // The format carries alpha, so the sheet is filled white before painting to make it opaque
      // paper.
      image.fill(Qt::white);
      QPainter ip(&image);
      PaintSheet(ip, *m_document, sheet, s);
    }
    // The shadow is offset by 3 px and drawn first. The image then covers all of it but a 3 px
    // strip on the right and bottom.
    p.fillRect(r.translated(3, 3), QColor(80, 80, 80));
    p.drawImage(r.topLeft(), image);
    // Every row of the record that lies on this sheet gets its own translucent box. Each row is
    // placed at the sheet origin + (page origin + row offset) * s.
    if (m_highlight >= 0) {
      for (const LaidRow& row : m_document->rows) {
        if (row.record != m_highlight) continue;
        const LaidPage& page = m_document->pages[static_cast<std::size_t>(row.page)];
        if (page.sheet != sheet) continue;
        const QRectF hr(r.x() + (page.originXCm + row.x) * s, r.y() + (page.originYCm + row.y) * s, row.w * s,
                        row.h * s);
        p.fillRect(hr, QColor(51, 153, 255, 64));
        p.setPen(QPen(QColor(51, 153, 255), 1));
        p.drawRect(hr);
      }
    }
  }
}

void SheetView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Only fit-to-width depends on the viewport width, so only then is the cache dropped. The scroll
  // bars are always updated because their page steps follow the viewport size.
  if (m_zoom <= 0) DropCache();
  UpdateScrollBars();
}

// Returns false between sheets, or where no page band on the sheet covers the point. Pages are
// matched only by their vertical half-open band, so cm.x is not checked against the page width and
// may be negative.
bool SheetView::PagePoint(QPoint viewPoint, int& page, QPointF& cm) const {
  if (!m_document) return false;
  const QPointF c = ToContent(viewPoint);
  const double s = PixelsPerCm();
  for (int sheet = 0; sheet < m_document->SheetCount(); ++sheet) {
    const QRectF r = SheetRect(sheet);
    if (!r.contains(c)) continue;
    const QPointF onSheet((c.x() - r.x()) / s, (c.y() - r.y()) / s);
    for (std::size_t i = 0; i < m_document->pages.size(); ++i) {
      const LaidPage& pg = m_document->pages[i];
      if (pg.sheet != sheet) continue;
      if (onSheet.y() >= pg.originYCm && onSheet.y() < pg.originYCm + pg.heightCm) {
        page = static_cast<int>(i);
        cm = QPointF(onSheet.x() - pg.originXCm, onSheet.y() - pg.originYCm);
        return true;
      }
    }
  }
  return false;
}

// The first row on the page whose half-open box holds the point wins. Its record is returned as
// stored, so a blank row yields -1 and not nullopt.
std::optional<int> SheetView::RowAt(QPoint point) const {
  int page = 0;
  QPointF cm;
  if (!PagePoint(point, page, cm)) return std::nullopt;
  for (const LaidRow& row : m_document->rows) {
    if (row.page == page && cm.x() >= row.x && cm.x() < row.x + row.w && cm.y() >= row.y && cm.y() < row.y + row.h) {
      return row.record;
    }
  }
  return std::nullopt;
}

// The same half-open test as RowAt, over title cells. The first cell on the page that holds the
// point gives its column name.
std::optional<std::string> SheetView::TitleAt(QPoint point) const {
  int page = 0;
  QPointF cm;
  if (!PagePoint(point, page, cm)) return std::nullopt;
  for (const LaidTitle& t : m_document->titles) {
    if (t.page == page && cm.x() >= t.x && cm.x() < t.x + t.w && cm.y() >= t.y && cm.y() < t.y + t.h) {
      return t.column;
    }
  }
  return std::nullopt;
}

// The first row of the record in document order is used, at its middle. The result is truncated to
// whole pixels and is not scrolled into view, so it may lie outside the viewport.
std::optional<QPoint> SheetView::PointOfRow(int record) const {
  if (!m_document) return std::nullopt;
  const double s = PixelsPerCm();
  for (const LaidRow& row : m_document->rows) {
    if (row.record != record) continue;
    const LaidPage& page = m_document->pages[static_cast<std::size_t>(row.page)];
    const QRectF r = SheetRect(page.sheet);
    const QPointF c(r.x() + (page.originXCm + row.x + row.w / 2) * s, r.y() + (page.originYCm + row.y + row.h / 2) * s);
    return QPoint(static_cast<int>(c.x()) - horizontalScrollBar()->value(),
                  static_cast<int>(c.y()) - verticalScrollBar()->value());
  }
  return std::nullopt;
}

// The first title cell of the column is used, measured like PointOfRow, and it may also fall
// outside the viewport.
std::optional<QPoint> SheetView::PointOfTitle(const std::string& column) const {
  if (!m_document) return std::nullopt;
  const double s = PixelsPerCm();
  for (const LaidTitle& t : m_document->titles) {
    if (t.column != column) continue;
    const LaidPage& page = m_document->pages[static_cast<std::size_t>(t.page)];
    const QRectF r = SheetRect(page.sheet);
    const QPointF c(r.x() + (page.originXCm + t.x + t.w / 2) * s, r.y() + (page.originYCm + t.y + t.h / 2) * s);
    return QPoint(static_cast<int>(c.x()) - horizontalScrollBar()->value(),
                  static_cast<int>(c.y()) - verticalScrollBar()->value());
  }
  return std::nullopt;
}

void SheetView::ScrollToSheet(int sheet) {
  if (!m_document || m_document->SheetCount() == 0) return;
  sheet = std::clamp(sheet, 0, m_document->SheetCount() - 1);
  // Scrolling to Gap above the sheet keeps the grey margin in sight. For sheet 0 that is value 0,
  // and the scroll bar clamps the value to its range.
  verticalScrollBar()->setValue(static_cast<int>(SheetRect(sheet).top()) - Gap);
}

int SheetView::SheetAtTop() const {
  if (!m_document) return 0;
  // The reference line is a third of the way down the viewport. The last sheet whose top is at or
  // above it counts as current. For example, value 1000 in a 600 px view gives y = 1200; with tops
  // at 12, 524, 1036 and 1548 that is sheet 2.
  const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
  for (int sheet = m_document->SheetCount() - 1; sheet >= 0; --sheet) {
    if (SheetRect(sheet).top() <= y) return sheet;
  }
  return 0;
}

// Only the record's first row is considered. A row above the view is scrolled to sit Gap below the
// top; a row below it is scrolled to sit Gap above the bottom. A row already in view leaves the
// scroll alone.
void SheetView::EnsureRecordVisible(int record) {
  if (!m_document) return;
  const double s = PixelsPerCm();
  for (const LaidRow& row : m_document->rows) {
    if (row.record != record) continue;
    const LaidPage& page = m_document->pages[static_cast<std::size_t>(row.page)];
    const QRectF r = SheetRect(page.sheet);
    const double top = r.y() + (page.originYCm + row.y) * s;
    const double bottom = top + row.h * s;
    const int v = verticalScrollBar()->value();
    if (top < v) verticalScrollBar()->setValue(static_cast<int>(top) - Gap);
    else if (bottom > v + viewport()->height()) verticalScrollBar()->setValue(static_cast<int>(bottom) - viewport()->height() + Gap);
    return;
  }
}

void SheetView::mousePressEvent(QMouseEvent* event) {
  // Focus is taken so that later key presses reach onKey.
  setFocus();
  // Cleared on every press, so a title from an earlier press whose release never came back as a
  // left release cannot act now.
  m_pressedTitle.reset();
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    // A press on a title waits for the release to tell a click from a drag. A left press anywhere
    // else is a click at once.
    if (auto title = TitleAt(at)) {
      m_pressedTitle = std::move(title);
      m_pressPoint = at;
    } else if (onClick) {
      onClick(at);
    }
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void SheetView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_pressedTitle) {
    // The title is copied and cleared before any callback, so a callback that reaches back into
    // the view finds no press pending.
    const std::string pressed = *m_pressedTitle;
    m_pressedTitle.reset();
    const auto released = TitleAt(event->position().toPoint());
    // A release off every title, or on the pressed title, is a click at the press point, not at
    // the release point.
    if (!released || *released == pressed) {
      if (onClick) onClick(m_pressPoint);
    } else if (onTitleDrag) {
      onTitleDrag(pressed, *released);
    }
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void SheetView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only forwarded; the base class is not called, so a double-click does nothing else here.
  if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick(event->position().toPoint());
}

void SheetView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // In fit mode the effective zoom is recovered from the fitted scale. For example, 37.8 px/cm
    // at 96 dpi gives 1.0, so one notch up gives 1.1 and Ctrl-wheel continues from what is seen.
    const double current = m_zoom > 0 ? m_zoom : PixelsPerCm() * 2.54 / logicalDpiX();
    // Only the sign of the wheel delta counts: each event multiplies or divides the zoom by 1.1.
    // SetZoom caps the result at 8.
    SetZoom(current * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void SheetView::keyPressEvent(QKeyEvent* event) {
  // When onKey returns true the key is consumed; otherwise the base class scrolls with it.
  if (onKey && onKey(event)) return;
  QAbstractScrollArea::keyPressEvent(event);
}

void SheetView::contextMenuEvent(QContextMenuEvent* event) {
  // The global position is passed so the menu can open at the cursor. The base class is not
  // called.
  if (onContextMenu) onContextMenu(event->globalPos());
}

}  // namespace yj::report::detail
