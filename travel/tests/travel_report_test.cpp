// The printed claim form: the template loads, the parameters and records
// come from a small claim as expected, and a claim of seven rows takes two
// report pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/grid/grid_model.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "testing/embedded_forms.h"
#include "testing/temp_program_folder.h"
#include "travel/claim_grid.h"
#include "travel/embedded_forms.h"
#include "travel/travel_report.h"

namespace yj::travel {
namespace {

// The header's values reappear in the expected parameters and printed texts below, so changing one
// means changing those checks too.
ClaimHeader SampleHeader() {
  ClaimHeader h;
  h.prepared = {2026, 3, 31};
  h.departure = {2026, 3, 1};
  h.returned = {2026, 3, 4};
  h.name = "张三";
  h.position = "经理";
  h.department = "销售部";
  h.receipts = "6";
  h.purpose = "参加订货会";
  h.advance = "500";
  h.days = "3";
  return h;
}

// AddRow recomputes the subtotal after filling the cells, so the products and subtotal match what
// the grid would show.
void AddRow(grid::GridModel& g, const std::vector<std::pair<int, std::string>>& cells) {
  AppendClaimRow(g);
  const int row = g.Rows() - 1;
  for (const auto& [col, text] : cells) g.SetCellText(row, col, text);
  UpdateRowSubtotal(g, row);
}

// PageHas matches a substring of any one laid-out text on the page, not the whole text.
bool PageHas(const report::Document& d, int page, std::string_view text) {
  const auto texts = report::PageTexts(d, page);
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

TEST(TravelReport, TheTemplateIsItsFormFile) { testing::ExpectFormsAreTheirFiles(forms::AllForms()); }

TEST(TravelReport, ASmallClaimGivesTheExpectedParametersAndRecords) {
  // The template is registered before any report is made, in every test that builds one.
  RegisterTravelReportTemplate();
  grid::GridModel g;
  SetUpClaimGrid(g, {});
  AddRow(g, {{0, "3"}, {1, "1"}, {2, "北京"}, {3, "上海"}, {4, "0.1"}, {5, "0.2"}, {7, "2"}, {8, "0"}});
  AddRow(g, {{0, "3"}, {1, "4"}, {2, "上海"}, {3, "北京"}, {10, "3"}, {11, "100"}});

  using P = std::pair<std::string, std::string>;
  const std::vector<P> parameters = {
      {"年", "2026"}, {"月", "3"}, {"日", "31"}, {"姓名", "张三"}, {"职务", "经理"}, {"起年", "2026"},
      {"部门", "销售部"}, {"附件数", "6"}, {"起月", "3"}, {"起日", "1"}, {"到年", "2026"}, {"到月", "3"},
      {"到日", "4"}, {"事由", "参加订货会"}, {"预支", "500"}, {"天数", "3"}};
  // Each date is split into separate year, month and day parameters. The order follows the stored
  // header field order.
  EXPECT_EQ(TravelReportParameters(SampleHeader()), parameters);
  // Row 1 has a 标准 of "0", giving 0.00 and a product 2 × 0 = 0.00, and a subtotal of 0.10 + 0.20 =
  // 0.30. Row 2 has 3 × 100.00 = 300.00.
  const std::vector<std::array<std::string, 14>> rows = {
      {"3", "1", "北京", "上海", "0.10", "0.20", "", "2", "0.00", "0.00", "", "", "", "0.30"},
      {"3", "4", "上海", "北京", "", "", "", "", "", "", "3", "100.00", "300.00", "300.00"}};
  EXPECT_EQ(TravelReportRows(g), rows);

  // The header and the grid are passed as functions, not values, so each report run asks them
  // again.
  TravelReportBuild build = MakeTravelReport(SampleHeader, [&g] { return &g; });
  ASSERT_TRUE(build.result.ok) << build.result.error;
  EXPECT_EQ(build.report->title, "砚霁软件表格打印");
  const report::Document d = report::Generate(*build.report);
  ASSERT_EQ(d.pages.size(), 1u);
  EXPECT_EQ(d.pagesPerSheet, 3);
  // The total is 0.30 + 300.00 = 300.30, shown in figures and in capitals. The refund is the
  // advance minus the total: 500.00 − 300.30 = 199.70.
  for (const char* text : {"差旅费报销单", "销售部", "2026 年 3 月 31 日填", "张三", "经理", "参加订货会",
                           "自 2026 年 3 月 1 日起至 2026 年 3 月 4 日", "共 3 天", "附件 6 张",
                           "叁佰元叁角", "300.30", "500.00", "199.70", "1/1", "报销人："}) {
    EXPECT_TRUE(PageHas(d, 0, text)) << text;
  }
  EXPECT_FALSE(PageHas(d, 0, "你的标题"));
  // A 标准 of 0 prints blank; the other zero amounts print 0.00.
  const auto texts = report::PageTexts(d, 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("0.00")), 1);

  // Setting YANJI_REPORT_OUT exports the page as a PDF into that folder; without it nothing is
  // written.
  if (const char* out = std::getenv("YANJI_REPORT_OUT")) {
    EXPECT_TRUE(report::ExportPdf(d, std::string(out) + "/travel-claim.pdf").ok);
  }
}

TEST(TravelReport, SevenRowsTakeTwoPagesAndTheAdvanceMayGoNegative) {
  RegisterTravelReportTemplate();
  grid::GridModel g;
  SetUpClaimGrid(g, {});
  // Seven rows of 100 in column 4 make a total of 700 and need two pages on one sheet. Every page
  // repeats the title, the column captions and the signature line.
  for (int i = 1; i <= 7; ++i) AddRow(g, {{0, "4"}, {1, std::to_string(i)}, {4, "100"}});
  ClaimHeader h = SampleHeader();
  TravelReportBuild build = MakeTravelReport([&h] { return h; }, [&g] { return &g; });
  ASSERT_TRUE(build.result.ok) << build.result.error;
  const report::Document d = report::Generate(*build.report);
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(d.SheetCount(), 1);
  for (int page : {0, 1}) {
    EXPECT_TRUE(PageHas(d, page, "差旅费报销单"));
    EXPECT_TRUE(PageHas(d, page, "途中补助"));
    EXPECT_TRUE(PageHas(d, page, "负责人："));
  }
  EXPECT_TRUE(PageHas(d, 1, "2/2"));
  // The refund is 500 − 700 and is printed only on the last page.
  EXPECT_TRUE(PageHas(d, 1, "-200.00"));  // 500 - 700
  EXPECT_FALSE(PageHas(d, 0, "-200.00"));
  // Header values changed afterwards reach the report at the next run.
  h.name = "李四";
  EXPECT_TRUE(PageHas(report::Generate(*build.report), 0, "李四"));
}

// A long 出差事由 is printed whole: its box wraps and shrinks the text rather
// than clipping it on both sides.
TEST(TravelReport, ALongPurposeWrapsAndShrinksInsteadOfClipping) {
  RegisterTravelReportTemplate();
  grid::GridModel g;
  SetUpClaimGrid(g, {});
  ClaimHeader h = SampleHeader();
  h.purpose = "赴北京参加全国春季商品订货会并拜访华北地区各主要客户洽谈下一年度供货合同事宜";
  TravelReportBuild build = MakeTravelReport([&h] { return h; }, [&g] { return &g; });
  ASSERT_TRUE(build.result.ok) << build.result.error;
  const report::Document d = report::Generate(*build.report);
  const auto& items = d.pages.at(0).items;
  // The purpose item is found by its exact full text, which shows that the whole text is laid out.
  const auto purpose = std::find_if(items.begin(), items.end(), [&](const report::LaidItem& item) {
    return item.kind == report::ItemKind::Text && item.text == h.purpose;
  });
  ASSERT_NE(purpose, items.end());
  EXPECT_TRUE(purpose->wordWrap);
  EXPECT_TRUE(purpose->shrinkToFit);
}

TEST(TravelReport, NoDataRowGivesOnePageOfBlankRows) {
  RegisterTravelReportTemplate();
  grid::GridModel g;
  SetUpClaimGrid(g, {});
  TravelReportBuild build = MakeTravelReport(SampleHeader, [&g] { return &g; });
  ASSERT_TRUE(build.result.ok);
  const report::Document d = report::Generate(*build.report);
  EXPECT_EQ(d.pages.size(), 1u);
  // With no data row the recordset is empty, yet the form still prints as one page of blank rows.
  EXPECT_EQ(build.report->GetRecordset()->RecordCount(), 0u);
}

}  // namespace
}  // namespace yj::travel
