// The printed claim form 差旅费报销单: its template (registered with the
// shell's report-template registry under TravelReportName), the report's 16
// parameters set one by one from the header, and one detail record per data
// row of the claim grid. The report always shows the claim as it stands in
// the window; it keeps no copy of a claim.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/grid/grid_model.h"
#include "platform/report/report_model.h"
#include "platform/report/template_parser.h"
#include "travel/claim_header.h"

namespace yj::travel {

inline constexpr std::string_view TravelReportName = "差旅费报销单";
// The print-job title (the template's own title is not used).
inline constexpr std::string_view TravelReportTitle = "砚霁软件表格打印";

// The template, GBK (forms/claim_form.grf): three report pages per sheet of
// pin-fed paper, the header over the journey lines (six per page, filled
// with blank rows), the totals with the amount in capitals, the advance and
// the refund after the last row, and the signature line at the foot of
// every page.
std::string_view TravelReportTemplateText();
// Registers the template with the shell (once at start-up; again is harmless).
void RegisterTravelReportTemplate();

// The parameters by name, in the order 年 月 日 姓名 职务 起年 部门 附件数 起月
// 起日 到年 到月 到日 事由 预支 天数.
std::vector<std::pair<std::string, std::string>> TravelReportParameters(const ClaimHeader& header);
// The 14 field texts of every data row (rows 2 to the last), in row order.
std::vector<std::array<std::string, 14>> TravelReportRows(const grid::GridModel& grid);

// A report loaded with the registered template, its title set, its events
// reading the header and the grid afresh at every run. Not ok (with the
// reason) when the template does not load.
struct TravelReportBuild {
  std::shared_ptr<report::Report> report;
  report::TemplateResult result;
};
TravelReportBuild MakeTravelReport(std::function<ClaimHeader()> header, std::function<const grid::GridModel*()> grid);

}  // namespace yj::travel
