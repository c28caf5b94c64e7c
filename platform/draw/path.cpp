// Path over QPainterPath. Angles turn from the clockwise convention of the
// classic interface into Qt's counter-clockwise one by a change of sign.
#include "platform/draw/path.h"

#include <QtGui/QPainterPath>

#include "platform/draw/qt_bridge.h"

namespace yj::draw {

// The figureOpen flag decides whether the next arc or line continues the current figure, joined by
// a straight line from its end, or starts a new subpath with a move. The closed shapes and
// StartFigure clear it.
struct Path::Impl {
  QPainterPath path;
  bool figureOpen = false;
};

namespace {

QRectF ToQ(const RectF& r) { return QRectF(r.left, r.top, r.width, r.height); }

}  // namespace

// The fill mode is stored only as the QPainterPath fill rule: Alternate becomes OddEvenFill and
// Winding becomes WindingFill.
Path::Path(FillMode mode) : m_impl(std::make_unique<Impl>()) { SetFillMode(mode); }
Path::~Path() = default;
Path::Path(const Path& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
Path& Path::operator=(const Path& other) {
  if (this != &other) *m_impl = *other.m_impl;
  return *this;
}
// The moved-from path gets a fresh empty Impl, so m_impl is never null and every method stays
// usable on it.
Path::Path(Path&& other) noexcept : m_impl(std::move(other.m_impl)) { other.m_impl = std::make_unique<Impl>(); }
Path& Path::operator=(Path&& other) noexcept {
  if (this != &other) {
    m_impl = std::move(other.m_impl);
    other.m_impl = std::make_unique<Impl>();
  }
  return *this;
}

FillMode Path::GetFillMode() const {
  return m_impl->path.fillRule() == Qt::WindingFill ? FillMode::Winding : FillMode::Alternate;
}
void Path::SetFillMode(FillMode mode) {
  m_impl->path.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

// The clockwise angles become Qt's counter-clockwise ones by negation. For example, start 0 with
// sweep 90 runs from the box's rightmost point down to its bottom point. arcMoveTo runs only for a
// new figure; otherwise arcTo draws a line from the current point to the arc's start.
void Path::AddArc(const RectF& box, float startAngle, float sweepAngle) {
  const QRectF r = ToQ(box);
  if (!m_impl->figureOpen) {
    m_impl->path.arcMoveTo(r, -startAngle);
    m_impl->figureOpen = true;
  }
  m_impl->path.arcTo(r, -startAngle, -sweepAngle);
}

void Path::AddLine(PointF from, PointF to) {
  if (!m_impl->figureOpen) {
    m_impl->path.moveTo(from.x, from.y);
    m_impl->figureOpen = true;
  } else {
    // An open figure is joined to this segment's start by a straight line.
    m_impl->path.lineTo(from.x, from.y);
  }
  m_impl->path.lineTo(to.x, to.y);
}

void Path::AddLines(const std::vector<PointF>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Only a new figure moves to the first point; in an open figure the first point is joined by a
    // line too. An empty vector adds nothing.
    if (i == 0 && !m_impl->figureOpen) {
      m_impl->path.moveTo(points[0].x, points[0].y);
      m_impl->figureOpen = true;
    } else {
      m_impl->path.lineTo(points[i].x, points[i].y);
    }
  }
}

void Path::AddRectangle(const RectF& rect) {
  m_impl->path.addRect(ToQ(rect));
  m_impl->figureOpen = false;
}

void Path::AddEllipse(const RectF& box) {
  m_impl->path.addEllipse(ToQ(box));
  m_impl->figureOpen = false;
}

void Path::AddPolygon(const std::vector<PointF>& points) {
  // An empty polygon returns here and leaves figureOpen as it was.
  if (points.empty()) return;
  QPolygonF polygon;
  for (const auto& p : points) polygon << QPointF(p.x, p.y);
  m_impl->path.addPolygon(polygon);
  m_impl->path.closeSubpath();
  m_impl->figureOpen = false;
}

// The current subpath is left unclosed; the next segment starts a new one with a move.
void Path::StartFigure() { m_impl->figureOpen = false; }

void Path::CloseFigure() {
  if (m_impl->figureOpen) m_impl->path.closeSubpath();
  m_impl->figureOpen = false;
}

bool Path::IsEmpty() const { return m_impl->path.isEmpty(); }

RectF Path::Bounds() const {
  const QRectF b = m_impl->path.boundingRect();
  return RectF{float(b.left()), float(b.top()), float(b.width()), float(b.height())};
}

const QPainterPath& QtPath(const Path& path) { return path.GetImpl().path; }

}  // namespace yj::draw
