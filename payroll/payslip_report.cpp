// The payslip report. See payslip_report.h.
#include "payroll/payslip_report.h"

#include "platform/grid/grid_model.h"
#include "platform/report/report.h"
#include "platform/text/number_text.h"
#include "shell/printing/grid_print_headings.h"
#include "shell/printing/grid_print_report.h"

namespace yj::payroll {

namespace {
// The hidden field that tells slips apart: the grid row number, so two
// employees of the same name still get a slip each.
constexpr const char* RowField = "工资条行号";
}  // namespace

std::shared_ptr<report::Report> BuildPayslipReport(const grid::GridModel& grid, const std::string& title,
                                                   int gridWidthPx) {
  shell::GridPrintRequest request;
  request.title = title;
  request.pageOption = 1;
  request.grid = &grid;
  request.gridWidthPx = gridWidthPx;
  std::shared_ptr<report::Report> r = shell::BuildGridPrintReport(request);
  shell::ApplyReportPageSetup(*r, {"15", "15", "20", "20", "8", "5", "0", "A4", "21.0", "29.7"}, 1, "", "");
  // Without a detail grid the report goes back as the plain grid print: no slip grouping and no
  // record fetch.
  if (!r->detailGrid) return r;
  report::DetailGrid& detail = *r->detailGrid;
  detail.recordset.AddField(RowField, report::FieldType::String);
  // Titles repeat at each group header, so every slip carries its own column titles rather than
  // one set per page.
  detail.title.repeatStyle = report::repeat::OnGroupHeader;
  report::Group slip;
  slip.name = "工资条";
  // Grouping by the grid row number gives one group, and so one slip, per data row, even for two
  // rows with the same name.
  slip.byFields = {RowField};
  slip.header.heightCm = 0.3;
  slip.footer.heightCm = 0.3;
  slip.footer.backColour = report::Rgb(245, 245, 245);
  detail.groups.push_back(slip);

  // The lambda below keeps this copy alive, so the report can fetch records after the caller's
  // grid is gone or changed.
  auto snapshot = std::make_shared<grid::GridModel>();
  snapshot->ReplaceContent(grid.Content());
  std::vector<int> columns;
  // Zero-width columns are hidden in the grid and left off the slips; the k-th recordset field
  // takes the k-th visible column.
  for (int c = 0; c < snapshot->Columns(); ++c)
    if (snapshot->ColumnWidth(c) > 0) columns.push_back(c);
  r->onFetchRecords = [snapshot, columns](report::Report& report) {
    report::Recordset* records = report.GetRecordset();
    if (!records) return;
    // Rows start at the grid's first data row, so the title rows are never records; the last row,
    // 累计, gets a slip too.
    for (int row = shell::GridFirstDataRow(*snapshot); row < snapshot->Rows(); ++row) {
      records->Append();
      for (std::size_t k = 0; k < columns.size(); ++k) records->SetFieldAt(k, snapshot->CellText(row, columns[k]));
      // The row number goes in as text, and RowField was added after the visible columns, so it
      // never shifts their positions.
      records->SetField(RowField, text::IntToText(row));
      records->Post();
    }
  };
  return r;
}

}  // namespace yj::payroll
