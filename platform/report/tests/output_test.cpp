// The sample templates rendered to PDF and to PNG sheets: the files exist,
// fonts are embedded, and the sheets are drawn.
#include <QtGui/QImage>

#include <functional>

#include "platform/report/report_engine.h"
#include "platform/report/tests/report_test_support.h"

namespace yj::report {
namespace {

using testing::FeedSummary;
using testing::LoadSample;
using testing::OutputFolder;
using testing::SummaryRows;

TEST(ReportOutput, SummarySampleRendersToPdfAndPng) {
  Report report;
  LoadSample(report, "sample_summary.txt");
  // The 时间 parameter is set through onInitialize, and onFetchRecords feeds the summary rows when
  // Generate runs.
  report.onInitialize = [](Report& r) { r.SetParameter("时间", "2024 年 3 月"); };
  report.onFetchRecords = [](Report& r) { FeedSummary(r, SummaryRows()); };
  const Document doc = Generate(report);
  // These summary rows give this template two pages, the same count the layout tests expect.
  ASSERT_EQ(doc.pages.size(), 2u);
  const std::string folder = OutputFolder();
  const std::string pdf = folder + "/summary.pdf";
  ASSERT_TRUE(ExportPdf(doc, pdf).ok);
  auto bytes = fs::ReadFile(pdf);
  ASSERT_TRUE(bytes);
  // rfind with position 0 returns 0 only when the file begins with the PDF header; any other
  // result means the bytes are not a PDF.
  EXPECT_EQ(bytes->rfind("%PDF", 0), 0u);
  // Every PDF key for an embedded font program (FontFile, FontFile2, FontFile3) contains
  // "FontFile", so its absence means no font was embedded.
  EXPECT_NE(bytes->find("FontFile"), std::string::npos) << "fonts are embedded";
  // The loop runs over sheets, not pages: several report pages can share one sheet.
  for (int sheet = 0; sheet < doc.SheetCount(); ++sheet) {
    const std::string png = folder + "/summary-" + std::to_string(sheet + 1) + ".png";
    ASSERT_TRUE(RenderSheetPng(doc, sheet, png, 100).ok);
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // The last argument of RenderSheetPng is read here as pixels per inch: a sheet 21 cm wide at
    // 100 gives 21 / 2.54 × 100 ≈ 826.8, about 827 pixels, and the 2-pixel tolerance absorbs
    // rounding.
    EXPECT_NEAR(image.width(), 21.0 / 2.54 * 100, 2);
  }
}

// Each sample to PDF and PNG sheets (kept in $YANJI_REPORT_OUT for a look).
TEST(ReportOutput, FormSamplesRender) {
  // The expected count is of sheets, so the three receipt pages count as one.
  struct Case {
    const char* name;
    std::function<void(Report&)> fetch;
    std::function<void(Report&)> init;
    std::size_t sheets;
  };
  const Case cases[] = {
      {"sample_voucher.txt", [](Report& r) { testing::FeedVouchers(r, testing::VoucherLines()); },
       [](Report& r) { r.SetParameter("核算单位", "砚霁示范公司"); }, 4},
      {"sample_receipt.txt", [](Report& r) { testing::FeedReceipts(r, 3); }, nullptr, 1},
      {"sample_ledger.txt", [](Report& r) { testing::FeedLedger(r, testing::LedgerEntries()); },
       [](Report& r) { testing::SetLedgerParameters(r); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Report report;
    LoadSample(report, c.name);
    report.onFetchRecords = c.fetch;
    // For the receipt, init is nullptr, so onInitialize gets an empty function.
    report.onInitialize = c.init;
    const Document doc = Generate(report);
    EXPECT_EQ(static_cast<std::size_t>(doc.SheetCount()), c.sheets);
    // Dropping the last four characters strips ".txt", so "sample_voucher.txt" writes
    // sample_voucher.pdf and sample_voucher-1.png onward.
    const std::string base = OutputFolder() + "/" + std::string(c.name).substr(0, std::string(c.name).size() - 4);
    ASSERT_TRUE(ExportPdf(doc, base + ".pdf").ok);
    for (int sheet = 0; sheet < doc.SheetCount(); ++sheet) {
      // PNG names number the sheets from 1, while the loop counts from 0.
      ASSERT_TRUE(RenderSheetPng(doc, sheet, base + "-" + std::to_string(sheet + 1) + ".png", 100).ok);
    }
  }
}

}  // namespace
}  // namespace yj::report
