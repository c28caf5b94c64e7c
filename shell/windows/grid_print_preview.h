// Printing a grid through the grid control's own print preview (the units
// window's 打印). The page setup and the printed title come from the object's
// settings (shell/printing/grid_preview_settings.h).
#pragma once

#include <string_view>

#include "shell/printing/grid_preview_settings.h"

namespace yj::grid {
class Grid;
}  // namespace yj::grid

namespace yj::shell {

// Applies the settings and opens the grid's print preview (modal).
void PreviewGridPrint(grid::Grid& grid, std::string_view title, std::string_view iniPath, std::string_view section);

}  // namespace yj::shell
