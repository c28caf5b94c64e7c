// Inside platform/win: the widget of a window made by CreateWindowEx. It
// paints its presented image when it has one and otherwise paints as a plain
// widget; it takes the input it receives, so that a message the window's
// procedure hands to DefWindowProc never travels on to the parent window
// (classic windows do not pass mouse or key messages to their parents).
#pragma once

#include <QtWidgets/QWidget>

#include "platform/win/win_types.h"

namespace yj::win::detail {

class HostWidget : public QWidget {
 public:
  HostWidget(QWidget* parent, Qt::WindowFlags flags);
  ~HostWidget() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

// Called when the widget of a window goes away without DestroyWindow.
void OnWidgetGone(std::uint32_t handle);

}  // namespace yj::win::detail
