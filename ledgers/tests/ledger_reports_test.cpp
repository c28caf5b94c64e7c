// The ledger templates load, and the printed ledgers carry the figures the
// computations give: the running balance from the carried balance, the
// month totals and the cumulative rows, in pages written to a PDF.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "ledgers/embedded_forms.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "testing/embedded_forms.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

bool PageHas(const report::Document& document, std::string_view text) {
  for (int p = 0; p < int(document.pages.size()); ++p) {
    const auto texts = report::PageTexts(document, p);
    if (std::find(texts.begin(), texts.end(), text) != texts.end()) return true;
  }
  return false;
}

class LedgerReportsTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override { RegisterLedgerTemplates(); }
};

TEST_F(LedgerReportsTest, EveryTemplateLoads) {
  for (LedgerTemplate which : {LedgerTemplate::Summary, LedgerTemplate::DetailDebit, LedgerTemplate::DetailCredit,
                               LedgerTemplate::GeneralDebit, LedgerTemplate::GeneralCredit,
                               LedgerTemplate::MultiColumnDebit, LedgerTemplate::MultiColumnCredit}) {
    report::Report report;
    const auto loaded = report::LoadTemplate(report, LedgerTemplateText(which));
    EXPECT_TRUE(loaded.ok) << LedgerTemplateName(which) << ": " << loaded.error;
  }
}

TEST(LedgerTemplates, EachIsItsFormFile) { testing::ExpectFormsAreTheirFiles(forms::AllForms()); }

// The multi-column report fills the analysis columns 明1 .. 明<MaxReportColumns>:
// the form has exactly those.
TEST(LedgerTemplates, TheMultiColumnFormHasTheReportsColumnCount) {
  const std::string form = LedgerTemplateText(LedgerTemplate::MultiColumnDebit);
  const std::string last = "Name='明" + std::to_string(MaxReportColumns) + "'";
  const std::string beyond = "Name='明" + std::to_string(MaxReportColumns + 1) + "'";
  EXPECT_NE(form.find(last), std::string::npos);
  EXPECT_EQ(form.find(beyond), std::string::npos);
}

TEST_F(LedgerReportsTest, LedgerRunsItsBalanceFromTheCarriedBalance) {
  LedgerQuery query{Books(), LedgerSource::Vouchers, "2024", "2", "3", "应收账款", "", "假"};
  LedgerBook book;
  book.carriedDebitCents = 1000;
  book.carriedCreditCents = 9000;
  book.carriedBalanceCents = 8000;
  book.entries = {{2, 4, 1, "二月甲", 10, 0}, {2, 9, 2, "二月乙", 0, 20}, {3, 1, 1, "三月", 0, 500}};
  report::Report report;
  ASSERT_TRUE(PrepareLedgerReport(report, query, book, "砚霁公司,分部").ok);
  const report::Document document = report::Generate(report);
  const report::Recordset& rs = *report.GetRecordset();
  ASSERT_EQ(rs.RecordCount(), 3u);
  const std::size_t balance = *rs.FieldIndex("余额");
  const double want[] = {79.9, 80.1, 85.1};
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(rs.Value(i, balance)), want[i])) << rs.Value(i, balance);
  EXPECT_TRUE(PageHas(document, "上月结转"));
  EXPECT_TRUE(PageHas(document, "本月合计"));
  EXPECT_TRUE(PageHas(document, "核算单位：砚霁公司,分部"));  // a "," moves nothing
  const std::string pdf = m_program / "ledger.pdf";
  EXPECT_TRUE(report::ExportPdf(document, pdf).ok);
  EXPECT_TRUE(fs::FileExists(pdf).There());
}

// The texts of each line of a page (the same middle height), as a PDF
// reader finds them by their positions.
std::vector<std::vector<std::string>> PageLines(const report::Document& document, int page) {
  std::vector<std::pair<double, std::vector<std::string>>> lines;
  for (const report::LaidItem& item : document.pages[std::size_t(page)].items) {
    if (item.kind != report::ItemKind::Text || item.text.empty()) continue;
    const double middle = item.y + item.h / 2;
    auto line =
        std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return std::abs(l.first - middle) < 0.05; });
    if (line == lines.end()) line = lines.insert(lines.end(), {middle, {}});
    line->second.push_back(item.text);
  }
  std::vector<std::vector<std::string>> out;
  for (auto& [middle, texts] : lines) out.push_back(std::move(texts));
  return out;
}

bool LineHolds(const std::vector<std::string>& line, std::string_view text) {
  return std::find(line.begin(), line.end(), text) != line.end();
}

// A figure is a text of digits with separators and a point (an amount as the
// ledgers print it, or a digit of a money line).
bool IsAmount(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789,.") == std::string::npos &&
         t.find_first_of("0123456789") != std::string::npos && t.find('.') != std::string::npos;
}

// Where a text is printed across its box: [left, right] in cm, from its
// alignment and its width at its size (an em a double-byte character, 0.6
// em another).
std::pair<double, double> TextExtent(const report::LaidItem& item) {
  double ems = 0;
  for (std::size_t i = 0; i < item.text.size(); ++i) {
    const bool wide = static_cast<unsigned char>(item.text[i]) >= 0x81 && i + 1 < item.text.size();
    ems += wide ? 1 : 0.6;
    i += wide;
  }
  const double width = ems * item.font.sizePt / 72.0 * 2.54;
  const int horizontal = item.align & 0x0F;
  const double left = horizontal == 4   ? item.x + item.w - width
                      : horizontal == 2 ? item.x + (item.w - width) / 2
                                        : item.x;
  return {left, left + width};
}

// The head of every page: the detail account's name and the page number
// print whole inside the page, apart from each other.
void ExpectTheHeadWhole(const report::Document& document, std::string_view detailName) {
  for (const report::LaidPage& page : document.pages) {
    SCOPED_TRACE(page.number);
    const report::LaidItem* name = nullptr;
    const report::LaidItem* number = nullptr;
    for (const report::LaidItem& item : page.items) {
      if (item.kind != report::ItemKind::Text) continue;
      if (item.text.find(detailName) != std::string::npos) name = &item;
      if (item.text == "第" + std::to_string(page.number) + "页") number = &item;
    }
    ASSERT_NE(name, nullptr);
    ASSERT_NE(number, nullptr);
    const auto [nameLeft, nameRight] = TextExtent(*name);
    const auto [numberLeft, numberRight] = TextExtent(*number);
    EXPECT_GE(nameLeft, 0);
    EXPECT_LE(std::max(nameRight, numberRight), page.widthCm + 1e-6);
    EXPECT_TRUE(nameRight <= numberLeft || numberRight <= nameLeft)
        << "the head's texts overlap: " << nameLeft << ".." << nameRight << " and " << numberLeft << ".."
        << numberRight;
  }
}

// Every page of a ledger printed on narrow paper: each entry's 摘要 stands on
// the line of its day, and every line with a figure (an amount, or the ￥ of
// a money line) names its row (an entry's 摘要, the carried or total rows).
void ExpectEveryFigureBesideItsRow(const report::Document& document,
                                   const std::vector<std::pair<std::string, std::string>>& entries) {
  std::set<std::string> rows = {"上年结转", "上月结转", "本月合计", "累    计"};
  for (const auto& [summary, day] : entries) rows.insert(summary);
  for (int p = 0; p < int(document.pages.size()); ++p) {
    SCOPED_TRACE(p + 1);
    const auto lines = PageLines(document, p);
    for (const auto& [summary, day] : entries) {
      const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return LineHolds(l, summary); });
      ASSERT_NE(line, lines.end()) << text::GbkToUtf8(summary);
      EXPECT_TRUE(LineHolds(*line, day)) << text::GbkToUtf8(summary);
    }
    for (const auto& line : lines) {
      if (!LineHolds(line, "￥") && std::none_of(line.begin(), line.end(), IsAmount)) continue;
      EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return LineHolds(line, r); }))
          << "a figure without its row: " << text::GbkToUtf8(line.front());
    }
  }
}

// The three-column ledger printed on paper narrower than its columns (the
// unit's 总账格式): on a 15 x 20 cm page, landscape, the pages that continue
// its rows to the right start again with the date, voucher and 摘要
// columns, so every figure stands on the line of its own entry's date and
// 摘要. On a 12 cm page the dates and 摘要 leave no room beside a money
// column: the paper is refused with words that name them, and no page is
// laid out.
TEST_F(LedgerReportsTest, ANarrowLedgerRepeatsDatesAndSummaryOnEveryPageOrRefusesThePaper) {
  struct Case {
    const char* margins;
    std::string refused;  // empty: printed
  };
  const Case cases[] = {
      {"15,15,15,15,8,5,1,自定义,15.0,20.0", ""},
      {"10,10,10,10,8,5,0,自定义,12.0,20.0",
       "纸张太窄：“月”、“日”、“字”、“号”、“摘要”旁放不下“借方金额”，请在打印设置中选用更宽的纸张或改小左右边距"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margins);
    LedgerQuery query{Books(), LedgerSource::Vouchers, "2024", "2", "3", "应收账款", "北方机电公司", "真"};
    LedgerBook book;
    book.entries = {{2, 4, 1, "二月甲", 100110, 0}, {2, 9, 2, "二月乙", 0, 20220}, {3, 17, 5, "三月丙", 300330, 0}};
    report::Report report;
    ASSERT_TRUE(PrepareLedgerReport(report, query, book, "砚霁公司").ok);
    ApplyMarginItems(report, text::SplitText(c.margins, ","), true);
    const report::Document document = report::Generate(report);
    EXPECT_EQ(text::GbkToUtf8(document.refused), text::GbkToUtf8(c.refused));
    if (!c.refused.empty()) {
      EXPECT_TRUE(document.pages.empty());
      continue;
    }
    ASSERT_GE(document.pages.size(), 2u);
    ExpectEveryFigureBesideItsRow(document, {{"二月甲", "4"}, {"二月乙", "9"}, {"三月丙", "17"}});
    ExpectTheHeadWhole(document, "明细科目：北方机电公司");
    if (const char* out = std::getenv("YANJI_PRINT_OUT")) {
      EXPECT_TRUE(report::ExportPdf(document, std::string(out) + "/ledger_narrow.pdf").ok);
    }
  }
}

// The multi-column ledger on a 15 cm page (five analysis columns, three of
// them with figures): its columns narrow to the page no further than half
// their width, so 摘要 and an empty column keep room, and what does not fit
// continues on further pages that start again with the dates and 摘要.
TEST_F(LedgerReportsTest, ANarrowMultiColumnLedgerContinuesOnFurtherPages) {
  MultiColumnQuery query{Books(), "2026", "12", "12", "管理费用", "真"};
  MultiColumnLedger ledger;
  ledger.columns = {"工资", "房租", "水电", "办公", "差旅"};
  ledger.carriedColumnCents.assign(5, 0);
  ledger.entries = {{12, 3, 1, "付十二月房租", 800000, 0, {0, 800000, 0, 0, 0}},
                    {12, 8, 2, "发十一月工资", 2345678, 0, {2345678, 0, 0, 0, 0}},
                    {12, 20, 5, "缴电费", 12345, 0, {0, 0, 12345, 0, 0}}};
  report::Report report;
  ASSERT_TRUE(PrepareMultiColumnReport(report, query, ledger, "砚霁公司").ok);
  ApplyMarginItems(report, text::SplitText("22,2,27,9,0.8,0.5,0,自定义,15.0,20.0", ","), true);
  const report::Document document = report::Generate(report);
  if (const char* out = std::getenv("YANJI_PRINT_OUT")) {
    EXPECT_TRUE(report::ExportPdf(document, std::string(out) + "/multi_column_narrow.pdf").ok);
  }
  ASSERT_TRUE(document.refused.empty()) << text::GbkToUtf8(document.refused);
  ASSERT_GE(document.pages.size(), 2u);
  // 摘要 shrinks to fit, 贷方 and the last two analysis columns hold nothing:
  // none is squeezed below half its width.
  for (const report::LaidTitle& title : document.titles) {
    if (title.column != "摘要" && title.column != "贷方" && title.column != "明4" && title.column != "明5") continue;
    const report::Column* column = report.detailGrid->FindColumn(title.column);
    ASSERT_NE(column, nullptr);
    EXPECT_GE(title.w, column->widthCm / 2 - 1e-6) << text::GbkToUtf8(title.column);
  }
  ExpectEveryFigureBesideItsRow(document, {{"付十二月房租", "3"}, {"发十一月工资", "8"}, {"缴电费", "20"}});
  for (const char* column : {"工资", "房租", "水电", "办公", "差旅"}) EXPECT_TRUE(PageHas(document, column)) << column;
}

int CountOnPages(const report::Document& document, std::string_view text) {
  int count = 0;
  for (int p = 0; p < int(document.pages.size()); ++p)
    for (const auto& t : report::PageTexts(document, p)) count += t == text;
  return count;
}

// The balance column shows the amount, the 借贷 column the side it stands on:
// a debit-side account with a credit balance reads 贷 200.00, never a signed
// figure beside a fixed 借; at zero it reads 平.
TEST_F(LedgerReportsTest, TheBalanceShowsItsSideAndAmount) {
  for (const char* side : {"真", "假"}) {
    SCOPED_TRACE(side);
    LedgerQuery query{Books(), LedgerSource::Vouchers, "2024", "2", "3", "应收账款", "", side};
    LedgerBook book;
    const bool debitSide = std::string(side) == "真";
    // A carried balance of 200 on the other side, then 200 back, then 0.1 + 0.2 beyond.
    book.carriedDebitCents = debitSide ? 0 : 20000;
    book.carriedCreditCents = debitSide ? 20000 : 0;
    book.carriedBalanceCents = -20000;
    book.entries = debitSide ? std::vector<LedgerEntry>{{2, 4, 1, "收回", 20000, 0}, {3, 1, 1, "甲", 10, 0}, {3, 2, 2, "乙", 20, 0}}
                             : std::vector<LedgerEntry>{{2, 4, 1, "收回", 0, 20000}, {3, 1, 1, "甲", 0, 10}, {3, 2, 2, "乙", 0, 20}};
    report::Report report;
    ASSERT_TRUE(PrepareLedgerReport(report, query, book, "砚霁公司").ok);
    const report::Document document = report::Generate(report);
    const report::Recordset& rs = *report.GetRecordset();
    ASSERT_EQ(rs.RecordCount(), 3u);
    const std::size_t direction = *rs.FieldIndex("借贷"), balance = *rs.FieldIndex("余额");
    const std::string own = debitSide ? "借" : "贷", other = debitSide ? "贷" : "借";
    const std::string wantSides[] = {"平", own, own};
    const double wantBalances[] = {0, 0.1, 0.3};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(rs.Value(i, direction), wantSides[i]) << i;
      EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(rs.Value(i, balance)), wantBalances[i])) << rs.Value(i, balance);
    }
    EXPECT_EQ(report.FindParameter("上年借贷")->value, other);
    for (int p = 0; p < int(document.pages.size()); ++p)
      for (const auto& t : report::PageTexts(document, p)) EXPECT_NE(t.rfind("-", 0), 0u) << t;
    // The carried row and each month's two rows show their sides too.
    EXPECT_EQ(CountOnPages(document, other), 1);
    EXPECT_EQ(CountOnPages(document, "平"), 3);  // February's entry, its total and its 累计 row
  }
}

// A ledger over several months shows each month's total once, in calendar
// order, whatever order its lines were entered in.
TEST_F(LedgerReportsTest, EachMonthIsTotalledOnce) {
  WriteVouchers({{2024, 12, 5, 1, "应收账款", "应收账款", "", 100, 0, "真", "十二月甲"},
                 {2024, 6, 8, 1, "应收账款", "应收账款", "", 0.1, 0, "真", "六月"},
                 {2024, 12, 9, 2, "应收账款", "应收账款", "", 0, 0.2, "真", "十二月乙"}});
  LedgerQuery query{Books(), LedgerSource::Vouchers, "2024", "1", "12", "应收账款", "", "真"};
  const LedgerBook book = BuildLedgerBook(query);
  report::Report report;
  ASSERT_TRUE(PrepareLedgerReport(report, query, book, "砚霁公司").ok);
  const report::Document document = report::Generate(report);
  EXPECT_EQ(CountOnPages(document, "本月合计"), 2);
  EXPECT_EQ(CountOnPages(document, "累    计"), 2);
  const report::Recordset& rs = *report.GetRecordset();
  const std::size_t month = *rs.FieldIndex("月");
  ASSERT_EQ(rs.RecordCount(), 3u);
  EXPECT_EQ(rs.Value(0, month), "6");
  EXPECT_EQ(rs.Value(1, month), "12");
  EXPECT_EQ(rs.Value(2, month), "12");
}

TEST_F(LedgerReportsTest, SummaryFillsWholePagesOfTwoColumns) {
  SummaryReportInput input;
  input.boxes.year = "2024";
  input.boxes.month = "5";
  input.boxes.first = "1";
  input.boxes.last = "9";
  input.boxes.number = "3";
  input.boxes.signatures = {"张三", "", "", ""};
  input.organization = "砚霁公司";
  for (int i = 0; i < 60; ++i) input.rows.push_back({2024, 5, 5, 3, "", "科目" + std::to_string(i), 1.5, 0, "真"});
  report::Report report;
  ASSERT_TRUE(PrepareSummaryReport(report, input, MarginItems("", "20,20,15,15,8,5,0,A4,21.0,29.7")).ok);
  EXPECT_EQ(SummaryRowsPerPage(report), 29);
  const report::Document document = report::Generate(report);
  EXPECT_EQ(report.GetRecordset()->RecordCount(), 60u);  // no rows added to the data
  EXPECT_EQ(document.pages.size(), 2u);                   // 58 rows a page
  EXPECT_TRUE(PageHas(document, "汇  3  号"));
  EXPECT_EQ(PadSignature("张三"), "张三      ");
  EXPECT_EQ(MarginItems("1,2,3", "20,20,15,15,8,5,0,A4,21.0,29.7")[7], "A4");
}

}  // namespace
}  // namespace yj::ledgers

namespace yj::ledgers {
namespace {

// A multi-column ledger of an account with every analysis column, its
// amounts too wide for the landscape page: the pages that continue the
// rows to the right start with the date, voucher and summary columns again.
TEST_F(LedgerReportsTest, AWideMultiColumnLedgerRepeatsItsRowTitlesOnEveryContinuationPage) {
  MultiColumnQuery query{Books(), "2024", "1", "3", "管理费用", "真"};
  MultiColumnLedger ledger;
  for (std::size_t k = 0; k < MaxReportColumns; ++k) ledger.columns.push_back("费用项目" + std::to_string(k + 1));
  ledger.carriedColumnCents.assign(MaxReportColumns, 1234567891);
  ledger.carriedDebitCents = std::int64_t{1234567891} * MaxReportColumns;
  ledger.carriedBalanceCents = ledger.carriedDebitCents;
  for (int i = 1; i <= 3; ++i) {
    MultiColumnEntry e{double(i), double(i + 1), double(i), "报销费用第" + std::to_string(i) + "笔", 30, 0, {}};
    e.columnCents.assign(MaxReportColumns, 987654321);
    ledger.entries.push_back(e);
  }
  report::Report report;
  ASSERT_TRUE(PrepareMultiColumnReport(report, query, ledger, "砚霁公司").ok);
  const report::Document document = report::Generate(report);
  if (const char* out = std::getenv("YANJI_PRINT_OUT")) {
    EXPECT_TRUE(report::ExportPdf(document, std::string(out) + "/multi_column_wide.pdf").ok);
  }
  ASSERT_GE(document.pages.size(), 2u);
  for (int p = 0; p < int(document.pages.size()); ++p) {
    SCOPED_TRACE(p + 1);
    const auto texts = report::PageTexts(document, p);
    for (const char* title : {"摘        要", "上年结转", "报销费用第1笔", "本月合计", "累    计"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << title;
  }
  EXPECT_TRUE(PageHas(document, "费用项目12"));
}

}  // namespace
}  // namespace yj::ledgers
