// The work behind the report manager window (报表管理), as plain routines:
// the date boxes' wheel, evaluating a report into a grid, the two prints'
// settings and the two attachment templates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/template_parser.h"
#include "reports/report_evaluation.h"
#include "shell/books/accounting_context.h"

namespace yj::grid {
class GridModel;
}
namespace yj::report {
class Report;
}

namespace yj::reports {

inline constexpr std::string_view ReportManagerCaption = "报表管理";
// The source box's items; the first means zzk.edb, any other pz.edb.
inline constexpr std::string_view SourceItems[] = {"总分类账", "凭证"};

// What an evaluation reads, taken once from the boxes when it starts.
struct ReportRequest {
  std::string name;
  std::string yearText, monthText;
  int sourceIndex = 0;  // the source box's selection
};

ReportEvaluationInput EvaluationInput(const shell::AccountingContext& context, const ReportRequest& request);

// Loads grf\<名称>.egd into the grid (a blank sheet of one row and two
// columns when there is none, or the name cannot be a file name), forbids
// editing, hides column 0 and evaluates. A design that exists but does not
// load is reported and gives the blank sheet. The year and month are read by
// their boxes' rule (text::ReadYearKey, ReadMonthKey): " 2024" is 2024, and a
// text the rule refuses ("2024.", "1.5") is reported ("年：必须是 1900 到 9999
// 之间的整数") and gives the blank sheet, never figures of another period.
// The blank sheet: one title row, two columns (the first hidden), no editing.
void ShowBlankSheet(grid::GridModel& grid);

ReportEvaluation LoadAndEvaluateReport(grid::GridModel& grid, const shell::AccountingContext& context,
                                       const ReportRequest& request);

// 彩色打印's settings on the grid: page setup 1..7 from the program folder's
// vedi.ini [会计报表] 边距文本 (default 80,30,80,20,60,60,30), fit to width,
// colour, headings on every page, and the title in 黑体 20 whatever the
// settings hold.
void ApplyColourPrintSettings(grid::GridModel& grid, std::string_view title);

// The unit's vedi.ini: 自定打印 and 打印设置 use its section 报表管理.
std::string UnitSettingsPath(const shell::AccountingContext& context);
// 自定打印's centre heading: <年>年<月>月<日>日.
std::string DateHeading(std::string_view year, std::string_view month, std::string_view day);

// 经管人员一览表 and 帐户目录.
const std::vector<std::string>& AttachmentNames();
// The blank ruled form of an attachment (GBK template text), as its form
// file in reports/forms holds it: keepers_list.grf (经管人员一览表),
// account_directory.grf (帐户目录); empty for another name.
std::string AttachmentTemplateText(std::string_view name);
// Writes grf\<name>.grf for both attachments (as the shipped files are).
bool WriteAttachmentTemplates();
// Loads <program folder>\grf\<name>.grf; a missing or refused file says which
// file (and line).
report::TemplateResult LoadAttachment(report::Report& report, std::string_view name);

}  // namespace yj::reports
