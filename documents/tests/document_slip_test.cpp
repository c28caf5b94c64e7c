// The printed forms: each type's form, its parts and the texts it prints.
#include <gtest/gtest.h>

#include <cstdlib>

#include "documents/document_slip.h"
#include "documents/embedded_forms.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "testing/embedded_forms.h"
#include "testing/golden.h"
#include "testing/laid_pages.h"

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

TEST(DocumentSlip, EachFormIsItsFormFile) { testing::ExpectFormsAreTheirFiles(forms::AllForms()); }

TEST(DocumentSlip, NoTypeFeedsNoRecord) {
  DocumentEntry e;
  e.typeText = "————";
  EXPECT_EQ(SlipValues(e, "").count, 0);
}

}  // namespace
}  // namespace yj::documents
