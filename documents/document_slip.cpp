/*
 * Sorts each document type into one of four printed slips, registers each slip's template under
 * its name, and fills a slip's fields from an entry. BuildSlipReport loads the template named for
 * the entry's form and, when the report fetches records, appends the same field set once per copy.
 * For 借款报销, ApplyLoanSettlementSlipText must run before SlipValues, since the slip's remark is the
 * reconciliation text it writes.
 */
#include "documents/document_slip.h"

#include "documents/document_tables.h"
#include "documents/embedded_forms.h"
#include "platform/text/key_number.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/printing/report_templates.h"

namespace yj::documents {

// Types not listed, 借款 and 货款付出 among them, print on the payment voucher.
SlipForm SlipFormOf(std::string_view typeText) {
  switch (TypeOfName(typeText)) {
    case DocumentType::GoodsReceipt:
    case DocumentType::OtherIncome:
      return SlipForm::Receipt;
    case DocumentType::Withdrawal:
    case DocumentType::Deposit:
      return SlipForm::BankForm;
    case DocumentType::Expense:
    case DocumentType::LoanSettlement:
      return SlipForm::ExpenseClaim;
    default:
      return SlipForm::PaymentVoucher;
  }
}

std::string_view SlipTemplateName(SlipForm form) {
  switch (form) {
    case SlipForm::Receipt: return "单据收据";
    case SlipForm::BankForm: return "银行存取款单";
    case SlipForm::ExpenseClaim: return "费用报销单";
    case SlipForm::PaymentVoucher: break;
  }
  // The payment voucher's name is also the answer for any value outside the four cases.
  return "付款凭单";
}

std::string SlipTemplateText(SlipForm form) {
  switch (form) {
    case SlipForm::Receipt: return std::string(forms::SlipReceipt());
    case SlipForm::BankForm: return std::string(forms::SlipBankForm());
    case SlipForm::ExpenseClaim: return std::string(forms::SlipExpenseClaim());
    case SlipForm::PaymentVoucher: break;
  }
  return std::string(forms::SlipPaymentVoucher());
}

// These names are the ones BuildSlipReport loads through SlipTemplateName, so the two must stay in
// step.
void RegisterSlipTemplates() {
  for (SlipForm f : {SlipForm::Receipt, SlipForm::PaymentVoucher, SlipForm::BankForm, SlipForm::ExpenseClaim})
    shell::RegisterReportTemplate(std::string(SlipTemplateName(f)), SlipTemplateText(f));
}

void ApplyLoanSettlementSlipText(DocumentEntry& e) {
  const double l = text::TextToNumber(e.lastAmount), x = text::TextToNumber(e.expenseAmount),
               a = text::TextToNumber(e.amount);
  const bool returns = e.balanceChoice == ReturnsCash;
  // Any choice other than ReturnsCash counts as paying out. Loan 1000, expense 300, cash 200:
  // returning gives 1000 − 300 − 200 = 500, paying out gives 1000 + 200 − 300 = 900. The balance
  // is set first because the reconciliation text below embeds it.
  e.runningBalance = text::MoneyStoredText(returns ? l - x - a : l + a - x);
  e.reconciliation = "共借款￥：" + e.lastAmount + "元，本次报销人民币(小写)：￥" + e.expenseAmount +
                     (returns ? "元。归还现金" : "元。退给现金") + e.amount + "元。上次单据编号为：" + e.lastNumber +
                     "。尚有余额：" + e.runningBalance + "。";
}

SlipRecords SlipValues(const DocumentEntry& e, std::string_view organization) {
  SlipRecords out;
  const DocumentType type = TypeOfName(e.typeText);
  // A text that names no type gets no fields and no copies filled in.
  if (type == DocumentType::None) return out;
  const SlipForm form = SlipFormOf(e.typeText);
  const bool loan = type == DocumentType::LoanSettlement;
  std::string item = e.purpose;
  if (type == DocumentType::Withdrawal) item = "取出";
  if (type == DocumentType::Deposit) item = "存入";
  if (loan) item = "借款报销  " + e.purpose;
  const bool withSheets = type == DocumentType::GoodsPayment || type == DocumentType::StaffLoan ||
                          type == DocumentType::Expense || loan;
  std::string remark = e.remark;
  if (type == DocumentType::GoodsReceipt) {
    // Previous balance 500 and amount 120 give a running balance of 380.
    const std::string running = text::NumberToText(
        text::RoundMoney(text::TextToNumber(e.lastAmount) - text::TextToNumber(e.amount)));
    remark = "上次往来余额：" + e.lastAmount + "元。累计对账余额：" + running + "元。";
  }
  // The remark is whatever reconciliation holds, as ApplyLoanSettlementSlipText wrote it.
  if (loan) remark = e.reconciliation;
  if (type == DocumentType::Withdrawal || type == DocumentType::Deposit) remark.clear();
  // The date as its key boxes' rule reads it ("02024", " 3" print 2024, 3),
  // the boxes' texts only where the rule refuses them.
  const text::KeyReading year = text::ReadYearKey(e.year, "年");
  const text::KeyReading month = text::ReadMonthKey(e.month, "月");
  // The day is read only when both year and month read, since its range depends on them.
  const text::KeyReading day =
      year && month ? text::ReadDayKey(e.day, "日", int(year.value), int(month.value)) : text::KeyReading{};
  out.fields = {{"年", year ? year.form : e.year},
                {"月", month ? month.form : e.month},
                {"日", day ? day.form : e.day},
                {"号", e.number},
                {"付款单位", e.partner},
                {"收款单位", std::string(organization)},
                {"款项名", item},
                {"金额", loan ? e.expenseAmount : e.amount},
                {"联", withSheets ? e.attachments : std::string()},
                {"财务主管", e.accountant},
                {"出纳", e.cashier},
                {"审核", e.auditor},
                {"经办", e.handler},
                {"记账", e.preparer},
                {"备注", remark}};
  // Only these two forms carry the 部门 and 项目 fields; 部门 is filled for 费用 alone.
  if (form == SlipForm::PaymentVoucher || form == SlipForm::ExpenseClaim) {
    std::string project;
    if (type == DocumentType::GoodsPayment) project = "货款";
    if (type == DocumentType::StaffLoan) project = "借款欠条";
    if (type == DocumentType::Expense) project = e.partner;
    out.fields.push_back({"部门", type == DocumentType::Expense ? e.department : std::string()});
    out.fields.push_back({"项目", project});
  }
  // Receipts print three copies of the one field set; every other form prints one.
  out.count = form == SlipForm::Receipt ? 3 : 1;
  return out;
}

Status BuildSlipReport(report::Report& r, const DocumentEntry& e, std::string_view organization) {
  const report::TemplateResult loaded = shell::LoadReportTemplate(r, SlipTemplateName(SlipFormOf(e.typeText)));
  if (!loaded.ok) return Status::Failed(loaded.error);
  r.title = "砚霁软件表格打印";
  const SlipRecords records = SlipValues(e, organization);
  // The records are captured by value, so the callback still holds them after this call returns.
  r.onFetchRecords = [records](report::Report& rep) {
    report::Recordset* set = rep.GetRecordset();
    if (!set) return;
    for (int i = 0; i < records.count; ++i) {
      set->Append();
      for (const auto& [name, value] : records.fields) set->SetField(name, value);
      set->Post();
    }
  };
  return Status::Ok();
}

}  // namespace yj::documents
