// The pure layout: page numbers, groups with sums and accumulations, rows per
// page, blank-row fill, page columns, new pages per group, page counts within
// a group, padding, running sums, the three-part sheet.
#include <algorithm>
#include <cmath>

#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/report/tests/report_test_support.h"
#include "platform/text/gbk.h"

namespace yj::report {
namespace {

using testing::LoadSample;

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

std::vector<const LaidRow*> RowsOfPage(const Document& doc, int page) {
  std::vector<const LaidRow*> out;
  for (const LaidRow& r : doc.rows) {
    if (r.page == page) out.push_back(&r);
  }
  return out;
}

int Blanks(const std::vector<const LaidRow*>& rows) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const LaidRow* r) { return r->record < 0; }));
}

// A report built in code: records (组, 名, 金额), a group by 组 whose footer
// sums 金额 and adds it to the parameter 累计, and a page-number footer.
struct SmallReport {
  Report report;
  std::vector<std::pair<std::string, double>> rows;

  explicit SmallReport(int rowsPerPage, bool blanks) {
    report.printer.SetPaperName("A5");
    report.printer.topMarginCm = report.printer.bottomMarginCm = 1;
    report.AddParameter("累计", FieldType::Float).value = "100";
    DetailGrid& grid = report.EnsureDetailGrid();
    grid.recordset.AddField("组");
    grid.recordset.AddField("名");
    grid.recordset.AddField("金额", FieldType::Float).format = "#,##0.00;;#";
    grid.AddColumn("名列", "名称", "名", 4);
    grid.AddColumn("金额列", "金额", "金额", 3);
    grid.content.rowsPerPage = rowsPerPage;
    grid.content.appendBlankRows = blanks;
    Group& g = grid.AddGroup("组组");
    g.byFields = {"组"};
    g.footer.heightCm = 0.6;
    Box& sum = g.footer.AddBox(BoxKind::Summary, "组合计");
    sum.dataField = "金额";
    sum.alignColumn = "金额列";
    Box& acc = g.footer.AddBox(BoxKind::Memo);
    acc.text = "累计[#累计:0.00#]";
    acc.alignColumn = "名列";
    g.accumulations.push_back({"累计", "金额"});
    Section& footer = report.EnsurePageFooter();
    footer.heightCm = 0.5;
    Box& number = footer.AddBox(BoxKind::Memo, "页码");
    number.text = "第[#SystemVar(PageNumber)#]页/共[#SystemVar(PageCount)#]页";
    number.widthCm = 5;
    number.heightCm = 5;  // taller than its band: cut to it
    report.onFetchRecords = [this](Report& r) {
      for (const auto& [group, amount] : rows) {
        r.GetRecordset()->Append();
        r.GetRecordset()->SetField("组", group);
        r.GetRecordset()->SetField("名", group + "项");
        r.GetRecordset()->SetField("金额", std::to_string(amount));
        r.GetRecordset()->Post();
      }
    };
  }
};

TEST(ReportLayout, PageNumberFooterReadsPageOfPages) {
  Report report;
  LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  const Document doc = Generate(report);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_TRUE(Has(PageTexts(doc, 0), "第1页/共2页"));
  EXPECT_TRUE(Has(PageTexts(doc, 1), "第2页/共2页"));
  EXPECT_FALSE(Has(PageTexts(doc, 0), "第2页/共2页"));
}

TEST(ReportLayout, GroupFootersSumTheirRecordsAndAccumulate) {
  SmallReport s(0, false);
  s.rows = {{"甲", 10}, {"甲", 20.5}, {"乙", 5}, {"丙", 0}, {"丙", 0}};
  const Document doc = Generate(s.report);
  const auto texts = PageTexts(doc, 0);
  // Sums per group; a zero sum prints nothing under "#,##0.00;;#".
  EXPECT_TRUE(Has(texts, "30.50"));
  EXPECT_TRUE(Has(texts, "5.00"));
  // The parameter grows at each group end, starting from its set value.
  EXPECT_TRUE(Has(texts, "累计130.50"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "累计135.50"), 2);
  // The report's own parameter is untouched: a second run gives the same.
  EXPECT_EQ(s.report.FindParameter("累计")->value, "100");
  EXPECT_EQ(PageTexts(Generate(s.report), 0), texts);
}

TEST(ReportLayout, RowsPerPageAndBlankRowFill) {
  struct Case {
    int records;
    int rowsPerPage;
    bool blanks;
    std::vector<int> rowsPerPageSeen;    // detail rows (records and blanks) per page
    std::vector<int> blanksPerPageSeen;
  };
  const Case cases[] = {
      {12, 5, false, {5, 5, 2}, {0, 0, 0}},
      {12, 5, true, {5, 5, 5}, {0, 0, 3}},
      {5, 5, true, {5}, {0}},
      {0, 4, true, {4}, {4}},  // no records: one page of blank rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    SmallReport s(c.rowsPerPage, c.blanks);
    for (int i = 0; i < c.records; ++i) s.rows.push_back({"同", 1});
    const Document doc = Generate(s.report);
    ASSERT_EQ(doc.pages.size(), c.rowsPerPageSeen.size());
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
      const auto rows = RowsOfPage(doc, static_cast<int>(p));
      EXPECT_EQ(static_cast<int>(rows.size()), c.rowsPerPageSeen[p]) << "page " << p;
      EXPECT_EQ(Blanks(rows), c.blanksPerPageSeen[p]) << "page " << p;
    }
  }
}

TEST(ReportLayout, BlankRowsGoAboveTheClosingGroupFooter) {
  SmallReport s(6, true);
  s.rows = {{"甲", 1}, {"甲", 2}};
  const Document doc = Generate(s.report);
  const auto rows = RowsOfPage(doc, 0);
  ASSERT_EQ(rows.size(), 6u);
  double lastRowBottom = 0;
  for (const LaidRow* r : rows) lastRowBottom = std::max(lastRowBottom, r->y + r->h);
  int footers = 0;
  for (const LaidItem& item : doc.pages[0].items) {
    if (item.kind == ItemKind::Text && item.text == "3.00") {
      EXPECT_GE(item.y + 1e-6, lastRowBottom);
      ++footers;
    }
  }
  EXPECT_EQ(footers, 1);
}

TEST(ReportLayout, BoxesAreCutToTheirBand) {
  SmallReport s(0, false);
  s.rows = {{"甲", 1}};
  const Document doc = Generate(s.report);
  int found = 0;
  for (const LaidItem& item : doc.pages[0].items) {
    if (item.text == "第1页/共1页") {
      EXPECT_NEAR(item.h, 0.5, 1e-9);
      EXPECT_NEAR(item.y + item.h, doc.pages[0].heightCm, 1e-9);
      ++found;
    }
  }
  EXPECT_EQ(found, 1);
}

TEST(ReportLayout, PageColumnsFlowDownThenAcross) {
  Report report;
  LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  const Document doc = Generate(report);
  const auto rows = RowsOfPage(doc, 0);
  ASSERT_EQ(rows.size(), 28u);  // 14 rows in each of two page columns
  const double firstX = rows.front()->x;
  int left = 0, right = 0;
  for (const LaidRow* r : rows) (r->x == firstX ? left : right)++;
  EXPECT_EQ(left, 14);
  EXPECT_EQ(right, 14);
  // Record order: the left column holds the first records.
  EXPECT_EQ(rows.front()->record, 0);
  EXPECT_GT(rows.back()->x, firstX);
  // Titles print at the top of both page columns.
  int titlesOnFirstPage = 0;
  for (const LaidTitle& t : doc.titles) titlesOnFirstPage += t.page == 0 && t.column == "科目";
  EXPECT_EQ(titlesOnFirstPage, 2);
}

TEST(ReportLayout, EachVoucherStartsAPageAndCountsItsOwnPages) {
  Report report;
  LoadSample(report, "sample_voucher.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedVouchers(r, testing::VoucherLines()); };
  const Document doc = Generate(report);
  ASSERT_EQ(doc.pages.size(), 4u);
  const std::vector<std::string> numbers = {"凭证字号：1  1/1", "凭证字号：2  1/2", "凭证字号：2  2/2",
                                            "凭证字号：3  1/1"};
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(Has(PageTexts(doc, p), numbers[static_cast<std::size_t>(p)])) << p;
  EXPECT_TRUE(Has(PageTexts(doc, 3), "2024年4月15日"));
  // Six rows on every page; voucher 1 has three lines and three blank rows.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(RowsOfPage(doc, p).size(), 6u);
  EXPECT_EQ(Blanks(RowsOfPage(doc, 0)), 3);
  // Signatures come from the page's records.
  EXPECT_TRUE(Has(PageTexts(doc, 0), "会计主管：王主管"));
}

TEST(ReportLayout, PaddingAppendsFillerRecords) {
  Report report;
  LoadSample(report, "sample_voucher.txt");
  report.GetRecordset()->padToMultiple = 6;
  report.onFetchRecords = [](Report& r) {
    auto lines = testing::VoucherLines();
    lines.resize(7);
    testing::FeedVouchers(r, lines);
  };
  Generate(report);
  const Recordset& rs = *report.GetRecordset();
  ASSERT_EQ(rs.RecordCount(), 12u);
  EXPECT_FALSE(rs.RecordAt(6).filler);
  EXPECT_TRUE(rs.RecordAt(7).filler);
  EXPECT_TRUE(rs.RecordAt(11).filler);
}

TEST(ReportLayout, RunningBalanceStartsFromTheCarriedBalance) {
  Report report;
  LoadSample(report, "sample_ledger.txt");
  report.onInitialize = [](Report& r) { testing::SetLedgerParameters(r); };
  report.onFetchRecords = [](Report& r) { testing::FeedLedger(r, testing::LedgerEntries()); };
  const Document doc = Generate(report);
  const Recordset& rs = *report.GetRecordset();
  const std::size_t balance = *rs.FieldIndex("余额");
  EXPECT_EQ(rs.Value(0, balance), "5000");      // 4000 + 1000
  EXPECT_EQ(rs.Value(1, balance), "4699");      // - 301
  EXPECT_EQ(rs.Value(16, balance), "13052.75");
  EXPECT_EQ(doc.pages.size(), 2u);
  EXPECT_TRUE(Has(PageTexts(doc, 0), "上年结转"));
}

TEST(ReportLayout, AWholeReportGroupPrintsWithoutRecords) {
  Report report;
  LoadSample(report, "sample_ledger.txt");
  report.onInitialize = [](Report& r) { testing::SetLedgerParameters(r); };
  const Document doc = Generate(report);
  ASSERT_EQ(doc.pages.size(), 1u);
  const auto texts = PageTexts(doc, 0);
  EXPECT_TRUE(Has(texts, "上年结转"));
  EXPECT_FALSE(Has(texts, "本月合计"));
}

TEST(ReportLayout, ThreeReportPagesShareASheet) {
  Report report;
  LoadSample(report, "sample_receipt.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedReceipts(r, 3); };
  const Document doc = Generate(report);
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(doc.SheetCount(), 1);
  for (int p = 0; p < 3; ++p) {
    const auto texts = PageTexts(doc, p);
    EXPECT_TRUE(Has(texts, "第" + std::to_string(p + 1) + "联"));
    EXPECT_TRUE(Has(texts, "壹万贰仟叁佰肆拾伍元陆角"));
    EXPECT_TRUE(Has(texts, "￥12,345.60"));
    EXPECT_EQ(doc.pages[static_cast<std::size_t>(p)].sheet, 0);
  }
  EXPECT_LT(doc.pages[0].originYCm, doc.pages[1].originYCm);
  EXPECT_NEAR(doc.pages[1].originYCm - doc.pages[0].originYCm, doc.pages[0].heightCm, 1e-9);
}

TEST(ReportLayout, KeepTogetherMovesAGroupThatWouldSplit) {
  SmallReport s(5, false);
  s.report.detailGrid->groups[0].keepTogether = true;
  s.rows = {{"甲", 1}, {"甲", 1}, {"甲", 1}, {"乙", 1}, {"乙", 1}, {"乙", 1}};
  const Document doc = Generate(s.report);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(RowsOfPage(doc, 0).size(), 3u);
  EXPECT_EQ(RowsOfPage(doc, 1).size(), 3u);
}

TEST(ReportLayout, APageGroupSumsEachPage) {
  SmallReport s(3, false);
  DetailGrid& grid = *s.report.detailGrid;
  grid.pageColumnCount = 2;
  grid.columns[0].widthCm = grid.columns[1].widthCm = 2;  // the grid fits a page column
  grid.groups[0].byFields.clear();
  grid.groups[0].pageGroup = true;
  grid.groups[0].accumulations.clear();
  for (int i = 1; i <= 8; ++i) s.rows.push_back({"同", i * 100 + 1});
  const Document doc = Generate(s.report);
  ASSERT_EQ(doc.pages.size(), 2u);
  // Page 1: two columns of three rows, one footer for the page; page 2: two rows.
  EXPECT_TRUE(Has(PageTexts(doc, 0), "2,106.00"));
  EXPECT_FALSE(Has(PageTexts(doc, 0), "603.00"));
  EXPECT_TRUE(Has(PageTexts(doc, 1), "1,502.00"));
  EXPECT_FALSE(Has(PageTexts(doc, 1), "3,608.00"));
}

TEST(ReportLayout, TitlesRepeatUnderEveryGroupHeader) {
  SmallReport s(0, false);
  DetailGrid& grid = *s.report.detailGrid;
  grid.title.repeatStyle = repeat::OnGroupHeader;
  grid.groups[0].header.heightCm = 0.3;
  s.rows = {{"甲", 1}, {"乙", 1}, {"丙", 1}};
  const Document doc = Generate(s.report);
  const auto count = std::count_if(doc.titles.begin(), doc.titles.end(),
                                   [](const LaidTitle& t) { return t.column == "名列"; });
  EXPECT_EQ(count, 3);
}


// A grid of nine columns of 3 cm on A5 portrait (12.8 cm inside the
// margins); column 8 holds amounts that need more than its 1.2 cm.
struct WideReport {
  Report report;
  int records = 3;

  WideReport() {
    report.printer.SetPaperName("A5");
    report.printer.leftMarginCm = report.printer.rightMarginCm = 1;
    DetailGrid& grid = report.EnsureDetailGrid();
    for (int c = 1; c <= 9; ++c) {
      const std::string n = std::to_string(c);
      grid.recordset.AddField("字段" + n, c == 8 ? FieldType::Float : FieldType::String).format = c == 8 ? "0.00" : "";
      grid.AddColumn("列" + n, "标题" + n, "字段" + n, c == 8 ? 1.2 : 3);
    }
    report.onFetchRecords = [this](Report& r) {
      Recordset& rs = *r.GetRecordset();
      for (int i = 0; i < records; ++i) {
        rs.Append();
        for (int c = 1; c <= 9; ++c) {
          rs.SetField("字段" + std::to_string(c), c == 8 ? (i == 1 ? "1313737.14" : "0.3")
                                                         : "值" + std::to_string(c) + "-" + std::to_string(i));
        }
        rs.Post();
      }
    };
  }
};

// Every text of the document, whatever page it is on.
std::vector<std::string> AllTexts(const Document& doc) {
  std::vector<std::string> all;
  for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
    for (std::string& t : PageTexts(doc, p)) all.push_back(std::move(t));
  }
  return all;
}

// Where a text is laid out (the first such item).
const LaidItem* ItemOf(const Document& doc, const std::string& text) {
  for (const LaidPage& page : doc.pages) {
    for (const LaidItem& item : page.items) {
      if (item.kind == ItemKind::Text && item.text == text) return &item;
    }
  }
  return nullptr;
}

TEST(ReportLayout, AGridWiderThanThePageContinuesOnTheFollowingPages) {
  {
    WideReport w;
    // A footer box over columns 3 to 6 shows on both sides of the break.
    Group& whole = w.report.detailGrid->AddGroup("全部");
    whole.footer.heightCm = 0.6;
    Box& total = whole.footer.AddBox(BoxKind::Static, "合计框");
    total.text = "合计行";
    total.alignColumn = "列3";
    total.alignColumnEnd = "列6";
    const Document doc = Generate(w.report);
    EXPECT_TRUE(Has(PageTexts(doc, 0), "合计行"));
    EXPECT_TRUE(Has(PageTexts(doc, 1), "合计行"));
    ASSERT_GE(doc.pages.size(), 2u);
    const std::vector<std::string> all = AllTexts(doc);
    for (int c = 1; c <= 9; ++c) {
      EXPECT_TRUE(Has(all, "标题" + std::to_string(c))) << c;
      if (c != 8) {
        EXPECT_TRUE(Has(all, "值" + std::to_string(c) + "-2")) << c;
      }
    }
    EXPECT_TRUE(Has(all, "1313737.14"));
    // Nothing reaches past the page's right edge.
    for (const LaidPage& page : doc.pages) {
      for (const LaidItem& item : page.items) EXPECT_LE(item.x + item.w, page.widthCm + 1e-6) << item.text;
    }
    // The page of columns 1 to 4 is followed by the pages that continue its rows.
    EXPECT_TRUE(Has(PageTexts(doc, 0), "标题1"));
    EXPECT_FALSE(Has(PageTexts(doc, 0), "标题9"));
    EXPECT_EQ(std::count_if(doc.rows.begin(), doc.rows.end(), [](const LaidRow& r) { return r.record == 2; }),
              static_cast<long>(doc.pages.size()));
  }
}

// A figure a group band prints in one column (a carried balance) gets the
// room a record's figure gets when the columns are narrowed to the page:
// it is never cut.
TEST(ReportLayout, AFigureOfAGroupBandIsNeverCutWhenTheColumnsNarrow) {
  WideReport w;
  w.report.detailGrid->fitWidth = true;
  w.report.onFetchRecords = [](Report& r) {
    Recordset& rs = *r.GetRecordset();
    rs.Append();
    for (int c = 1; c <= 9; ++c)
      rs.SetField("字段" + std::to_string(c), c == 9 ? "148,148,146.92" : c == 8 ? "0.3" : "值" + std::to_string(c));
    rs.Post();
  };
  w.report.AddParameter("结转").value = "148,148,146.93";
  Group& whole = w.report.detailGrid->AddGroup("全部");
  whole.header.heightCm = 0.6;
  Box& carried = whole.header.AddBox(BoxKind::Memo, "结转框");
  carried.text = "[#结转#]";
  carried.alignColumn = "列8";
  const Document doc = Generate(w.report);
  const LaidItem* band = ItemOf(doc, "148,148,146.93");
  const LaidItem* record = ItemOf(doc, "148,148,146.92");
  ASSERT_NE(band, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_GE(band->w, record->w - 1e-6);
}

// The title columns of a grid printed in runs start every run after the
// first, in the place they have on the first, each row's title on the line
// of its values; a box over columns (a footer over 列1 to 列2) prints over
// them on every page.
TEST(ReportLayout, TheTitleColumnsOfAWideGridStartEveryRun) {
  struct Case {
    const char* what;
    int repeat;
    std::vector<std::string> repeated;  // titles on every page
  };
  const Case cases[] = {
      {"one title column", 1, {"标题1"}},
      {"two title columns", 2, {"标题1", "标题2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WideReport w;
    w.report.detailGrid->repeatColumns = c.repeat;
    Group& whole = w.report.detailGrid->AddGroup("全部");
    whole.footer.heightCm = 0.6;
    Box& total = whole.footer.AddBox(BoxKind::Static, "合计框");
    total.text = "合计行";
    total.alignColumn = "列1";
    total.alignColumnEnd = c.repeat > 1 ? "列2" : "列1";
    const Document doc = Generate(w.report);
    ASSERT_GE(doc.pages.size(), 2u);
    const LaidItem* firstTitle = ItemOf(doc, "标题1");
    ASSERT_NE(firstTitle, nullptr);
    for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
      SCOPED_TRACE(p);
      const LaidPage& page = doc.pages[static_cast<std::size_t>(p)];
      const std::vector<std::string> texts = PageTexts(doc, p);
      for (const std::string& title : c.repeated) EXPECT_TRUE(Has(texts, title)) << title;
      EXPECT_TRUE(Has(texts, "合计行"));
      for (const LaidItem& item : page.items) {
        EXPECT_LE(item.x + item.w, page.widthCm + 1e-6) << item.text;
        if (item.text == "标题1") {
          EXPECT_NEAR(item.x, firstTitle->x, 1e-9);
        }
      }
      // Row 1's title and its other values share their line.
      const LaidItem* title = nullptr;
      for (const LaidItem& item : page.items) {
        if (item.kind == ItemKind::Text && item.text == "值1-1") title = &item;
      }
      ASSERT_NE(title, nullptr);
      EXPECT_TRUE(std::any_of(page.items.begin(), page.items.end(), [&](const LaidItem& item) {
        return item.kind == ItemKind::Text && item.x > title->x + title->w - 1e-6 && std::abs(item.y - title->y) < 1e-6;
      }));
    }
  }
}

// A paper that cannot carry the report is refused, whatever prints it: the
// title columns leave a column no room beside them (its figures would print
// apart from their rows' names), or the margins leave no room at all. The
// document says why and has no pages; the PDF export refuses it with the
// same words.
TEST(ReportLayout, APaperThatCannotCarryAColumnBesideItsTitlesIsRefused) {
  struct Case {
    const char* what;
    int repeat;
    double titleWidthCm, marginCm;
    std::string refused;  // empty: laid out
  };
  const Case cases[] = {
      {"titles with room beside them", 2, 3, 1, ""},
      {"titles as wide as the page", 2, 6.5, 1,
       "纸张太窄：“标题1”、“标题2”旁放不下“标题3”，请在打印设置中选用更宽的纸张或改小左右边距"},
      {"one title column, a column as wide beside it", 1, 11, 1,
       "纸张太窄：“标题1”旁放不下“标题2”，请在打印设置中选用更宽的纸张或改小左右边距"},
      {"no title columns", 0, 6.5, 1, ""},
      {"margins wider than the paper", 2, 3, 7.5, "页边距超出纸张，没有可打印的区域，请在打印设置中改小页边距"},
  };
  const std::string pdfPath = testing::OutputFolder() + "/refused.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WideReport w;
    w.report.detailGrid->repeatColumns = c.repeat;
    w.report.detailGrid->columns[0].widthCm = c.titleWidthCm;
    w.report.detailGrid->columns[1].widthCm = c.titleWidthCm;
    w.report.printer.leftMarginCm = w.report.printer.rightMarginCm = c.marginCm;
    const Document doc = Generate(w.report);
    EXPECT_EQ(text::GbkToUtf8(doc.refused), text::GbkToUtf8(c.refused));
    const OutputResult pdf = ExportPdf(doc, pdfPath);
    if (c.refused.empty()) {
      EXPECT_GE(doc.pages.size(), 2u);
      EXPECT_TRUE(pdf.ok) << pdf.error;
      continue;
    }
    EXPECT_TRUE(doc.pages.empty());
    EXPECT_FALSE(pdf.ok);
    EXPECT_EQ(text::GbkToUtf8(pdf.error), text::GbkToUtf8(c.refused));
  }
}

// A grid printed in runs of columns: every sheet has a number of its own,
// in the order the sheets print, and the count is the number of sheets.
TEST(ReportLayout, PageNumbersCountEverySheetOfAWideGrid) {
  const struct {
    int records, leastSheets;
  } cases[] = {{3, 2}, {80, 4}};  // one page of rows; several
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    WideReport w;
    w.records = c.records;
    Section& footer = w.report.EnsurePageFooter();
    footer.heightCm = 0.5;
    Box& number = footer.AddBox(BoxKind::Memo, "页码");
    number.text = "第[#SystemVar(PageNumber)#]页/共[#SystemVar(PageCount)#]页";
    number.widthCm = 5;
    const Document doc = Generate(w.report);
    const int sheets = static_cast<int>(doc.pages.size());
    ASSERT_GE(sheets, c.leastSheets);
    for (int p = 0; p < sheets; ++p) {
      const std::string expected = "第" + std::to_string(p + 1) + "页/共" + std::to_string(sheets) + "页";
      EXPECT_TRUE(Has(PageTexts(doc, p), expected)) << expected;
      EXPECT_EQ(doc.pages[static_cast<std::size_t>(p)].number, p + 1);
    }
  }
}

TEST(ReportLayout, AnAmountColumnIsAsWideAsItsWidestFigure) {
  WideReport w;
  const Document doc = Generate(w.report);
  const LaidItem* figure = ItemOf(doc, "1313737.14");
  ASSERT_NE(figure, nullptr);
  const double digitCm = figure->font.sizePt / 72.0 * 2.54 / 2;
  EXPECT_GE(figure->w, 10 * digitCm + 0.1);
}

// A name in a one-line row is shown whole on its line; in a row tall enough
// for two lines it wraps in the width the template gives it.
TEST(ReportLayout, ANameInAOneLineRowIsNotWrappedOutOfIt) {
  const struct {
    double rowCm;
    bool widened;
  } cases[] = {{0.6, true}, {1.2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowCm);
    SmallReport s(0, false);
    s.report.detailGrid->columns[0].widthCm = 1.5;
    s.report.detailGrid->columns[0].contentCell.wordWrap = true;
    s.report.detailGrid->content.heightCm = c.rowCm;
    s.rows = {{"华东贸易有限公司", 1}};
    const Document doc = Generate(s.report);
    const LaidItem* name = ItemOf(doc, "华东贸易有限公司项");
    ASSERT_NE(name, nullptr);
    const double nineEms = 9 * name->font.sizePt / 72.0 * 2.54;
    if (c.widened) {
      EXPECT_GE(name->w, nineEms);
    } else {
      EXPECT_NEAR(name->w, 1.5, 1e-9);
    }
  }
}

TEST(ReportLayout, FitWidthScalesColumnsToThePageWhenEveryFigureStaysWhole) {
  WideReport w;
  w.report.detailGrid->fitWidth = true;
  const Document doc = Generate(w.report);
  ASSERT_EQ(doc.pages.size(), 1u);
  const std::vector<std::string> texts = PageTexts(doc, 0);
  EXPECT_TRUE(Has(texts, "标题1"));
  EXPECT_TRUE(Has(texts, "标题9"));
  // The other columns gave up width so the amounts stay whole.
  const LaidItem* figure = ItemOf(doc, "1313737.14");
  ASSERT_NE(figure, nullptr);
  EXPECT_GE(figure->w, 10 * figure->font.sizePt / 72.0 * 2.54 / 2 + 0.1);
  for (const LaidItem& item : doc.pages[0].items) EXPECT_LE(item.x + item.w, doc.pages[0].widthCm + 1e-6);
}

}  // namespace
}  // namespace yj::report
