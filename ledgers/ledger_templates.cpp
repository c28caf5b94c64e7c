// The report templates of the ledgers, one form file each under forms/
// (docs/report-templates.md). A debit template and its credit twin are the
// same form: the running balance, and the side it stands on, come with each
// record from the ledger's own computation (ledger_book.h), so the template
// never shows a signed figure under a fixed side. The multi-column form has
// MaxReportColumns analysis columns 明1 .. 明12.
#include "ledgers/ledger_reports.h"

#include <string>

#include "ledgers/embedded_forms.h"
#include "shell/printing/report_templates.h"

namespace yj::ledgers {

std::string LedgerTemplateText(LedgerTemplate which) {
  switch (which) {
    case LedgerTemplate::Summary: return std::string(forms::AccountSummary());
    case LedgerTemplate::DetailDebit:
    case LedgerTemplate::DetailCredit: return std::string(forms::DetailLedger());
    case LedgerTemplate::GeneralDebit:
    case LedgerTemplate::GeneralCredit: return std::string(forms::GeneralLedger());
    case LedgerTemplate::MultiColumnDebit:
    case LedgerTemplate::MultiColumnCredit: return std::string(forms::MultiColumnLedger());
  }
  return {};
}

void RegisterLedgerTemplates() {
  for (LedgerTemplate which : {LedgerTemplate::Summary, LedgerTemplate::DetailDebit, LedgerTemplate::DetailCredit,
                               LedgerTemplate::GeneralDebit, LedgerTemplate::GeneralCredit,
                               LedgerTemplate::MultiColumnDebit, LedgerTemplate::MultiColumnCredit})
    shell::RegisterReportTemplate(std::string(LedgerTemplateName(which)), LedgerTemplateText(which));
}

}  // namespace yj::ledgers
