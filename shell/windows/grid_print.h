// Printing what a grid shows through the report engine: OpenGridPrintWindow
// builds the report of the grid (grid_print_report.h) and opens the
// engine's print preview, which stays on screen after the call returns,
// owned by the window it was opened from (it closes with that window). The
// report object of the last print is kept until the next print begins.
#pragma once

#include <memory>
#include <string_view>

#include "platform/win/win_types.h"
#include "shell/printing/grid_print_report.h"

namespace yj::grid {
class Grid;
}
namespace yj::report {
class Report;
}

namespace yj::shell {

// title, subtitle (empty: none), the three heading texts (left, centre,
// right; empty ones allowed), the page option (1 portrait, 2 landscape, 0
// passed on), the grid, a flag that is not used, and the INI path and
// section of the object's 边距文本 (empty path: the default page).
void OpenGridPrintWindow(std::string_view title, std::string_view subtitle, std::string_view leftText,
                         std::string_view centreText, std::string_view rightText, int pageOption,
                         const grid::Grid& grid, int flag, std::string_view iniPath, std::string_view section);
// The same from a request (the grid by its model and width).
void OpenGridPrintWindow(const GridPrintRequest& request);

// The report of the last grid print and its preview window (null when
// none, or once closed).
std::shared_ptr<report::Report> LastGridPrintReport();
win::Hwnd LastGridPrintPreview();

}  // namespace yj::shell
