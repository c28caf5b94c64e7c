// The voucher lines of every document type and the loan settlement's
// balance check; the detail text.
#include <gtest/gtest.h>

#include "documents/document_posting.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::documents {
namespace {

// One voucher line the posting is expected to make, compared field by field in the same order as
// the lines come back.
struct Expected {
  const char* summary;
  const char* account;
  const char* detail;
  double debit, credit;
  const char* direction;
};

// One document entry and the lines it must post; fund and balance are -1 where the case sets no
// choice. In the rows, fund 0 posts on 现金, and 1 and 2 on 银行存款.
struct Case {
  const char* type;
  int fund, balance;
  const char* a;
  const char* e;
  std::vector<Expected> lines;
};

// Every case fills the same partner, bank, expense detail, purpose, number and reconciliation. A
// 借款报销 with no balance choice, and the placeholder type "————", must post no lines at all.
TEST(DocumentPosting, EachTypePostsItsLines) {
  const std::vector<Case> cases = {
      {"收货款", 0, -1, "500", "", {{"货款", "现金", "", 500, 0, "真"}, {"货款", "应收账款", "东方", 0, 500, "真"}}},
      {"收货款", 1, -1, "500", "", {{"货款", "银行存款", "基本户", 500, 0, "真"}, {"货款", "应收账款", "东方", 0, 500, "真"}}},
      {"其他收入", 1, -1, "80", "", {{"货款", "现金", "", 80, 0, "真"}, {"收到其他款项。货款", "营业外收入", "", 0, 80, "假"}}},
      {"存款转现金", -1, -1, "70", "", {{"提现。货款", "银行存款", "东方", 0, 70, "真"}, {"货款", "现金", "", 70, 0, "真"}}},
      {"付货款", 2, -1, "300", "", {{"货款", "应付账款", "东方", 300, 0, "假"}, {"货款", "银行存款", "基本户", 0, 300, "真"}}},
      {"职工借款", -1, -1, "60", "", {{"借款报销，货款", "其他应收款", "东方", 60, 0, "真"}, {"货款", "现金", "", 0, 60, "真"}}},
      {"日常报销", -1, -1, "50", "", {{"个人借款。货款", "管理费用", "东方", 50, 0, "真"}, {"货款", "现金", "", 0, 50, "真"}}},
      {"现金转存款", -1, -1, "40", "", {{"存款。货款", "银行存款", "东方", 40, 0, "真"}, {"货款", "现金", "", 0, 40, "真"}}},
      // 借款报销: 有应退回款 without and with cash, 还应付给 with and without cash.
      {"借款报销", -1, 0, "0", "1000",
       {{"个人借款。货款", "管理费用", "办公费", 1000, 0, "真"}, {"借款报销，货款", "其他应收款", "东方", 0, 1000, "真"}}},
      {"借款报销", -1, 0, "200", "800",
       {{"个人借款。货款", "管理费用", "办公费", 800, 0, "真"},
        {"货款", "现金", "", 200, 0, "真"},
        {"借款报销，货款", "其他应收款", "东方", 0, 1000, "真"}}},
      {"借款报销", -1, 1, "200", "1200",
       {{"个人借款。货款", "管理费用", "办公费", 1200, 0, "真"},
        {"货款", "现金", "", 0, 200, "真"},
        {"货款", "其他应收款", "东方", 0, 1000, "真"}}},
      {"借款报销", -1, 1, "", "900",
       {{"个人借款。货款", "管理费用", "办公费", 900, 0, "真"}, {"货款", "其他应收款", "东方", 0, 900, "真"}}},
      {"借款报销", -1, -1, "10", "10", {}},
      {"————", 0, -1, "10", "", {}},
  };
  // Worked row: 借款报销, balance 0, amount 200, expense 800 debits 管理费用 800 and 现金 200, and credits
  // 其他应收款 1000, so the two sides meet at 1000.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " fund " + std::to_string(c.fund) + " balance " + std::to_string(c.balance));
    DocumentEntry e;
    e.typeText = c.type;
    e.fundType = c.fund;
    e.balanceChoice = c.balance;
    e.amount = c.a;
    e.expenseAmount = c.e;
    e.partner = "东方";
    e.bank = "基本户";
    e.expenseDetail = "办公费";
    e.purpose = "货款";
    e.number = "X1";
    e.reconciliation = "对账";
    // Only the count is asserted fatally, so the per-line loop below never indexes past either
    // vector.
    const auto lines = DocumentPostingLines(e, {});
    ASSERT_EQ(lines.size(), c.lines.size());
    double debit = 0, credit = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& got = lines[i];
      const auto& want = c.lines[i];
      EXPECT_EQ(got.summary, want.summary);
      EXPECT_EQ(got.account, want.account);
      EXPECT_EQ(got.detail, want.detail);
      // Amounts are doubles, so they are compared with MoneyEqual rather than ==.
      EXPECT_TRUE(text::MoneyEqual(got.debit, want.debit)) << got.debit;
      EXPECT_TRUE(text::MoneyEqual(got.credit, want.credit)) << got.credit;
      EXPECT_EQ(got.direction, want.direction);
      // In every case the posted lines carry 假 here, whatever the type.
      EXPECT_EQ(got.color, "假");
      EXPECT_EQ(got.sourceNumber, "X1");
      EXPECT_EQ(got.reconciliation, "对账");
      debit += got.debit;
      credit += got.credit;
    }
    // Each posting must balance; the empty cases pass as 0 against 0.
    EXPECT_TRUE(text::MoneyEqual(debit, credit));
  }
}

// 0.1 + 0.2 is not exactly 0.3 as a double. Both sides of the voucher must still come out equal to
// 0.3 under MoneyEqual.
TEST(DocumentPosting, AmountsAreKeptToTheCent) {
  DocumentEntry e;
  e.typeText = "日常报销";
  e.amount = text::NumberToText(0.1 + 0.2);
  const auto lines = DocumentPostingLines(e, {});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(text::MoneyEqual(lines[0].debit, 0.3));
  EXPECT_TRUE(text::MoneyEqual(lines[1].credit, 0.3));
}

// With choice 0 the loan must equal cash plus receipts, e.g. 1000 = 200 + 800. A cent over or
// short on either choice fails. An empty loan fails choice 0 but still passes choice 1 in the row
// given.
TEST(DocumentPosting, LoanSettlementBalanceCheck) {
  struct C {
    int choice;
    const char *loan, *cash, *receipts;
    bool ok;
  };
  for (const C& c : std::vector<C>{{0, "1000", "0", "1000", true},
                                   {0, "1000", "200", "900", false},
                                   {0, "1000", "200", "800", true},
                                   {0, "", "0.1", "0", false},  // typed partner: no loan known
                                   {1, "1000", "200", "1200", true},
                                   {1, "1000", "100", "800", false},
                                   {1, "", "200", "300", true},
                                   {0, "0.3", "0.1", "0.2", true},
                                   {1, "0.3", "0.1", "0.2", true},
                                   {0, "1000", "0.01", "1000", false},  // a cent over
                                   {1, "1000", "0", "999.99", false}}) {  // a cent short
    // Only the fields the check reads are set; the rest keep DocumentEntry's defaults.
    DocumentEntry e;
    e.balanceChoice = c.choice;
    e.lastAmount = c.loan;
    e.amount = c.cash;
    e.expenseAmount = c.receipts;
    EXPECT_EQ(LoanSettlementBalances(e), c.ok) << c.choice << " " << c.loan << " " << c.cash << " " << c.receipts;
  }
}

// Fields are joined with "$" and the type index comes last. The preparer is the fifth field and
// the purpose the sixth.
TEST(DocumentPosting, DetailTextJoinsTheBoxesAndTheTypeIndex) {
  DocumentEntry e;
  e.preparer = "管理员";
  e.purpose = "货款";
  e.typeIndex = 0;
  EXPECT_EQ(DocumentDetailText(e), "$$$$管理员$货款$$$$0");
  // Reset the entry so the first case's preparer and purpose do not carry over.
  e = {};
  e.typeIndex = 9;
  // A "$" inside the remark is written unchanged, so the text then splits into one piece more than
  // the fields.
  e.remark = "a$b";
  EXPECT_EQ(DocumentDetailText(e), "$$$$$$a$b$$$9");
}

}  // namespace
}  // namespace yj::documents
