// The printed forms: each type's form, its parts and the texts it prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>

#include "documents/document_slip.h"
#include "documents/embedded_forms.h"
#include "platform/fs/fs.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "platform/text/chinese_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "testing/embedded_forms.h"
#include "testing/golden.h"
#include "testing/laid_pages.h"
#include "testing/temp_program_folder.h"

namespace yj::documents {
namespace {

// Every text laid on the pages, joined.
std::string PageTexts(const report::Document& d) {
  std::string all;
  for (const auto& p : d.pages)
    for (const auto& item : p.items) all += item.text + "|";
  return all;
}

// One document of the type, with every value the forms print filled.
DocumentEntry SampleEntry(const char* type) {
  DocumentEntry e;
  e.typeText = type;
  e.year = "2024";
  e.month = "3";
  e.day = "7";
  e.number = "X1";
  e.partner = "东方商行";
  e.amount = "500";
  e.expenseAmount = "800";
  e.lastAmount = "2000";
  e.purpose = "货款";
  e.attachments = "2";
  e.department = "销售部";
  e.balanceChoice = 0;
  e.accountant = "主管甲";
  e.cashier = "出纳乙";
  e.auditor = "审核丙";
  e.handler = "经办丁";
  e.preparer = "记账戊";
  return e;
}

TEST(DocumentSlip, EachTypePrintsItsForm) {
  RegisterSlipTemplates();
  struct Case {
    const char* type;
    int pages;
    std::vector<const char*> shown;
  };
  const std::vector<Case> cases = {
      {"收货款", 3, {"收        据", "第1联", "第3联", "今收到  东方商行", "伍佰元整", "累计对账余额：1500元。", "No.X1"}},
      {"其他收入", 3, {"收        据", "交 来：货款"}},
      {"付货款", 1, {"付 款 凭 单", "东方商行", "货款", "附单据  2  张"}},
      {"职工借款", 1, {"借款欠条"}},
      {"存款转现金", 1, {"银行存（取）款存单", "银  行  东方商行", "类  别：取出"}},
      {"现金转存款", 1, {"类  别：存入"}},
      {"日常报销", 1, {"费 用 报 销 单", "销售部"}},
      {"借款报销", 1, {"借款报销  货款", "捌佰元整", "共借款￥：1000元，本次报销人民币(小写)：￥800元。归还现金200元。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    DocumentEntry e = SampleEntry(c.type);
    if (e.typeText == "借款报销") {
      e.lastAmount = "1000";
      e.amount = "200";
      ApplyLoanSettlementSlipText(e);
    }
    report::Report r;
    const Status built = BuildSlipReport(r, e, "砚霁商贸");
    ASSERT_TRUE(built.ok) << built.error;
    const report::Document d = report::Generate(r);
    EXPECT_EQ(static_cast<int>(d.pages.size()), c.pages);
    EXPECT_EQ(d.SheetCount(), 1);
    const std::string texts = PageTexts(d);
    for (const char* s : c.shown) EXPECT_NE(texts.find(s), std::string::npos) << s;
    if (const char* out = std::getenv("YANJI_SLIP_PDF_FOLDER")) {
      const std::string pdf = std::string(out) + "/" + std::to_string(static_cast<int>(SlipFormOf(c.type))) + ".pdf";
      EXPECT_TRUE(report::ExportPdf(d, pdf).ok) << pdf;
    }
  }
}

// Each form laid out with one document's values, item by item: a form file
// that prints other than the form did shows here.
TEST(DocumentSlip, EachFormLaysOutAsItsGoldenFile) {
  RegisterSlipTemplates();
  struct Case {
    const char* type;
    const char* golden;
  };
  for (const Case& c : {Case{"收货款", "slip_receipt.out.txt"}, Case{"付货款", "slip_payment_voucher.out.txt"},
                        Case{"存款转现金", "slip_bank_form.out.txt"}, Case{"日常报销", "slip_expense_claim.out.txt"}}) {
    SCOPED_TRACE(c.golden);
    DocumentEntry e = SampleEntry(c.type);
    e.remark = "备注文字";
    report::Report r;
    const Status built = BuildSlipReport(r, e, "砚霁商贸");
    ASSERT_TRUE(built.ok) << built.error;
    testing::ExpectGolden(c.golden, testing::LaidPagesText(report::Generate(r)));
  }
}

// A word of a PDF's text layer and its box in points (pdftotext -bbox).
struct PdfWord {
  double xMin, yMin, xMax, yMax;
  std::string text;  // UTF-8
};
std::vector<PdfWord> PdfWordsOfFirstPage(const std::string& pdf, const std::string& out) {
  const std::string command = "pdftotext -f 1 -l 1 -bbox '" + fs::ShownPath(pdf) + "' '" + fs::ShownPath(out) + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::string html = fs::ReadFile(out).value_or("");
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  for (std::sregex_iterator i(html.begin(), html.end(), word), end; i != end; ++i)
    words.push_back({std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4]), (*i)[5]});
  return words;
}

// The largest amount the amount box takes, in words, on every form: printed
// to PDF, each part's capitals stand whole on the page and every glyph lies
// inside its box. A text cut at the box's edge would still stand whole in
// the text layer, its last glyphs placed beyond the edge.
TEST(DocumentSlip, TheLargestAmountInWordsFitsItsBoxOnEveryForm) {
  RegisterSlipTemplates();
  yj::testing::TempProgramFolder folder;
  const std::string capitals = text::CapitalMoney(text::MaxAmount);
  const std::string capitalsUtf8 = text::GbkToUtf8(capitals);
  constexpr double PointsPerCm = 72.0 / 2.54;
  for (const char* type : {"收货款", "付货款", "存款转现金", "日常报销"}) {
    SCOPED_TRACE(type);
    DocumentEntry e = SampleEntry(type);
    e.amount = text::MoneyStoredText(text::MaxAmount);
    report::Report r;
    ASSERT_TRUE(BuildSlipReport(r, e, "砚霁商贸").ok);
    const report::Document d = report::Generate(r);
    const std::string pdf = folder / (std::to_string(static_cast<int>(SlipFormOf(type))) + ".pdf");
    ASSERT_TRUE(report::ExportPdf(d, pdf).ok);
    if (const char* out = std::getenv("YANJI_SLIP_PDF_FOLDER")) {
      EXPECT_TRUE(report::ExportPdf(d, std::string(out) + "/largest-" + fs::FileName(pdf)).ok);
    }
    const std::vector<PdfWord> words = PdfWordsOfFirstPage(pdf, fs::ReplaceExtension(pdf, ".html"));
    int boxes = 0;
    for (const report::LaidPage& page : d.pages) {
      if (page.sheet != 0) continue;
      for (const report::LaidItem& item : page.items) {
        if (item.text != capitals) continue;
        ++boxes;
        const double left = (page.originXCm + item.x) * PointsPerCm, right = left + item.w * PointsPerCm;
        const double top = (page.originYCm + item.y) * PointsPerCm, bottom = top + item.h * PointsPerCm;
        std::string printed;
        for (const PdfWord& w : words) {
          const double middle = (w.yMin + w.yMax) / 2;
          if (middle < top || middle > bottom || w.xMax < left || w.xMin > right) continue;
          printed += w.text;
          EXPECT_GE(w.xMin, left - 0.5) << w.text;
          EXPECT_LE(w.xMax, right + 0.5) << w.text << " beyond the box's right edge at " << right;
          EXPECT_GE(w.yMin, top - 0.5) << w.text;
          EXPECT_LE(w.yMax, bottom + 0.5) << w.text;
        }
        EXPECT_EQ(printed, capitalsUtf8);
      }
    }
    EXPECT_EQ(boxes, SlipFormOf(type) == SlipForm::Receipt ? 3 : 1);
  }
}

TEST(DocumentSlip, EachFormIsItsFormFile) { testing::ExpectFormsAreTheirFiles(forms::AllForms()); }

TEST(DocumentSlip, NoTypeFeedsNoRecord) {
  DocumentEntry e;
  e.typeText = "————";
  EXPECT_EQ(SlipValues(e, "").count, 0);
}

// The slip prints the date as the key boxes' rule reads it, the one form the
// document is stored and numbered under; a text the rule refuses as it stands.
TEST(DocumentSlip, TheDatePrintsInItsOneForm) {
  struct Case {
    const char *year, *month, *day, *printedYear, *printedMonth, *printedDay;
  };
  const Case cases[] = {
      {"02024", " 3", "07", "2024", "3", "7"},
      {"2024", "3", "7", "2024", "3", "7"},
      {"2024.", "3", "7", "2024.", "3", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    DocumentEntry e = SampleEntry("收货款");
    e.year = c.year;
    e.month = c.month;
    e.day = c.day;
    const SlipRecords slip = SlipValues(e, "砚霁公司");
    std::map<std::string, std::string> fields(slip.fields.begin(), slip.fields.end());
    EXPECT_EQ(fields["年"], c.printedYear);
    EXPECT_EQ(fields["月"], c.printedMonth);
    EXPECT_EQ(fields["日"], c.printedDay);
  }
}

}  // namespace
}  // namespace yj::documents
