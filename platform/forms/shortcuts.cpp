// Shortcuts through Qt's own shortcut objects, parented to the widget.
#include "platform/forms/shortcuts.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QWidget>

#include "platform/grid_controls/grid_host.h"
#include "platform/win/qt_window.h"

namespace yj::forms {

bool AddShortcut(win::Hwnd window, std::string_view keys, std::function<void()> action, bool controlOnly) {
  QWidget* widget = win::WidgetOf(window);
  if (!widget) return false;
  const QKeySequence sequence(QString::fromLatin1(keys.data(), static_cast<qsizetype>(keys.size())));
  if (sequence.isEmpty()) return false;
  auto* shortcut = new QShortcut(sequence, widget);
  shortcut->setContext(controlOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
  // A window's shortcut is a command: it takes what is being typed into a
  // grid's cell first, as a click elsewhere does, and a text the cell's rule
  // refuses stops it (the grid says why, the text stays in the cell's editor
  // for the user to put right). A control's key acts on that control alone.
  QObject::connect(shortcut, &QShortcut::activated, widget, [window, controlOnly, action = std::move(action)] {
    if (!controlOnly && !grid::TakeOpenEdits(window)) return;
    if (action) action();
  });
  return true;
}

}  // namespace yj::forms
