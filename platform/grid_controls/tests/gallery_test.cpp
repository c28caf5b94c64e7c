// The gallery renders: directly from its widgets and through the window
// system's catalogue (`yanji --render grid-gallery`).
#include <gtest/gtest.h>

#include <QImage>

#include "platform/fs/fs.h"
#include "platform/grid_controls/grid_gallery.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/tests/render_dir.h"
#include "platform/win/render.h"

namespace yj::grid {
namespace {

using gridtest::RenderPath;

TEST(GridGallery, RendersGridAndCardToPng) {
  GridGallery gallery;
  const std::string gridPng = RenderPath("grid-gallery-grid.png");
  const std::string cardPng = RenderPath("grid-gallery-card.png");
  ASSERT_TRUE(gallery.grid.RenderPng(gridPng));
  ASSERT_TRUE(gallery.card.RenderPng(cardPng));
  QImage grid(NativeFileName(gridPng));
  ASSERT_FALSE(grid.isNull());
  EXPECT_EQ(grid.width(), 796);
  // The totals row holds the live sums of the two pay columns.
  EXPECT_EQ(gallery.grid.CellText(8, 4), "32500.75");
  gallery.grid.SetCellNumber(2, 4, 7800);
  EXPECT_EQ(gallery.grid.CellText(8, 4), "33500.75");
  // A block selection with the selected-text colour, for a look.
  gallery.grid.SetSelectedTextColour(255);
  gallery.grid.SelectFrom(3, 2, {3, 2, 5, 5});
  ASSERT_TRUE(gallery.grid.RenderPng(RenderPath("grid-gallery-selection.png")));
}

TEST(GridGallery, RendersThroughTheWindowCatalogue) {
  RegisterGridRenderables();
  const std::string png = RenderPath("grid-gallery.png");
  win::RenderResult r = win::RenderToPng("grid-gallery", png);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->width, 820);
  EXPECT_EQ(r->height, 980);
  EXPECT_TRUE(fs::FileExists(png).There());
}

}  // namespace
}  // namespace yj::grid
