// Placing an advanced grid in a window of the window system: the grid's
// widget becomes a child of the window's client area, and leaves it again
// (hidden, still usable) before the window goes, so the Grid object may
// outlive the window it was shown in. The caller owns the Grid.
#pragma once

#include "platform/grid_controls/grid.h"
#include "platform/win/win_types.h"

namespace yj::grid {

// Shows the grid in `parent` at (x, y, width, height) of its client area.
// False when the window is not one of the window system's.
bool PlaceGridInWindow(Grid& grid, win::Hwnd parent, int x, int y, int width, int height);
// Takes the grid out of its window (call while the window is being
// destroyed, before its children go).
void TakeGridOutOfWindow(Grid& grid);

// Ends the edit open in any grid shown in `window`, storing what was typed
// through the grid's own path (its field rule, beforeChange, changed), as a
// click elsewhere does. A command of the window runs after it, so it never
// acts on a cell that still shows the old text while the editor shows the
// new one. False when a grid's rule refused the text typed (the grid said
// why, the cell keeps what it held, the refused text stays in the open
// editor, which gets the keyboard back, so nothing typed is lost): the
// command must not run.
bool TakeOpenEdits(win::Hwnd window);

}  // namespace yj::grid
