// Report templates in the engine's text form (docs/report-templates.md):
// nested blocks opened by a line "Object <kind>" and closed by a line "End",
// with one "Name=Value" property per line in between. The bytes are GBK, or
// UTF-8 beginning with the byte-order mark EF BB BF.
//
// Loading either fills the whole report or leaves it as it was: a template
// that cannot be read gives an error naming its line, and the report keeps
// its previous content.
#pragma once

#include <string>
#include <string_view>

#include "platform/report/report_model.h"
#include "platform/text/gbk.h"
#include "platform/text/status.h"

namespace yj::report {

// The result of loading a template; error (GBK) as "报表模板第12行：...".
// A struct and not a Result: the template fills the report in place, and
// what a failed load carries is the line of its error.
struct [[nodiscard]] TemplateResult : Status {
  int line = 0;  // the line of the error (1-based), 0 when none
};

// The template's text as the loader reads it: GBK bytes as they stand, a
// text beginning with the UTF-8 byte-order mark converted to GBK (failing,
// naming it, on a character GBK cannot hold: the load refuses the template).
text::GbkConversion TemplateGbkText(std::string_view bytes);

// Replaces the report's content (its events stay) by the template.
TemplateResult LoadTemplate(Report& report, std::string_view bytes);
// The same from a file (a program text path).
TemplateResult LoadTemplateFile(Report& report, std::string_view path);

}  // namespace yj::report
