// The field message tip of the window system's boxes. See field_tip.h.
#include "platform/win/field_tip.h"

#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include "platform/draw/field_messages.h"
#include "platform/draw/qt_bridge.h"
#include "platform/win/qt_window.h"

namespace yj::win {

void ShowFieldMessage(Hwnd window, int x, int y, std::string_view message) {
  // The message is recorded before the visibility check, so one meant for a hidden window, or a
  // handle with no widget, still reaches the tests.
  draw::RecordFieldMessage(std::string(message));
  QWidget* widget = WidgetOf(window);
  if (!widget || !widget->isVisible()) return;
  QToolTip::showText(widget->mapToGlobal(QPoint(x, y)), draw::ToQString(message), widget);
}

// Reads back the tooltip's current text, and gives an empty string whenever no tooltip is visible.
std::string ShownFieldMessage() { return QToolTip::isVisible() ? draw::HeldText(QToolTip::text()) : std::string(); }

}  // namespace yj::win
