// The report engine, everything a caller uses: the object model, templates,
// properties by name and by id, running, PDF and picture output. Qt Gui only:
// the viewer, the print preview and printing are
// platform/report_viewer/viewer.h. See docs/report-engine.md and
// docs/report-templates.md.
#pragma once

#include "platform/report/layout.h"
#include "platform/report/paper.h"
#include "platform/report/properties.h"
#include "platform/report/property_ids.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "platform/report/template_parser.h"
