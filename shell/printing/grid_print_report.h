// Building the report of a grid print in code, without a template: the page
// from the object's 边距文本 list, a title band, an optional subtitle band, a
// band of up to three heading texts, a detail grid whose columns copy the
// grid's headings, widths and alignment, and a page-number footer. The
// fetch-records event turns every data row of the grid into one record.
//
// Invariants: printed field k and its column heading come from the same grid
// column; columns of width 0 (hidden) are not printed; every text box's text
// has every space removed; every field and column of the report has a name
// of its own (a heading that repeats, or is empty, gets "#" and its column
// number), while the printed titles are the grid's, each whole in its cell
// (wrapped, and its letters shrunk where the lines still do not fit); a merged range of the
// data rows prints its text across the printed columns it covers; a sheet
// wider than the paper repeats its row titles (the grid's fixed columns
// that print, else the title columns of the side a page continues,
// GridRowTitleBlocks) on the pages that continue it to the right, so a
// figure is always printed beside its own row's name.
//
// The payslip printer of the payroll module builds its own report with
// AddReportTextBox, ReadGridHeadings (grid_print_headings.h) and
// FetchGridRecords.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_model.h"

namespace yj::grid {
class GridModel;
}

namespace yj::shell {

// The print job title of every grid print.
inline constexpr std::string_view GridPrintJobTitle = "砚霁软件表格打印";
inline constexpr std::string_view PageNumberText = "第[#SystemVar(PageNumber)#]页/共[#SystemVar(PageCount)#]页";

struct GridPrintRequest {
  std::string title;
  std::string subtitle;  // empty: none
  std::string leftText, centreText, rightText;
  // Orientation when no page settings are stored: 1 portrait, 2 landscape
  // (0 is passed on as it is).
  int pageOption = 1;
  const grid::GridModel* grid = nullptr;  // none: an empty grid
  int gridWidthPx = 0;                    // the grid control's width
  int flag = 0;                           // accepted and not used
  std::string iniPath;                    // empty: the default page
  std::string section;
  // The columns scaled to the page's width (up or down; figures stay whole),
  // the titles and heading texts across the page; otherwise as the grid
  // shows them.
  bool fitPageWidth = false;
};

// The ten items of the margin list a grid print uses: 边距文本 of the
// request's section, or the table default "20,20,15,15,8,5,0,A4,21.0,29.7".
std::vector<std::string> GridPrintMarginItems(std::string_view iniPath, std::string_view section);

// The page: margins items 1 to 4 / 10 (cm). Settings stored in the section:
// orientation item 7 + 1; paper "自定义" gives a page of its own, item 9 x
// item 10 cm, another name that paper. Otherwise (no INI path, or nothing
// stored): paper name item 8, orientation the page option, paper width and
// length items 9 and 10.
void ApplyReportPageSetup(report::Report& report, const std::vector<std::string>& margins, int pageOption,
                          std::string_view iniPath, std::string_view section);

// One static text box. With `newBand` a new report header band is added
// (after making sure the report has its detail grid) and `band` is set to
// its index in report.reportHeaders; otherwise the box goes into that band.
// The band takes the height and prints on every page.
struct ReportTextBox {
  bool newBand = true;
  double bandHeightCm = 1.0;
  double widthCm = 0;
  double heightCm = 1.0;  // the box's height (engine property id 11)
  double pointSize = 9;
  int textAlign = report::align::MiddleCenter;
  int anchor = 3;         // id 14
  int dock = 0;           // id 13: 0 none, 1 left, 3 right, 4 bottom
  bool bold = false;
  std::string text;       // printed with every space removed
};
// The box just added (valid until the next box is added to that band).
report::Box& AddReportTextBox(report::Report& report, std::size_t& band, const ReportTextBox& box);

// Title, subtitle, heading texts and the page-number footer. `gridWidthCm`
// is the grid control's width; `footerDistance` item 6 of the margin list.
// The report's page is set (ApplyReportPageSetup): the title and subtitle
// span the page and the heading texts take at most their share of it, each
// shrinking where it is longer, so narrow paper cuts none of them.
void BuildReportTitles(report::Report& report, const GridPrintRequest& request, double gridWidthCm,
                       std::string_view footerDistance);

// The detail grid's fields, columns and column groups from the grid.
// Answers the grid columns printed, in order (field k shows column k).
std::vector<int> BuildReportColumnsFromGrid(report::Report& report, const grid::GridModel& grid);

// The title blocks of a grid printed without fixed columns, in printed
// columns (indices into `printed`): a block begins at the first column and
// again at each title column that follows a figure column (the liabilities
// beside the assets of a balance sheet); its leading title columns (codes,
// names, dates, 摘要) name the rows of its figure columns. A column is a
// figure column when a data row holds an amount in it (digits with a point
// or separators), a title column when it holds other texts; cells merged
// across columns are passed over. A sheet without figures has its first
// column as titles.
std::vector<report::DetailGrid::TitleBlock> GridRowTitleBlocks(const grid::GridModel& grid,
                                                               const std::vector<int>& printed);

// Appends one record per data row of the grid: field k := the text of grid
// column columns[k] in that row.
void FetchGridRecords(report::Recordset& records, const grid::GridModel& grid, const std::vector<int>& columns);

// The whole report of a grid print; its fetch event reads a copy of the
// grid taken now, so the report stays valid after the grid is gone.
std::shared_ptr<report::Report> BuildGridPrintReport(const GridPrintRequest& request);

}  // namespace yj::shell
