// Report evaluation as golden files: a designed grid (and the ledger figures
// its account cells receive) in, the filled sheet and its reports out.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/grid/grid_model.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/text/number_rules.h"
#include "reports/report_evaluation.h"
#include "testing/golden.h"
#include "platform/text/delimited_text.h"

namespace yj::reports {
namespace {

using yj::testing::ExpectGolden;
using yj::testing::Lines;
using yj::testing::ReadData;

// Holds one scenario file's inputs: the ledger figures keyed by account, the grid's cells, and the
// chart with its details.
struct Scenario {
  std::vector<std::pair<ledgers::AccountKey, ledgers::AccountFigures>> figures;
  std::vector<std::vector<std::string>> rows;  // rows from 1, cells from column 1
  std::vector<std::string> chart;              // the chart's general accounts (none: not checked)
  accounts::ChartDetails details;              // its detail accounts and columns (no section: not read)
};

// Sections: "[figures]" lines "总账科目<TAB>明细科目<TAB>nine numbers" (month
// debit, credit; to-date debit, credit; carried debit, credit; first found,
// debit, credit), "[chart]" with one general account a line, then "[grid]"
// with one line per row, cells by TAB; "[details]" and "[columns]" lines
// "总账科目<TAB>明细科目" give the chart's detail accounts and columns.
Scenario ReadScenario(const std::string& name) {
  // Lines starting with "#" are skipped. A line starting with "[" only switches the section, so
  // text after it on that line is ignored.
  Scenario s;
  std::string section;
  for (const std::string& utf8 : Lines(ReadData(name))) {
    if (utf8.rfind("#", 0) == 0) continue;
    if (utf8.rfind("[", 0) == 0) {
      section = utf8;
      continue;
    }
    // The data files are UTF-8 while cells are split and evaluated in GBK. Evaluate converts its
    // output back with GbkToUtf8.
    const std::string line = text::Utf8ToGbkReporting(utf8).text;
    std::vector<std::string> cells;
    std::size_t from = 0;
    // A field is cut at each tab, so "a\t\tb" gives {"a","","b"}, a trailing tab adds an empty
    // last cell, and a line without a tab is one cell.
    for (;;) {
      const std::size_t tab = line.find('\t', from);
      cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (section == "[figures]") {
      // A figures line with fewer than three cells is skipped, and the nine amounts are read by
      // whitespace from the third cell only.
      if (cells.size() < 3) continue;
      std::istringstream n(cells[2]);
      // Amounts, taken as the posting reader takes them: in whole cents.
      double amounts[9] = {};
      for (double& amount : amounts) n >> amount;
      // An amount MoneyCents cannot turn into cents counts as 0, as do numbers missing from the
      // end of the line.
      auto cents = [&](int k) { return text::MoneyCents(amounts[k]).value_or(0); };
      ledgers::AccountFigures f;
      f.monthDebitCents = cents(0);
      f.monthCreditCents = cents(1);
      f.toDateDebitCents = cents(2);
      f.toDateCreditCents = cents(3);
      f.carriedDebitCents = cents(4);
      f.carriedCreditCents = cents(5);
      // The seventh number is a flag, not an amount: any non-zero value marks the figures as first
      // found.
      f.firstFound = amounts[6] != 0;
      f.firstDebitCents = cents(7);
      f.firstCreditCents = cents(8);
      s.figures.push_back({{cells[0], cells[1]}, f});
    } else if (section == "[chart]") {
      s.chart.push_back(line);
    } else if (section == "[details]" || section == "[columns]") {
      // Any line under [details] or [columns] marks the details as read, even a line too short to
      // add an entry.
      s.details.ok = true;
      if (cells.size() < 2) continue;
      (section == "[details]" ? s.details.details : s.details.columns)[cells[0]].push_back(cells[1]);
    } else if (section == "[grid]") {
      s.rows.push_back(cells);
    }
  }
  return s;
}

// The grid is one row and one column larger than the data, so cells start at row 1 and column 1.
// With rows of 3, 5 and 4 cells that gives 4 rows by 6 columns; with no grid section it gives 1 by
// 2.
std::string Evaluate(const std::string& name, int* gatherings = nullptr) {
  const Scenario s = ReadScenario(name);
  grid::GridModel grid;
  std::size_t width = 1;
  for (const auto& row : s.rows) width = std::max(width, row.size());
  grid.SetRows(static_cast<int>(s.rows.size()) + 1);
  grid.SetColumns(static_cast<int>(width) + 1);
  for (std::size_t r = 0; r < s.rows.size(); ++r)
    for (std::size_t c = 0; c < s.rows[r].size(); ++c)
      grid.SetCellText(static_cast<int>(r) + 1, static_cast<int>(c) + 1, s.rows[r][c]);
  ReportEvaluationInput input;
  input.yearText = "2024";
  input.monthText = "3";
  input.chartAccounts = s.chart;
  input.chartDetails = s.details;
  // Each requested key gets the last figures line with that key, or all zeros when none matches.
  // Every call counts as one gathering.
  input.figures = [&](const ledgers::AccountTotalsRequest& request) {
    if (gatherings) ++*gatherings;
    ledgers::AccountTotals totals;
    for (const auto& key : request.keys) {
      ledgers::AccountFigures f;
      for (const auto& [k, figures] : s.figures)
        if (k == key) f = figures;
      totals.figures.push_back(f);
    }
    return totals;
  };
  // The filled grid is written tab-joined from row 1 and column 1 under [表], then one diagnostic a
  // line under [报告].
  const ReportEvaluation evaluation = EvaluateReport(grid, input);
  std::string out = "[表]\n";
  for (int r = 1; r < grid.Rows(); ++r) {
    std::string line;
    for (int c = 1; c < grid.Columns(); ++c) line += (c > 1 ? "\t" : "") + std::string(grid.RawText(r, c));
    out += line + "\n";
  }
  out += "[报告]\n";
  for (const auto& d : evaluation.diagnostics) out += d.text + "\n";
  return text::GbkToUtf8(out);
}

TEST(ReportEvaluationGolden, RowAndColumnCalculationsAndTheDisplayPass) {
  ExpectGolden("eval_calculations.out.txt", Evaluate("eval_calculations.txt"));
}

TEST(ReportEvaluationGolden, AccountCellsJoinTheirTermsLeftToRightFromOneGathering) {
  int gatherings = 0;
  ExpectGolden("eval_accounts.out.txt", Evaluate("eval_accounts.txt", &gatherings));
  // All the account cells in the scenario must be served by a single call to figures.
  EXPECT_EQ(gatherings, 1);
}

TEST(ReportEvaluationGolden, CirclesAndOrderAreNamedCellByCellAndValuesKeepTheFixedOrder) {
  ExpectGolden("eval_order.out.txt", Evaluate("eval_order.txt"));
}

TEST(ReportEvaluationGolden, WrongFormulasAreNamedAndLoseNothing) {
  ExpectGolden("eval_wrong.out.txt", Evaluate("eval_wrong.txt"));
}

TEST(ReportEvaluationGolden, AccountsOutsideTheChartAndPlacesOutsideTheGridAreNamed) {
  ExpectGolden("eval_outside.out.txt", Evaluate("eval_outside.txt"));
}

TEST(ReportEvaluationGolden, DetailAccountsAndColumnsOutsideTheChartAreNamed) {
  ExpectGolden("eval_details.out.txt", Evaluate("eval_details.txt"));
}

// The 25 diagnostics and one unread table make 26 entries. Counting 6 leaves 20 listed, and the
// split at newlines gives 21 pieces.
TEST(ReportEvaluation, DiagnosticsListTwentyThenCountTheRest) {
  ReportEvaluation e;
  e.leftOut.unreadTables.push_back("D:\\hsk\\1001\\pz.edb");
  for (int i = 1; i <= 25; ++i) e.diagnostics.push_back({i, 1, "第" + std::to_string(i) + "行"});
  const std::string text = DiagnosticsText(e);
  EXPECT_EQ(text::SplitText(text, "\n").size(), 21u);
  EXPECT_NE(text.find("pz.edb"), std::string::npos);
  EXPECT_NE(text.find("另有6条"), std::string::npos);
}

}  // namespace
}  // namespace yj::reports
