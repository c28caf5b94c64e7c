// The demo report and the engine's windows in the render catalogue.
#include <memory>

#include "platform/report_viewer/viewer.h"
#include "platform/win/render.h"
#include "platform/win/window.h"

namespace yj::report {

// The demo uses A4 paper with 2 cm side margins and three detail columns of 5 + 5.5 + 5.5 = 16 cm;
// the footer's debit sum box uses the same 16 cm width.
std::shared_ptr<Report> DemoReport() {
  auto report = std::make_shared<Report>();
  report->title = "科目发生额";
  report->printer.SetPaperName("A4");
  report->printer.leftMarginCm = report->printer.rightMarginCm = 2;
  Section& header = report->AddReportHeader("标题头");
  header.heightCm = 1.6;
  header.repeatOnPage = true;
  Box& title = header.AddBox(BoxKind::Static, "标题");
  title.text = "科 目 发 生 额";
  title.dock = Dock::Top;
  title.heightCm = 1.2;
  title.textAlign = align::MiddleCenter;
  title.font = FontSpec{"黑体", 18, true, {}, {}, {}};
  DetailGrid& grid = report->EnsureDetailGrid();
  grid.recordset.AddField("科目");
  grid.recordset.AddField("借方", FieldType::Float).format = "#,##0.00;;#";
  grid.recordset.AddField("贷方", FieldType::Float).format = "#,##0.00;;#";
  grid.AddColumn("科目列", "总账科目", "科目", 5);
  grid.AddColumn("借方列", "借方金额", "借方", 5.5).moneyLine = true;
  grid.AddColumn("贷方列", "贷方金额", "贷方", 5.5).moneyLine = true;
  grid.title.heightCm = 1.2;
  // Twelve detail rows per page, with blank rows appended, against the six records fetched below.
  grid.content.rowsPerPage = 12;
  grid.content.appendBlankRows = true;
  Section& total = report->AddReportFooter("合计");
  total.heightCm = 0.8;
  Box& sum = total.AddBox(BoxKind::Summary, "借方合计");
  sum.dataField = "借方";
  sum.format = "$$";
  sum.widthCm = 16;
  Section& footer = report->EnsurePageFooter();
  footer.heightCm = 0.6;
  Box& number = footer.AddBox(BoxKind::Memo);
  number.text = "第[#SystemVar(PageNumber)#]页/共[#SystemVar(PageCount)#]页";
  number.dock = Dock::Fill;
  number.textAlign = align::MiddleCenter;
  // The fetch adds six records; an even index puts its amount under 借方 and an odd one under 贷方.
  // The amount is 1250.5 × (i + 1) passed through std::to_string, so i = 3 stores "5002.000000" in
  // 贷方.
  report->onFetchRecords = [](Report& r) {
    const char* const accounts[] = {"库存现金", "银行存款", "应收账款", "原材料", "应付账款", "主营业务收入"};
    Recordset& rs = *r.GetRecordset();
    for (int i = 0; i < 6; ++i) {
      rs.Append();
      rs.SetField("科目", accounts[i]);
      rs.SetField(i % 2 ? "贷方" : "借方", std::to_string(1250.5 * (i + 1)));
      rs.Post();
    }
  };
  return report;
}

// Two catalogue entries are registered, and each factory lambda builds a fresh demo report every
// time it runs.
void RegisterReportRenderables() {
  win::RegisterRenderable("report-preview", "报表打印预览", [] {
    auto report = DemoReport();
    // A window's print button opens its report's preview through this routine.
    return win::Renderable{PrintPreview(*report), report, [report] { PrintPreview(*report); }};
  });
  win::RegisterRenderable("report-viewer", "嵌有报表显示器的窗口", [] {
    win::RegisterClass(win::WindowClass{"ReportDemoHost", {}, win::CS_DBLCLKS});
    const win::Hwnd host = win::CreateWindowEx(0, "ReportDemoHost", "报表显示器", win::WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, {});
    // The viewer is inset 8 px inside the 800×600 host: 8 + 784 + 8 = 800 and 8 + 584 + 8 = 600.
    auto viewer = std::make_shared<ReportViewer>(host, 8, 8, 784, 584);
    viewer->Attach(DemoReport());
    viewer->Start();
    // Start has already laid out the six records, so row 1, the second record, can become current
    // here.
    viewer->SetCurrentRow(1);
    return win::Renderable{host, viewer, {}, "a demo of the toolkit's report viewer"};
  });
}

}  // namespace yj::report
