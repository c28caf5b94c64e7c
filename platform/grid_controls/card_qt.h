// Inside the platform layer only: the Qt widget behind a Card, for the
// window system to place it in a window.
#pragma once

#include <QWidget>

#include "platform/grid_controls/card.h"

namespace yj::grid {

class CardView;

QWidget* CardWidget(Card& card);
CardView* CardViewOf(Card& card);

}  // namespace yj::grid
