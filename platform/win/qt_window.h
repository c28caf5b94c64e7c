// Inside the platform layer only: windows and their Qt widgets.
//
// platform/forms builds its controls as Qt widgets and gives each a handle
// here, so that every control takes part in the message model (procedures,
// subclassing, properties, capture, rendering).
#pragma once

#include <string_view>

#include "platform/win/window.h"

class QWidget;

namespace yj::win {

// The widget of a window, or null.
QWidget* WidgetOf(Hwnd hwnd);
// The handle of a widget (0 when it has none).
Hwnd HandleOf(const QWidget* widget);
// Gives an existing widget a handle of the class (registered or not; the
// class procedure, when registered, starts the chain). Qt events of the
// widget become messages from then on. Answers the existing handle if it has
// one. The widget stays owned by its Qt parent; when Qt deletes it, the
// window gets WM_DESTROY and the handle dies.
Hwnd AttachWidget(QWidget* widget, std::string_view className, Hwnd parent = {});
// Makes sure the window system is set up (QApplication must exist).
void EnsureWindowSystem();

}  // namespace yj::win
