// Opening a grid print: the report is built, its preview opened, and the
// report kept until the next print.
#include "shell/windows/grid_print.h"

#include <string>

#include "platform/grid_controls/grid.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/win/window.h"

namespace yj::shell {

namespace {

// One state is shared by the whole process; each print replaces both of its members.
struct GridPrintState {
  std::shared_ptr<report::Report> report;
  win::Hwnd preview;
};

// A function-local static, created on first use.
GridPrintState& State() {
  static GridPrintState state;
  return state;
}

}  // namespace

void OpenGridPrintWindow(std::string_view title, std::string_view subtitle, std::string_view leftText,
                         std::string_view centreText, std::string_view rightText, int pageOption,
                         const grid::Grid& grid, int flag, std::string_view iniPath, std::string_view section) {
  GridPrintRequest request;
  request.title = std::string(title);
  request.subtitle = std::string(subtitle);
  request.leftText = std::string(leftText);
  request.centreText = std::string(centreText);
  request.rightText = std::string(rightText);
  request.pageOption = pageOption;
  request.grid = &grid;
  // The grid's width is read once, at the moment of the call.
  request.gridWidthPx = grid.Width();
  request.flag = flag;
  request.iniPath = std::string(iniPath);
  request.section = std::string(section);
  OpenGridPrintWindow(request);
}

void OpenGridPrintWindow(const GridPrintRequest& request) {
  GridPrintState& state = State();
  // This holder releases the previous report before the new one is built. A copy handed out by
  // LastGridPrintReport still keeps that report alive.
  state.report.reset();  // the previous print's report goes first
  state.report = BuildGridPrintReport(request);
  // The preview's handle is stored so that LastGridPrintPreview can answer it later.
  state.preview = report::PrintPreview(*state.report, false);
}

std::shared_ptr<report::Report> LastGridPrintReport() { return State().report; }

win::Hwnd LastGridPrintPreview() {
  const win::Hwnd preview = State().preview;
  // A stored handle whose window no longer exists answers a null handle, so a closed preview is
  // never returned.
  return preview && win::IsWindow(preview) ? preview : win::Hwnd{};
}

}  // namespace yj::shell
