// Wheel notches through an event filter on the control's widget.
#include "platform/forms/wheel_steps.h"

#include <QtCore/QEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>

#include "platform/win/qt_window.h"

namespace yj::forms {

namespace {

class WheelFilter : public QObject {
 public:
  WheelFilter(QObject* parent, std::function<void(int)> action) : QObject(parent), m_action(std::move(action)) {}

 protected:
  // Wheel deltas add up in m_rest, and each whole 120 units is one step. For example, 40 + 40 + 50
  // gives one step with 10 left over; -130 gives -1 step with -10 left, since the division
  // truncates. Every wheel event is eaten, even one too small for a step.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    m_rest += static_cast<QWheelEvent*>(event)->angleDelta().y();
    const int steps = m_rest / 120;
    m_rest -= steps * 120;
    if (steps != 0 && m_action) m_action(steps);
    return true;
  }

 private:
  std::function<void(int)> m_action;
  int m_rest = 0;
};

}  // namespace

bool OnWheelSteps(win::Hwnd control, std::function<void(int steps)> action) {
  QWidget* widget = win::WidgetOf(control);
  if (!widget) return false;
  // The filter is a child of the widget, so it dies with it. Each call adds another filter.
  widget->installEventFilter(new WheelFilter(widget, std::move(action)));
  return true;
}

}  // namespace yj::forms
