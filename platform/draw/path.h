// A path of figures made of arcs, lines and closed shapes, for filling,
// outlining and clipping.
//
// Angles are in degrees, measured clockwise from the positive x axis (y grows
// downwards), as the classic interface measures them. Each new segment of an
// open figure is joined to the end of the previous one by a straight line;
// CloseFigure closes the current figure and the next segment starts a new one.
#pragma once

#include <memory>
#include <vector>

#include "platform/draw/types.h"

namespace yj::draw {

class Path {
 public:
  explicit Path(FillMode mode = FillMode::Alternate);
  ~Path();
  Path(const Path& other);
  Path& operator=(const Path& other);
  Path(Path&&) noexcept;
  Path& operator=(Path&&) noexcept;

  FillMode GetFillMode() const;
  void SetFillMode(FillMode mode);

  void AddArc(const RectF& box, float startAngle, float sweepAngle);
  void AddLine(PointF from, PointF to);
  void AddLines(const std::vector<PointF>& points);
  // Closed figures of their own.
  void AddRectangle(const RectF& rect);
  void AddEllipse(const RectF& box);
  void AddPolygon(const std::vector<PointF>& points);
  void StartFigure();
  void CloseFigure();

  bool IsEmpty() const;
  RectF Bounds() const;

  struct Impl;
  const Impl& GetImpl() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::draw
