/*
 * Turns an issued document into the posting lines of its voucher. Each line is rounded to money
 * and carries the document's reconciliation text and number. Current-account lines use the partner
 * as their 明细科目. The receivable, payable and other-receivable account names come from the chart
 * through ChartPartners. LoanSettlementBalances tells whether the balance choice agrees with the
 * sign of what is left. DocumentDetailText packs the signatures and notes into one text.
 */
#include "documents/document_posting.h"

#include "accounts/chart_data.h"
#include "documents/document_tables.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::documents {
namespace {

vouchers::PostingLine Line(const DocumentEntry& e, std::string summary, std::string account, std::string detail,
                           double debit, double credit, std::string direction) {
  vouchers::PostingLine l;
  l.summary = std::move(summary);
  l.account = std::move(account);
  l.detail = std::move(detail);
  l.debit = text::RoundMoney(debit);
  l.credit = text::RoundMoney(credit);
  l.direction = std::move(direction);
  l.reconciliation = e.reconciliation;
  l.sourceNumber = e.number;
  return l;
}

// A line on a current account whose 明细科目 is the partner picked from
// the document's partner table (khsz, gysz, yssz): the chart need not hold it.
vouchers::PostingLine PartnerLine(const DocumentEntry& e, std::string summary, std::string account, double debit,
                                  double credit, std::string direction) {
  vouchers::PostingLine l =
      Line(e, std::move(summary), std::move(account), e.partner, debit, credit, std::move(direction));
  l.partnerDetail = true;
  return l;
}

}  // namespace

std::vector<vouchers::PostingLine> DocumentPostingLines(const DocumentEntry& e,
                                                        const accounts::ChartPartners& partners) {
  const std::string receivable = partners.NameOf(accounts::ReceivableAccountCode);
  const std::string payable = partners.NameOf(accounts::PayableAccountCode);
  const std::string lent = partners.NameOf(accounts::OtherReceivableAccountCode);
  const double a = text::TextToNumber(e.amount);
  const double x = text::TextToNumber(e.expenseAmount);
  const std::string& p = e.purpose;
  // A fund type of 0 (cash) or -1 (none chosen) posts to 现金 with no detail. Any other type posts
  // to 银行存款 under the bank account.
  const bool cash = e.fundType < 1;
  const std::string money = cash ? "现金" : "银行存款";
  const std::string moneyDetail = cash ? "" : e.bank;
  switch (TypeOfName(e.typeText)) {
    case DocumentType::GoodsReceipt:
      return {Line(e, p, money, moneyDetail, a, 0, "真"), PartnerLine(e, p, receivable, 0, a, "真")};
    case DocumentType::OtherIncome:
      return {Line(e, p, "现金", "", a, 0, "真"), Line(e, "收到其他款项。" + p, "营业外收入", "", 0, a, "假")};
    case DocumentType::Withdrawal:
      return {Line(e, "提现。" + p, "银行存款", e.partner, 0, a, "真"), Line(e, p, "现金", "", a, 0, "真")};
    case DocumentType::GoodsPayment:
      return {PartnerLine(e, p, payable, a, 0, "假"), Line(e, p, money, moneyDetail, 0, a, "真")};
    case DocumentType::StaffLoan:
      return {PartnerLine(e, "借款报销，" + p, lent, a, 0, "真"), Line(e, p, "现金", "", 0, a, "真")};
    case DocumentType::Expense:
      return {Line(e, "个人借款。" + p, "管理费用", e.partner, a, 0, "真"), Line(e, p, "现金", "", 0, a, "真")};
    case DocumentType::Deposit:
      return {Line(e, "存款。" + p, "银行存款", e.partner, a, 0, "真"), Line(e, p, "现金", "", 0, a, "真")};
    // With returns: 700 claimed and 300 cash returned gives a debit of 700 to expense, a debit of
    // 300 to cash, and a credit of 1000 to the loan. With pays-out: 700 claimed and 200 paid gives
    // a debit of 700, a credit of 200 to cash, and a credit of 500 to the loan. When the cash is
    // zero, the cash line is dropped.
    case DocumentType::LoanSettlement: {
      const bool noCash = text::MoneyEqual(a, 0);
      auto expense = Line(e, "个人借款。" + p, "管理费用", e.expenseDetail, x, 0, "真");
      if (e.balanceChoice == ReturnsCash) {
        if (noCash) return {expense, PartnerLine(e, "借款报销，" + p, lent, 0, x, "真")};
        return {expense, Line(e, p, "现金", "", a, 0, "真"), PartnerLine(e, "借款报销，" + p, lent, 0, x + a, "真")};
      }
      if (e.balanceChoice == PaysOut) {
        if (noCash) return {expense, PartnerLine(e, p, lent, 0, x, "真")};
        return {expense, Line(e, p, "现金", "", 0, a, "真"), PartnerLine(e, p, lent, 0, x - a, "真")};
      }
      // Without a balance choice, no lines are made.
      return {};
    }
    case DocumentType::None:
      break;
  }
  return {};
}

bool LoanSettlementBalances(const DocumentEntry& e) {
  // Example: 1000 lent, 600 claimed and 300 returned leaves 100, which agrees only with returns.
  // Leaving exactly 0 agrees with either choice.
  const double rest = text::TextToNumber(e.lastAmount) -
                      (text::TextToNumber(e.amount) + text::TextToNumber(e.expenseAmount));
  if (text::MoneyEqual(rest, 0)) return true;
  return e.balanceChoice == ReturnsCash ? rest > 0 : rest < 0;
}

std::string DocumentDetailText(const DocumentEntry& e) {
  std::string out;
  for (const std::string* part : {&e.accountant, &e.cashier, &e.auditor, &e.handler, &e.preparer, &e.purpose,
                                  &e.remark, &e.department, &e.attachments}) {
    out += *part;
    out += '$';
  }
  // Each of the nine parts ends in '$', then the type index follows. All parts empty with index 2
  // give "$$$$$$$$$2", and no type gives "-1" at the end.
  out += text::IntToText(e.typeIndex);
  return out;
}

}  // namespace yj::documents
