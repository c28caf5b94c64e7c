// Placing a card in a window.
#include "platform/grid_controls/card_host.h"

#include "platform/grid_controls/card_qt.h"
#include "platform/win/qt_window.h"

namespace yj::grid {

// Reparents the card's widget into the Qt widget behind `parent` when one is found, then sets
// geometry and visibility through the Card; otherwise the widget keeps its parent.
void PlaceCard(Card& card, win::Hwnd parent, int x, int y, int width, int height, bool visible) {
  QWidget* widget = CardWidget(card);
  if (QWidget* host = win::WidgetOf(parent)) widget->setParent(host);
  card.SetGeometry(x, y, width, height);
  card.SetVisible(visible);
}

}  // namespace yj::grid
