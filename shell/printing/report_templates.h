// The report templates the system carries, and loading one into a report.
//
// The printers of the ledgers, vouchers, document slips, the account summary
// and the travel form lay out their pages with templates in the engine's
// text form (docs/report-templates.md). Each module registers its templates
// by name at start-up; a printing window loads one into its report object.
// Loading goes from memory straight to the engine: no scratch file is
// written, so there is nothing to retry and nothing left behind in grf, and
// a template the engine refuses is reported with the engine's reason (the
// line and what is wrong) instead of passing as loaded; the report then
// keeps what it held.
//
// A carried template may also come as a template block: 4 bytes
// little-endian 1, 4 bytes little-endian n, then n bytes of template text
// (GBK, or UTF-8 beginning with EF BB BF).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/template_parser.h"

namespace yj::report {
class Report;
}

namespace yj::shell {

// Adds a template under its name (a second registration of a name replaces
// the first). `text` is the template text, GBK or UTF-8 with its mark.
void RegisterReportTemplate(std::string name, std::string text);
// The registered text, or nullptr.
const std::string* FindReportTemplate(std::string_view name);
std::vector<std::string> ReportTemplateNames();

// Loads the named template into the report. Not ok, with the reason, when
// no template has the name or the engine refuses the text.
report::TemplateResult LoadReportTemplate(report::Report& report, std::string_view name);

// The text of a template block; nullopt when the block is not one (too
// short, a first word other than 1, a length beyond its end).
std::optional<std::string_view> TemplateBlockText(std::string_view block);
std::string MakeTemplateBlock(std::string_view text);
// Loads the text of a template block into the report.
report::TemplateResult LoadReportTemplateBlock(report::Report& report, std::string_view block);

// The folder grf of the program folder, where report files lie; created
// when it is missing. False when it neither exists nor can be made, or when
// the look at it failed (nothing is made over what may stand there).
std::string ReportFilesFolder();
bool EnsureReportFilesFolder();

}  // namespace yj::shell
