// Placing a card in a window: the card's widget becomes a child of the
// window's client area (positions then count in that window's client
// pixels). No Qt in this header.
#pragma once

#include "platform/grid_controls/card.h"
#include "platform/win/win_types.h"

namespace yj::grid {

// Makes the card a child of `parent` at (x, y, width, height) and shows it
// (unless `visible` is false, for a layer that is never shown).
void PlaceCard(Card& card, win::Hwnd parent, int x, int y, int width, int height, bool visible = true);

}  // namespace yj::grid
