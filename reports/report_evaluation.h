// Turning a designed report grid into a filled statement, on a GridModel so
// that no window is needed.
//
// Order (fixed; each formula runs once, so nothing loops):
//   1. every 科目计算 cell, in reading order (rows from 1, columns from 1),
//      from one gathering of the ledger figures (one scan per table);
//   2. every 表内横向计算, in reading order; later ones see earlier results;
//   3. every 表内纵向计算, in reading order; they see all row results;
//   4. the display pass: "0" becomes empty, a text that is wholly a number
//      above 999 gets 2 decimals and thousands separators.
// A formula that reads a cell which a formula at its own place or later in
// this order writes (its own result, a later formula's, every circle) is
// reported naming both cells; the values stay those of the fixed order.
//
// Row 0 (the title row) and column 0 (the row numbers) take no part. Rows and
// columns outside 1..last read as 0 and receive nothing; a range that goes
// past the last row stops there. A range wholly outside the rows, and a
// column outside the columns, is reported, as is an account the chart does
// not hold, a detail account its general account does not hold and a
// column a multi-column account does not have (all read as 0). Row- and column-calculation cells show the
// empty text until their result lands. A result that is not a finite number
// shows the empty text and is reported. Picture cells are left alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/chart_data.h"
#include "ledgers/account_totals.h"
#include "reports/cell_formula.h"
#include "shell/books/unit_books.h"

namespace yj::grid {
class GridModel;
}

namespace yj::reports {

struct ReportDiagnostic {
  int row = 0;     // the formula cell (0, 0 for a table-wide problem)
  int column = 0;
  std::string text;  // GBK, the cell named first: "第3行第2列：…"
};

// The ledger figures for a list of accounts (GatherAccountTotals in the
// program; a test may count or replace the calls).
using FiguresSource = std::function<ledgers::AccountTotals(const ledgers::AccountTotalsRequest&)>;

struct ReportEvaluationInput {
  shell::UnitBooks books;  // the unit folder and the database password entry
  ledgers::TotalsSource source = ledgers::TotalsSource::Summary;
  std::string yearText;   // the 年 and 月 boxes, read once as numbers
  std::string monthText;
  FiguresSource figures;  // empty: ledgers::GatherAccountTotals
  // The general accounts of the chart; a term naming another account (one
  // never created, or renamed since the formula was written) is reported.
  // Empty: not checked.
  std::vector<std::string> chartAccounts;
  // The detail accounts (slkm.edb) and the columns of the multi-column
  // accounts (dlkm.edb) of the chart (accounts::LoadChartDetails). A term
  // naming a 明细科目 that its general account does not hold (never created,
  // or renamed since the formula was written) is reported: as a column for
  // an account with columns, as a detail account otherwise. Checked for the
  // general accounts of `chartAccounts`, when it was read (`ok`).
  accounts::ChartDetails chartDetails;
  // The damaged records of zzkm.edb passed over while `chartAccounts` was
  // read; said with the figures' (those of `chartDetails` too).
  accounts::LeftOut chartLeftOut;
};

struct ReportEvaluation {
  std::vector<ReportDiagnostic> diagnostics;
  accounts::LeftOut leftOut;  // tables that exist but could not be read, damaged records passed over
};

// The value of one 科目计算 body from gathered figures (parallel to `keys`
// as ParseAccountFormula's terms name them); the empty text when the body has
// no value. Non-finite results give "" and `finite` false.
struct AccountValue {
  std::string text;
  bool finite = true;
};
AccountValue AccountFormulaValue(const AccountFormula& formula,
                                 const std::function<const ledgers::AccountFigures*(const ledgers::AccountKey&)>& figures);

// One body evaluated alone against the unit's tables (one gathering).
std::string EvaluateAccountFormula(std::string_view body, const ReportEvaluationInput& input);

// Evaluates the grid in place.
ReportEvaluation EvaluateReport(grid::GridModel& grid, const ReportEvaluationInput& input);

// "第3行第2列"
std::string CellName(int row, int column);

// What the chart lacks of a term's 明细科目 `detail` under the general
// account `general`: a column of a multi-column account, else a detail
// account ("多栏科目“…”没有栏目“…”…", "科目“…”没有明细科目“…”…"); "" when the
// chart holds it, when `detail` is empty or when the details were not read.
// The report's diagnostics and the formula editor's save say it alike.
std::string UnknownDetailName(std::string_view general, std::string_view detail,
                              const accounts::ChartDetails& details);
// The message box text: the first `limit` lines, then "……另有N条".
std::string DiagnosticsText(const ReportEvaluation& evaluation, std::size_t limit = 20);

}  // namespace yj::reports
