// Inside platform/report only: the scrolling view of a document's sheets,
// shared by the report viewer and the print preview.
//
// Sheets stand one under the other on a grey ground, at a zoom (1 = actual
// size on the screen) or fitted to the width. Each sheet is painted once per
// scale into a cached picture; the current row's highlight is drawn over it.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/layout.h"

namespace yj::report::detail {

class SheetView : public QAbstractScrollArea {
 public:
  explicit SheetView(QWidget* parent = nullptr);

  void SetDocument(std::shared_ptr<const Document> document);
  const std::shared_ptr<const Document>& GetDocument() const { return m_document; }
  void SetHighlight(int record);
  // 0: fit the width; otherwise the zoom factor.
  void SetZoom(double zoom);
  double Zoom() const { return m_zoom; }
  double PixelsPerCm() const;
  void ScrollToSheet(int sheet);
  int SheetAtTop() const;
  void EnsureRecordVisible(int record);

  // Hits in view coordinates (viewport pixels): the record of a row (-1 for
  // a blank row, nullopt for no row) and the column of a title cell.
  std::optional<int> RowAt(QPoint point) const;
  std::optional<std::string> TitleAt(QPoint point) const;
  // The view point at the middle of a record's first row (nullopt when the
  // record has no row); of a column's first title cell.
  std::optional<QPoint> PointOfRow(int record) const;
  std::optional<QPoint> PointOfTitle(const std::string& column) const;

  // A press on a title cell acts at the release: on the same title it is a
  // click (onClick with the press point); on another title a drag of the
  // first column onto the second (onTitleDrag).
  std::function<void(QPoint)> onClick;
  std::function<void(const std::string& from, const std::string& to)> onTitleDrag;
  std::function<void(QPoint)> onDoubleClick;
  std::function<bool(QKeyEvent*)> onKey;  // true: handled
  std::function<void(QPoint global)> onContextMenu;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::optional<std::string> m_pressedTitle;
  QPoint m_pressPoint;
  QRectF SheetRect(int sheet) const;  // in content coordinates
  QPointF ToContent(QPoint viewPoint) const;
  // The page and the point on it (cm, relative to its content area) under a view point.
  bool PagePoint(QPoint viewPoint, int& page, QPointF& cm) const;
  void UpdateScrollBars();
  void DropCache();

  std::shared_ptr<const Document> m_document;
  double m_zoom = 0;
  int m_highlight = -1;
  std::vector<QImage> m_cache;
  double m_cacheScale = 0;
};

}  // namespace yj::report::detail
