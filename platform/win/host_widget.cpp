// The widget of a window made by CreateWindowEx.
#include "platform/win/host_widget.h"

#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>

#include "platform/win/window_internal.h"

namespace yj::win::detail {

// Input-method events are enabled and the cursor rectangle is answered below. Mouse tracking
// delivers moves with no button held. StrongFocus lets both Tab and a click give focus.
HostWidget::HostWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

HostWidget::~HostWidget() {
  // The handle is copied and the record's widget pointer and byWidget entry are cleared before
  // OnWidgetGone runs, so nothing reached from there finds this half-destroyed widget.
  if (WindowRecord* record = FindByWidget(this)) {
    const std::uint32_t handle = record->handle.value;
    record->widget = nullptr;
    S().byWidget.remove(this);
    OnWidgetGone(handle);
  }
}

void HostWidget::paintEvent(QPaintEvent* event) {
  WindowRecord* record = FindByWidget(this);
  // Only a record with a presented surface is painted here; otherwise nothing is drawn over Qt's
  // own background.
  if (record && record->hasSurface) PaintSurface(*record, *this, event->rect());
}

// Each handler accepts its event, which stops Qt from passing it on to the parent widget.
void HostWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void HostWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void HostWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void HostWidget::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void HostWidget::wheelEvent(QWheelEvent* event) { event->accept(); }
void HostWidget::keyPressEvent(QKeyEvent* event) { event->accept(); }
void HostWidget::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void HostWidget::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

QVariant HostWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // A one-pixel-wide rectangle at the left edge, as tall as the widget, anchors the input
      // method's candidate window at the box's left.
      return QRect(0, 0, 1, height());
    default:
      return QWidget::inputMethodQuery(query);
  }
}

}  // namespace yj::win::detail
