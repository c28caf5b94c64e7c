// The grid control's own print preview with the object's settings.
#include "shell/windows/grid_print_preview.h"

#include "platform/grid_controls/grid.h"

namespace yj::shell {

void PreviewGridPrint(grid::Grid& grid, std::string_view title, std::string_view iniPath, std::string_view section) {
  ApplyGridPreviewSettings(grid, title, iniPath, section);
  grid.PrintPreview();
}

}  // namespace yj::shell
