// The claim form's parameters and records. See travel_report.h.
#include "travel/travel_report.h"

#include "platform/text/number_text.h"
#include "shell/printing/report_templates.h"
#include "travel/claim_grid.h"
#include "travel/embedded_forms.h"

namespace yj::travel {

namespace {

// Entry k is the record field filled from grid column k of each data row, so the order must follow
// the claim grid's columns. Each name must match a Recordset field of the template. 天数/天 数, 标准/标 准
// and 金额/金 额 are separate fields, for 途中补助 and 住勤补助.
const char* const FieldNames[14] = {"月", "日", "起", "止", "飞机", "住宿", "杂费",
                                    "天数", "标准", "金额", "天 数", "标 准", "金 额", "小 计"};

std::string Num(int v) { return text::IntToText(v); }

}  // namespace

std::string_view TravelReportTemplateText() { return forms::ClaimForm(); }

void RegisterTravelReportTemplate() {
  // MakeTravelReport finds the template by TravelReportName, so this must run before any report is
  // made.
  shell::RegisterReportTemplate(std::string(TravelReportName), std::string(TravelReportTemplateText()));
}

std::vector<std::pair<std::string, std::string>> TravelReportParameters(const ClaimHeader& h) {
  return {{"年", Num(h.prepared.year)},    {"月", Num(h.prepared.month)},   {"日", Num(h.prepared.day)},
          {"姓名", h.name},                {"职务", h.position},            {"起年", Num(h.departure.year)},
          {"部门", h.department},          {"附件数", h.receipts},          {"起月", Num(h.departure.month)},
          {"起日", Num(h.departure.day)},  {"到年", Num(h.returned.year)},  {"到月", Num(h.returned.month)},
          {"到日", Num(h.returned.day)},   {"事由", h.purpose},             {"预支", h.advance},
          {"天数", h.days}};
}

std::vector<std::array<std::string, 14>> TravelReportRows(const grid::GridModel& g) {
  std::vector<std::array<std::string, 14>> rows;
  // Rows above ClaimHeaderRows are the grid's caption rows and are never copied. A grid with no
  // data rows gives an empty vector, and the template then prints only blank rows.
  for (int r = ClaimHeaderRows; r < g.Rows(); ++r) {
    std::array<std::string, 14> row;
    for (int c = 0; c < 14; ++c) row[std::size_t(c)] = g.CellText(r, c);
    rows.push_back(std::move(row));
  }
  return rows;
}

TravelReportBuild MakeTravelReport(std::function<ClaimHeader()> header, std::function<const grid::GridModel*()> grid) {
  TravelReportBuild build;
  build.report = std::make_shared<report::Report>();
  // The report is returned even when loading fails; callers must check result before running it.
  build.result = shell::LoadReportTemplate(*build.report, TravelReportName);
  build.report->title = std::string(TravelReportTitle);
  // Each run calls header() again, so the parameters always show the window's current header. An
  // empty function leaves every parameter unset.
  build.report->onInitialize = [header](report::Report& r) {
    if (!header) return;
    for (const auto& [name, value] : TravelReportParameters(header())) r.SetParameter(name, value);
  };
  build.report->onFetchRecords = [grid](report::Report& r) {
    report::Recordset* records = r.GetRecordset();
    // The grid is fetched again on each fetch. A null function, a null grid or a missing recordset
    // leaves the report with no detail records.
    const grid::GridModel* g = grid ? grid() : nullptr;
    if (!records || !g) return;
    for (const auto& row : TravelReportRows(*g)) {
      // Each row is appended, all 14 fields are set by name, and the row is posted before the next
      // one.
      records->Append();
      for (int k = 0; k < 14; ++k) records->SetField(FieldNames[k], row[std::size_t(k)]);
      records->Post();
    }
  };
  return build;
}

}  // namespace yj::travel
