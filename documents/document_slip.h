// The printed forms of a document: a three-part receipt (收货款, 其他收入),
// a payment voucher form (付货款, 职工借款), a bank form (存款转现金,
// 现金转存款) and an expense claim (日常报销, 借款报销). Each template is a
// form file of documents/forms (slip_receipt.grf, slip_payment_voucher.grf,
// slip_bank_form.grf, slip_expense_claim.grf: the whole form in a report
// header repeated on every report page, three report pages to a sheet, one
// record per page), carried inside the program and registered with the
// shell's report-template registry; the values of a
// document are fed as records (three alike for the receipt, one otherwise)
// into the fields 年 月 日 号 付款单位 收款单位 款项名 金额 联 财务主管 出纳
// 审核 经办 记账 备注 (and 部门 项目 for the payment voucher form and the
// expense claim).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "documents/document_entry.h"
#include "platform/report/layout.h"
#include "platform/report/report_model.h"
#include "platform/text/status.h"

namespace yj::documents {

enum class SlipForm { Receipt, PaymentVoucher, BankForm, ExpenseClaim };

// The form of a type text; the payment voucher form for anything else.
SlipForm SlipFormOf(std::string_view typeText);
std::string_view SlipTemplateName(SlipForm form);
// The form's template text (GBK), as its form file holds it.
std::string SlipTemplateText(SlipForm form);
// Registers the four templates (once at start-up; again is harmless).
void RegisterSlipTemplates();

// 借款报销: the settlement the form prints under 备注 (and the window keeps
// as the reconciliation text) and the balance still open.
void ApplyLoanSettlementSlipText(DocumentEntry& entry);

// The field names and values of one record of the form, and the number of
// alike records; none for a text that is not a type.
struct SlipRecords {
  std::vector<std::pair<std::string, std::string>> fields;
  int count = 0;
};
SlipRecords SlipValues(const DocumentEntry& entry, std::string_view organizationName);

// The report of the entry with its form's template loaded and its records
// fed; failed with the reason when the template does not load.
Status BuildSlipReport(report::Report& report, const DocumentEntry& entry, std::string_view organizationName);

}  // namespace yj::documents
