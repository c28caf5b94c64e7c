// The roster report, built at run time from the roster's column list: title,
// subtitle and page-header bands, one text column per roster field (hidden
// where the list says so), a page footer with the page numbers; and its two
// events, which feed every record of the shown table as texts.
//
// Row identity: each report record carries the record number of its record
// in the shown table in the hidden column 记录号, so a row keeps naming its
// record under any sort of the viewer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "personnel/personnel_context.h"
#include "platform/report/report_model.h"
#include "platform/text/result.h"

namespace yj::personnel {

inline constexpr std::string_view RecordNumberColumn = "记录号";
inline constexpr std::string_view RosterReportTitle = "砚霁软件表格打印";

// Adds the sections 主标题头, 副标题头 and 页眉头 with their boxes 主标题,
// 副标题, 页眉左 and 页眉右, and the page footer (height 页脚 / 10 cm) with
// the page numbers. Box texts lose their spaces.
void BuildRosterTitles(report::Report& report, std::string_view title, std::string_view subtitle,
                       std::string_view headerLeft, std::string_view headerRight,
                       const std::vector<std::string>& printSettings);
// One text field and one column per row (width × 5.5 pixels); with
// `emphasis` the first two columns are bold on a light blue ground. Then the
// hidden 记录号 column.
void BuildRosterColumns(report::Report& report, const RosterColumnTable& columns, bool emphasis);
// Margins (items / 10 cm), orientation, paper by name or custom size.
void ApplyRosterPageSetup(report::Report& report, const std::vector<std::string>& printSettings);

// The texts of the title boxes for a query label: whole roster (no "："
// split into two parts) gives the title only.
struct RosterHeaderTexts {
  std::string title, subtitle, headerLeft, headerRight;
};
// The roster window's texts: left "value     共n人", right "查询对象：object".
RosterHeaderTexts RosterWindowHeaders(const PersonnelContext& context);
// The sorted view's texts: left "对象：object/人数：共n人", right "范围：value".
RosterHeaderTexts SortedViewHeaders(const PersonnelContext& context);

// Feeds the recordset with every record of the table at `path` (every field
// to text; a date as its date text, no date as "") and the record numbers;
// answers the number of records fed. One pass over the table. A table not
// made yet feeds none; one that is there but does not open, or whose read
// stops part-way, fails with the reason and feeds no record. The damaged
// records passed over are said in `leftOut`, as by ReadRosterEmployees.
using RosterFeed = Result<std::int64_t>;
RosterFeed FeedRosterRecords(report::Report& report, std::string_view path,
                             const shell::PasswordEntry& databasePassword, std::string& leftOut);

// The roster window's report: built from the context, its events reading
// the context (initialise: shown table, section and column visibility;
// fetch: the records, the count label and the header texts). A shown table
// that does not open leaves its reason in context.unreadableRoster.
std::shared_ptr<report::Report> MakeRosterReport(PersonnelContext& context);
// The sorted view's report.
std::shared_ptr<report::Report> MakeSortedViewReport(PersonnelContext& context);

}  // namespace yj::personnel
