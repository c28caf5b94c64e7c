// Inside the platform layer only: the Qt widget behind a Grid, for the
// window system to place it in a window, and printing onto a job that the
// printer control has opened.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <string_view>

#include "platform/fs/native_path.h"

#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_print.h"

namespace yj::grid {

class GridView;

// The grid's widget: reparent it into a window to show the grid there.
QWidget* GridWidget(Grid& grid);
GridView* GridViewOf(Grid& grid);

// Saves a picture as a PNG file a user named, whole (a link at that name is
// replaced, never written through); false when it cannot be written.
bool SavePixmapPng(const QPixmap& pixmap, std::string_view path);

// A program text path as a Qt file name.
inline QString NativeFileName(std::string_view programPath) {
  return QString::fromStdU16String(fs::NativePath(programPath).u16string());
}

}  // namespace yj::grid
