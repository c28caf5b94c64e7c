// The report engine, everything a caller uses: the object model, templates,
// properties by name and by id, running and output, the viewer and the
// print preview. See docs/report-engine.md and docs/report-templates.md.
#pragma once

#include "platform/report/layout.h"
#include "platform/report/paper.h"
#include "platform/report/print_preview.h"
#include "platform/report/properties.h"
#include "platform/report/property_ids.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "platform/report/report_viewer.h"
#include "platform/report/template_parser.h"

namespace yj::report {

// A small report built in code (a month's account totals), for the demo
// windows and as an example of the builder calls.
std::shared_ptr<Report> DemoReport();

// Adds "report-preview" (the print preview) and "report-viewer" (a window
// with an embedded viewer), both on the demo report, to the catalogue of
// windows that `yanji --render` draws.
void RegisterReportRenderables();

}  // namespace yj::report
