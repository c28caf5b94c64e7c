// The report manager's routines. See report_manager.h.
#include "reports/report_manager.h"

#include <algorithm>
#include <cmath>

#include "accounts/chart_data.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "platform/report/report_model.h"
#include "platform/text/number_text.h"
#include "reports/report_tables.h"
#include "shell/books/book_tables.h"
#include "shell/windows/grid_print_preview.h"

namespace yj::reports {

ReportEvaluationInput EvaluationInput(const shell::AccountingContext& context, const ReportRequest& request) {
  ReportEvaluationInput input;
  input.books = context.books;
  input.source = request.sourceIndex == 0 ? ledgers::TotalsSource::Summary : ledgers::TotalsSource::Vouchers;
  input.yearText = request.yearText;
  input.monthText = request.monthText;
  // The chart only names accounts the formulas ask for: a chart that does not
  // open leaves the check out, and the figures are read all the same.
  for (const accounts::ChartRow& row : accounts::LoadChartRows(context).rows) input.chartAccounts.push_back(row.name);
  input.chartDetails = accounts::LoadChartDetails(context);
  return input;
}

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
                                       const ReportRequest& request) {
  ReportEvaluation evaluation;
  const std::string path = ReportGridPath(request.name);
  grid::GridContent content;
  bool loaded = false;
  if (!path.empty() && fs::FileExists(path)) {
    const grid::FileResult result = grid::LoadGridFile(path, content);
    loaded = result.ok;
    if (!loaded) evaluation.diagnostics.push_back({0, 0, "报表格式文件" + path + "不能读取：" + result.error});
  }
  if (!loaded) {
    ShowBlankSheet(grid);
    return evaluation;
  }
  grid.ReplaceContent(std::move(content));
  grid.SetAllowEdit(false);
  grid.SetColumnWidth(0, 0);
  ReportEvaluation computed = EvaluateReport(grid, EvaluationInput(context, request));
  evaluation.diagnostics.insert(evaluation.diagnostics.end(), computed.diagnostics.begin(), computed.diagnostics.end());
  evaluation.leftOut = std::move(computed.leftOut);
  return evaluation;
}

void ApplyColourPrintSettings(grid::GridModel& grid, std::string_view title) {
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
  static const std::vector<std::string> names = {"经管人员一览表", "帐户目录"};
  return names;
}

namespace {

struct FormColumn {
  const char* title;
  double widthCm;
};

std::string RuledForm(std::string_view title, std::string_view subtitle, const std::vector<FormColumn>& columns) {
  std::string t = "Object Report\n  Title='" + std::string(title) + "'\n";
  t += "  Object Printer\n    PaperName='A4'\n    Orientation=Portrait\n"
       "    LeftMargin=2\n    RightMargin=1.5\n    TopMargin=1.5\n    BottomMargin=1.5\n  End\n";
  t += "  Object ReportHeader\n    Height=2.4\n"
       "    Object StaticBox\n      Left=0\n      Top=0.2\n      Width=17.5\n      Height=1.1\n"
       "      Text='" + std::string(title) + "'\n      TextAlign=MiddleCenter\n"
       "      Object Font\n        Name='黑体'\n        Size=18\n      End\n    End\n"
       "    Object StaticBox\n      Left=0\n      Top=1.5\n      Width=17.5\n      Height=0.7\n"
       "      Text='" + std::string(subtitle) + "'\n      TextAlign=MiddleLeft\n    End\n  End\n";
  t += "  Object DetailGrid\n    Object Recordset\n";
  for (std::size_t i = 0; i < columns.size(); ++i)
    t += "      Object Field\n        Name='f" + std::to_string(i + 1) + "'\n      End\n";
  t += "    End\n";
  for (std::size_t i = 0; i < columns.size(); ++i)
    t += "    Object Column\n      Name='c" + std::to_string(i + 1) + "'\n      Title='" + columns[i].title +
         "'\n      DataField='f" + std::to_string(i + 1) + "'\n      Width=" + text::NumberToText(columns[i].widthCm) +
         "\n    End\n";
  t += "    Object ColumnTitle\n      Height=1\n    End\n";
  t += "    Object ColumnContent\n      Height=0.9\n      AppendBlankRow=T\n    End\n  End\n";
  t += "  Object PageFooter\n    Height=0.7\n    Object MemoBox\n      Left=0\n      Top=0\n      Width=17.5\n"
       "      Height=0.6\n      Text='第[#SystemVar(PageNumber)#]页'\n      TextAlign=MiddleCenter\n    End\n  End\n";
  return t + "End\n";
}

}  // namespace

std::string AttachmentTemplateText(std::string_view name) {
  if (name == "经管人员一览表")
    return RuledForm(name, "单位名称：                              账簿名称：                    共  页",
                     {{"姓名", 2.4}, {"职别", 2.2}, {"经管日期", 3.2}, {"移交日期", 3.2}, {"签章", 2.2}, {"监交人", 2.2}, {"备注", 2.1}});
  if (name == "帐户目录")
    return RuledForm(name, "单位名称：                              账簿名称：",
                     {{"序号", 1.5}, {"科目编号", 2.5}, {"总账科目", 3.5}, {"明细科目", 4.0}, {"起止页次", 2.8}, {"备注", 3.2}});
  return {};
}

bool WriteAttachmentTemplates() {
  if (!fs::CreateFolder(fs::InProgramFolder("grf"))) return false;
  bool ok = true;
  for (const std::string& name : AttachmentNames())
    ok = fs::WriteFile(fs::InProgramFolder("grf\\" + name + ".grf"), AttachmentTemplateText(name)) && ok;
  return ok;
}

report::TemplateResult LoadAttachment(report::Report& report, std::string_view name) {
  const std::string path = fs::InProgramFolder("grf\\" + std::string(name) + ".grf");
  if (!fs::FileExists(path)) {
    report::TemplateResult missing;
    missing.error = "找不到报表附件模板" + path;
    return missing;
  }
  report::TemplateResult result = report::LoadTemplateFile(report, path);
  if (!result) result.error = path + "：" + result.error;
  return result;
}

}  // namespace yj::reports
