// The report manager's routines. See report_manager.h.
#include "reports/report_manager.h"

#include <algorithm>
#include <cmath>

#include "accounts/chart_data.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "platform/report/report_model.h"
#include "platform/text/key_number.h"
#include "reports/embedded_forms.h"
#include "reports/report_tables.h"
#include "shell/books/book_tables.h"
#include "shell/printing/grid_preview_settings.h"

namespace yj::reports {

ReportEvaluationInput EvaluationInput(const shell::AccountingContext& context, const ReportRequest& request) {
  ReportEvaluationInput input;
  input.books = context.books;
  // Source index 0 reads the summary totals and any other index reads vouchers. `figures` is left
  // empty.
  input.source = request.sourceIndex == 0 ? ledgers::TotalsSource::Summary : ledgers::TotalsSource::Vouchers;
  input.yearText = request.yearText;
  input.monthText = request.monthText;
  // The chart only names accounts the formulas ask for: a chart that does not
  // open leaves the check out, and the figures are read all the same.
  if (const accounts::ChartRows chart = accounts::LoadChartRows(context, input.chartLeftOut); chart)
    for (const accounts::ChartRow& row : *chart) input.chartAccounts.push_back(row.name);
  // Loaded even when the chart rows did not open. Details are checked only for accounts listed in
  // `chartAccounts`.
  input.chartDetails = accounts::LoadChartDetails(context);
  return input;
}

// One fixed title row and two columns. Column 0 gets width 0, which hides it, and editing is
// turned off.
void ShowBlankSheet(grid::GridModel& grid) {
  grid.ReplaceContent(grid::GridContent{});
  grid.SetColumns(2);
  grid.SetRows(1);
  grid.SetFixedRows(1);
  grid.SetFixedColumns(1);
  grid.SetAllowEdit(false);
  grid.SetColumnWidth(0, 0);
}

ReportEvaluation LoadAndEvaluateReport(grid::GridModel& grid, const shell::AccountingContext& context,
                                       const ReportRequest& given) {
  // Collects the period, load and evaluation diagnostics in that order. Every early return below
  // leaves the blank sheet.
  ReportEvaluation evaluation;
  // The period through its boxes' rule: figures are worked out for the
  // period's one form, and a text the rule refuses ("2026.", "1.5") works
  // out none.
  const text::KeyReading year = text::ReadYearKey(given.yearText, "年");
  const text::KeyReading month = text::ReadMonthKey(given.monthText, "月");
  // Only one box is reported: the year's error when the year fails, otherwise the month's.
  if (!year || !month) {
    evaluation.diagnostics.push_back({0, 0, !year ? year.error : month.error});
    ShowBlankSheet(grid);
    return evaluation;
  }
  // A copy carries the boxes' read forms into the evaluation and leaves the caller's request
  // unchanged.
  ReportRequest request = given;
  request.yearText = year.form;
  request.monthText = month.form;
  const std::string path = ReportGridPath(request.name);
  grid::GridContent content;
  bool loaded = false;
  // An empty path comes from a name CheckReportName refuses and skips the file look. The
  // not-designed message below tests the path itself, so no message is added for such a name.
  const fs::Look look = path.empty() ? fs::Look::Nothing() : fs::FileExists(path);
  if (look.Failed())
    evaluation.diagnostics.push_back({0, 0, "报表格式文件" + fs::ShownPath(path) + "不能读取：" + look.Why()});
  // A report listed but never designed (the four default names are only
  // names) shows the blank sheet, and says why it is blank.
  if (look.NotThere() && !path.empty())
    evaluation.diagnostics.push_back({0, 0,
                                      "报表“" + request.name + "”尚未设计（没有报表格式文件" + fs::ShownPath(path) +
                                          "），请在报表编辑中设计并保存"});
  if (look.There()) {
    const grid::FileResult result = grid::LoadGridFile(path, content);
    loaded = result.ok;
    if (!loaded)
      evaluation.diagnostics.push_back({0, 0, "报表格式文件" + fs::ShownPath(path) + "不能读取：" + result.error});
  }
  if (!loaded) {
    ShowBlankSheet(grid);
    return evaluation;
  }
  // The loaded content replaces the grid's settings, so editing is forbidden and column 0 hidden
  // again after it.
  grid.ReplaceContent(std::move(content));
  grid.SetAllowEdit(false);
  grid.SetColumnWidth(0, 0);
  ReportEvaluation computed = EvaluateReport(grid, EvaluationInput(context, request));
  // The evaluation's diagnostics follow any earlier ones. `leftOut` is moved whole because nothing
  // was gathered before.
  evaluation.diagnostics.insert(evaluation.diagnostics.end(), computed.diagnostics.begin(), computed.diagnostics.end());
  evaluation.leftOut = std::move(computed.leftOut);
  return evaluation;
}

void ApplyColourPrintSettings(grid::GridModel& grid, std::string_view title) {
  // The stored preview settings come first. The title is then set again in 黑体 20, keeping only
  // their bold and alignment.
  shell::ApplyGridPreviewSettings(grid, title, fs::InProgramFolder("vedi.ini"), "会计报表");
  const grid::PrintSettings& print = grid.Print();
  grid.SetPrintTitle(title, "黑体", 20, print.titleBold, print.titleAlign);
}

std::string UnitSettingsPath(const shell::AccountingContext& context) {
  return context.books.TablePath(shell::UnitSettingsFileName);
}

std::string DateHeading(std::string_view year, std::string_view month, std::string_view day) {
  return std::string(year) + "年" + std::string(month) + "月" + std::string(day) + "日";
}

const std::vector<std::string>& AttachmentNames() {
  // Built once; the returned reference stays valid for the program's life.
  static const std::vector<std::string> names = {"经管人员一览表", "帐户目录"};
  return names;
}

std::string AttachmentTemplateText(std::string_view name) {
  if (name == "经管人员一览表") return std::string(forms::KeepersList());
  if (name == "帐户目录") return std::string(forms::AccountDirectory());
  return {};
}

bool WriteAttachmentTemplates() {
  // The grf folder must exist first. When it cannot be made, nothing is written.
  if (!fs::CreateFolder(fs::InProgramFolder("grf"))) return false;
  bool ok = true;
  for (const std::string& name : AttachmentNames())
    ok = fs::WriteFile(fs::InProgramFolder("grf\\" + name + ".grf"), AttachmentTemplateText(name)) && ok;
  return ok;
}

report::TemplateResult LoadAttachment(report::Report& report, std::string_view name) {
  const std::string path = fs::InProgramFolder("grf\\" + std::string(name) + ".grf");
  const fs::Look look = fs::FileExists(path);
  // A look that failed gives its reason; a file simply absent gives a not-found text with the
  // path.
  if (!look.There()) {
    report::TemplateResult missing;
    missing.error = look.Failed() ? look.Why() : "找不到报表附件模板" + path;
    return missing;
  }
  report::TemplateResult result = report::LoadTemplateFile(report, path);
  // The path is put in front of the loader's error so the message names the file.
  if (!result) result.error = path + "：" + result.error;
  return result;
}

}  // namespace yj::reports
