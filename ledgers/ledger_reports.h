// The printed ledgers: the seven report templates of the module and the
// routines that load one into a report object and give it its parameters and
// records. Each record carries its running balance as an amount and the side
// it stands on (借, 贷, 平); the month totals and the cumulative rows are the
// template's (group sums, Accumulate from zero); the
// summary report pads its page columns itself (AppendBlankRow), never by
// adding rows to a table. Header items reach the report as a list, so a ","
// in an account or unit name moves nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/account_summary.h"
#include "ledgers/ledger_book.h"
#include "ledgers/multi_column_ledger.h"
#include "platform/report/report_model.h"
#include "platform/report/template_parser.h"

namespace yj::ledgers {

enum class LedgerTemplate {
  Summary,
  DetailDebit,
  DetailCredit,
  GeneralDebit,
  GeneralCredit,
  MultiColumnDebit,
  MultiColumnCredit,
};

inline constexpr std::size_t MaxReportColumns = 12;

std::string_view LedgerTemplateName(LedgerTemplate which);
std::string LedgerTemplateText(LedgerTemplate which);
// Registers the seven templates with the shell's template list.
void RegisterLedgerTemplates();

// The margin text of a print setting split into its ten items; missing items
// come from `defaults`.
std::vector<std::string> MarginItems(std::string_view text, std::string_view defaults);
// Sets the report's printer from ten margin items (mm margins, 0/1
// orientation, paper name, width and height in cm). Without
// `setOrientation` the template's orientation stays.
void ApplyMarginItems(report::Report& report, const std::vector<std::string>& items, bool setOrientation);

struct SummaryReportInput {
  SummaryBoxes boxes;
  std::string organization;
  std::vector<SummaryRow> rows;
};
// Rows per page column: 29 in portrait, 19 in landscape.
int SummaryRowsPerPage(const report::Report& report);
// A signature padded with blanks to 10 bytes.
std::string PadSignature(std::string_view text);
report::TemplateResult PrepareSummaryReport(report::Report& report, const SummaryReportInput& input,
                                            const std::vector<std::string>& marginItems);

report::TemplateResult PrepareLedgerReport(report::Report& report, const LedgerQuery& query, const LedgerBook& book,
                                           std::string_view organization);

report::TemplateResult PrepareMultiColumnReport(report::Report& report, const MultiColumnQuery& query,
                                                const MultiColumnLedger& ledger, std::string_view organization);

}  // namespace yj::ledgers
