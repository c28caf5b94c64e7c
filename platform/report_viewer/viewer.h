// The report engine's windows, everything a window uses: the engine
// (platform/report/report.h), the embedded viewer, the print preview and the
// platform printer. Links Qt Widgets and Print Support.
#pragma once

#include <memory>

#include "platform/report_viewer/print.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/report_viewer/viewer.h"

namespace yj::report {

// A small report built in code (a month's account totals), for the demo
// windows and as an example of the builder calls.
std::shared_ptr<Report> DemoReport();

// Adds "report-preview" (the print preview) and "report-viewer" (a window
// with an embedded viewer), both on the demo report, to the catalogue of
// windows that `yanji --render` draws.
void RegisterReportRenderables();

}  // namespace yj::report
