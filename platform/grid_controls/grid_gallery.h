// A window that shows the grid control and the card at work: one grid with
// every column type, merged two-row headings, colours, locks, diagonal lines,
// zebra stripes and a live column-sum totals row, and one registration card.
// For looking at them: `yanji --render grid-gallery FILE.png`.
#pragma once

#include <memory>

#include "platform/grid_controls/card.h"
#include "platform/grid_controls/grid.h"

namespace yj::grid {

// Registers "grid-gallery" with the window system's catalogue of renderable
// windows; the program calls it at start.
void RegisterGridRenderables();

// The sample contents (also used by tests).
void FillGalleryGrid(Grid& grid);
void FillGalleryCard(Card& card);

// The gallery window with its grid and card. The window is a top-level
// widget (platform layer: see grid_qt.h); it lives as long as this object,
// unless the window system destroys it first.
struct GridGallery {
  GridGallery();
  ~GridGallery();
  GridGallery(const GridGallery&) = delete;
  GridGallery& operator=(const GridGallery&) = delete;

  struct Window;
  std::unique_ptr<Window> window;
  Grid grid;
  Card card;
};

}  // namespace yj::grid
