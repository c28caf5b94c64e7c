// Evaluating designed reports. See report_evaluation.h.
#include "reports/report_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/grid/grid_model.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::reports {

namespace {

using ledgers::AccountFigures;
using ledgers::AccountKey;

std::string KeyText(const AccountKey& key) { return key.general + '\0' + key.detail; }

// The ledger figures of every account the formulas name, gathered in one call.
class FigureBook {
 public:
  void Want(const AccountFormula& f) {
    if (!f.valued) return;
    for (const AccountTerm& t : f.terms) {
      AccountKey key{t.general(), t.detail()};
      if (m_index.try_emplace(KeyText(key), m_keys.size()).second) m_keys.push_back(std::move(key));
    }
  }
  void Gather(const ReportEvaluationInput& input, accounts::LeftOut& leftOut) {
    if (m_keys.empty()) return;
    ledgers::AccountTotalsRequest request;
    request.books = input.books;
    request.source = input.source;
    request.year = text::TextToNumber(input.yearText);
    request.month = text::TextToNumber(input.monthText);
    request.keys = m_keys;
    ledgers::AccountTotals totals = input.figures ? input.figures(request) : ledgers::GatherAccountTotals(request);
    m_figures = std::move(totals.figures);
    leftOut.Append(totals.leftOut);
  }
  const AccountFigures* Find(const AccountKey& key) const {
    auto it = m_index.find(KeyText(key));
    return it == m_index.end() || it->second >= m_figures.size() ? nullptr : &m_figures[it->second];
  }

 private:
  std::vector<AccountKey> m_keys;
  std::unordered_map<std::string, std::size_t> m_index;
  std::vector<AccountFigures> m_figures;
};

// Summed in whole cents; the value enters the formula's arithmetic as an
// amount.
double TermValue(const AccountTerm& term, const AccountFigures* f) {
  if (!f || term.period == Period::None || term.side == Side::None) return 0;
  auto sign = [&](std::int64_t cents) { return term.debitDirection ? cents : -cents; };
  std::int64_t debit = 0, credit = 0;
  switch (term.period) {
    case Period::Month: debit = f->monthDebitCents; credit = f->monthCreditCents; break;
    case Period::Carried: debit = f->carriedDebitCents; credit = f->carriedCreditCents; break;
    case Period::YearToDate:
      debit = f->toDateDebitCents;
      credit = f->toDateCreditCents;
      if (term.side == Side::Balance)
        return text::CentsAmount(sign(debit - credit) +
                                 (f->firstFound ? sign(f->firstDebitCents - f->firstCreditCents) : 0));
      if (f->firstFound) {
        debit += f->firstDebitCents;
        credit += f->firstCreditCents;
      }
      break;
    default: return 0;
  }
  switch (term.side) {
    case Side::Debit: return text::CentsAmount(debit);
    case Side::Credit: return text::CentsAmount(credit);
    default: return text::CentsAmount(sign(debit - credit));
  }
}

double Apply(Operator op, double left, double right) {
  switch (op) {
    case Operator::Add: return left + right;
    case Operator::Subtract: return left - right;
    case Operator::Multiply: return left * right;
    case Operator::Divide: return left / right;
    default: return left;
  }
}

// A row or column number of a formula as a grid address; -1 outside 1..last.
int Address(double number, int count) {
  if (!std::isfinite(number)) return -1;
  const double rounded = std::round(number);
  if (rounded < 1 || rounded > count - 1) return -1;
  return static_cast<int>(rounded);
}

// The rows first..last (integers), cut to 1..last row of the grid.
std::pair<int, int> RowRange(double first, double last, int rows) {
  if (!std::isfinite(first) || !std::isfinite(last)) return {1, 0};
  const double from = std::max(1.0, std::ceil(first - text::AmountTolerance));
  const double to = std::min(static_cast<double>(rows - 1), std::floor(last + text::AmountTolerance));
  if (to < from) return {1, 0};
  return {static_cast<int>(from), static_cast<int>(to)};
}

struct FormulaCell {
  int row, column;
};

std::string NoteText(const FormulaNote& note) {
  std::string where;
  if (note.term > 0) where += "第" + std::to_string(note.term) + "段";
  if (note.item > 0) where += "第" + std::to_string(note.item) + "项";
  return where.empty() ? note.text : where + "：" + note.text;
}

// What a formula names outside the grid, reported by its term ("第N段") and
// read as 0: a row range that reaches no row of the grid, a column that is
// not one of its columns.
class OutsideCheck {
 public:
  OutsideCheck(int rows, int columns) : m_rows(rows), m_columns(columns) {}
  void Rows(std::size_t term, double first, double last, std::vector<std::string>& out) const {
    if (!std::isfinite(first) || !std::isfinite(last)) return;
    const auto [from, to] = RowRange(first, last, m_rows);
    const bool outside = first - (m_rows - 1) > text::AmountTolerance || last < 1 - text::AmountTolerance;
    if (from <= to || !outside) return;
    out.push_back(Term(term) + "第" + text::NumberToText(first) + "行至第" + text::NumberToText(last) +
                  "行不在表格之内（表格共" + std::to_string(m_rows - 1) + "行），按0计");
  }
  void Column(std::size_t term, const char* what, double column, std::vector<std::string>& out) const {
    if (text::SameNumber(column, 0) || Address(column, m_columns) > 0) return;
    out.push_back(Term(term) + what + text::NumberToText(column) + "不在表格之内（表格共" +
                  std::to_string(m_columns - 1) + "列）");
  }

 private:
  static std::string Term(std::size_t term) { return "第" + std::to_string(term + 1) + "段："; }
  int m_rows, m_columns;
};

// What an account term names that the chart does not hold: its general
// account, or its 明细科目 under that account (a detail account, or a
// column of a multi-column account). Nothing when the chart was not read.
std::string UnknownName(const AccountTerm& term, const ReportEvaluationInput& input) {
  const std::vector<std::string>& chart = input.chartAccounts;
  if (chart.empty()) return {};
  const std::string& general = term.general();
  if (std::find(chart.begin(), chart.end(), general) == chart.end())
    return "科目“" + general + "”不在科目表中（未建立或已改名）";
  return UnknownDetailName(general, term.detail(), input.chartDetails);
}

std::int64_t CellKey(int row, int column) { return (static_cast<std::int64_t>(row) << 32) | static_cast<std::uint32_t>(column); }

}  // namespace

std::string UnknownDetailName(std::string_view general, std::string_view detail,
                              const accounts::ChartDetails& details) {
  if (detail.empty() || !details.ok) return {};
  auto holds = [&](const auto& byAccount) {
    auto it = byAccount.find(general);
    return it != byAccount.end() && std::find(it->second.begin(), it->second.end(), detail) != it->second.end();
  };
  const std::string g(general), d(detail);
  if (details.columns.find(general) != details.columns.end()) {
    if (holds(details.columns)) return {};
    return "多栏科目“" + g + "”没有栏目“" + d + "”（未建立或已改名）";
  }
  if (holds(details.details)) return {};
  return "科目“" + g + "”没有明细科目“" + d + "”（未建立或已改名）";
}

std::string CellName(int row, int column) {
  return "第" + std::to_string(row) + "行第" + std::to_string(column) + "列";
}

AccountValue AccountFormulaValue(const AccountFormula& formula,
                                 const std::function<const AccountFigures*(const AccountKey&)>& figures) {
  if (!formula.valued) return {};
  double result = 0;
  bool amountsOnly = true;  // only "+" and "-": the result is an amount too
  for (const AccountTerm& term : formula.terms) {
    if (term.op == Operator::None) continue;
    // A term value is a sum of amounts of whole cents: rounded to the cent
    // so that the noise of adding many doubles never shows in a statement.
    const double value = text::RoundMoney(TermValue(term, figures({term.general(), term.detail()})));
    result = Apply(term.op, result, value);
    amountsOnly = amountsOnly && (term.op == Operator::Add || term.op == Operator::Subtract);
  }
  if (!std::isfinite(result)) return {"", false};
  if (amountsOnly) result = text::RoundMoney(result);
  // The in-table calculations read the cell back: its text must give the
  // same double (a ratio keeps all its digits).
  return {text::NumberTextExact(result), true};
}

std::string EvaluateAccountFormula(std::string_view body, const ReportEvaluationInput& input) {
  const AccountFormula formula = ParseAccountFormula(body);
  FigureBook book;
  book.Want(formula);
  accounts::LeftOut leftOut;
  book.Gather(input, leftOut);
  return AccountFormulaValue(formula, [&](const AccountKey& key) { return book.Find(key); }).text;
}

namespace {

// One evaluation of a report grid, in the phases of the order stated in the
// header: gather the formulas (and say what they name that is not there),
// evaluate the account cells, check the order of the in-table calculations,
// run the row and then the column calculations, lay out the figures.
class ReportRun {
 public:
  ReportRun(grid::GridModel& grid, const ReportEvaluationInput& input)
      : m_grid(grid), m_input(input), m_rows(grid.Rows()), m_columns(grid.Columns()), m_outside(m_rows, m_columns) {}

  // The first pass: fixed texts, and the formula lists in reading order.
  void GatherFormulas() {
    for (int r = 1; r < m_rows; ++r)
      for (int c = 1; c < m_columns; ++c)
        if (!IsPicture(r, c)) GatherCell(r, c);
  }

  // The account cells, from one gathering of the figures.
  void EvaluateAccountCells() {
    m_book.Gather(m_input, m_out.leftOut);
    m_out.leftOut.Append(m_input.chartLeftOut);
    m_out.leftOut.Append(m_input.chartDetails.leftOut);
    for (const auto& [cell, formula] : m_accountCells) {
      const AccountValue value = AccountFormulaValue(formula, [&](const AccountKey& key) { return m_book.Find(key); });
      m_grid.SetCellText(cell.row, cell.column, value.text);
      if (!value.finite) Say(cell.row, cell.column, "计算结果不是有限的数（除数为0），显示为空");
    }
  }

  // Order and circles: which step last writes each cell, then every read
  // of a cell that the reading step or a later one writes. Steps are the row
  // calculations, then the column calculations, in list order.
  void CheckCalculationOrder() {
    NoteLastWriters();
    const int rowSteps = static_cast<int>(m_rowCells.size());
    for (int s = 0; s < rowSteps; ++s) {
      const auto& [cell, f] = m_rowCells[std::size_t(s)];
      if (f.op == Operator::None) continue;
      std::vector<std::pair<int, int>> reads;
      const int p = Address(f.leftColumn, m_columns), q = Address(f.rightColumn, m_columns);
      const auto [from, to] = RowRange(f.firstRow, f.lastRow, m_rows);
      for (int r = from; r <= to; ++r) {
        if (IsExcludedRow(f.excludedRows, r)) continue;
        if (p > 0) reads.push_back({r, p});
        if (q > 0 && q != p) reads.push_back({r, q});
      }
      CheckReads(s, cell, reads);
    }
    for (std::size_t i = 0; i < m_columnCells.size(); ++i) {
      const auto& [cell, f] = m_columnCells[i];
      std::vector<std::pair<int, int>> reads;
      for (const ColumnTerm& t : f.terms) {
        if (t.op == Operator::None) continue;
        const auto [from, to] = RowRange(t.firstRow, t.lastRow, m_rows);
        for (int r = from; r <= to; ++r)
          if (!IsExcludedRow(t.excludedRows, r)) reads.push_back({r, cell.column});
      }
      CheckReads(rowSteps + static_cast<int>(i), cell, reads);
    }
  }

  // The row calculations, in list order.
  void EvaluateRowCells() {
    for (const auto& [cell, f] : m_rowCells) {
      if (f.op == Operator::None) continue;  // no value defined: the cells stay as they are
      const int p = Address(f.leftColumn, m_columns), q = Address(f.rightColumn, m_columns);
      const int z = Address(f.resultColumn, m_columns);
      const auto [from, to] = RowRange(f.firstRow, f.lastRow, m_rows);
      for (int r = from; r <= to; ++r) {
        if (IsExcludedRow(f.excludedRows, r)) continue;
        const double x = p > 0 ? ValueAt(r, p) : 0, y = q > 0 ? ValueAt(r, q) : 0;
        double v = Apply(f.op, x, y);
        if ((f.op == Operator::Multiply || f.op == Operator::Divide) && std::isfinite(v)) v = text::RoundMoney(v);
        if (z > 0) WriteValue(r, z, v, cell);
      }
    }
  }

  // The column calculations: each sums into the formula cell's own column.
  void EvaluateColumnCells() {
    for (const auto& [cell, f] : m_columnCells) {
      double total = 0;
      for (const ColumnTerm& t : f.terms) {
        if (t.op == Operator::None) continue;
        double v = 0;
        const auto [from, to] = RowRange(t.firstRow, t.lastRow, m_rows);
        for (int r = from; r <= to; ++r) {
          if (IsExcludedRow(t.excludedRows, r)) continue;
          v = Apply(t.op, v, ValueAt(r, cell.column));
          if ((t.op == Operator::Multiply || t.op == Operator::Divide) && std::isfinite(v)) v = text::RoundMoney(v);
        }
        total += v;
      }
      WriteValue(cell.row, cell.column, total, cell);
    }
  }

  // The display pass: "0" shows empty, a number above 999 with thousands
  // separators and 2 decimals. Every figure is written as one, so the sheet
  // draws and prints it whole or as marks, never its last digits cut off,
  // whatever its column declares.
  void LayOutFigures() {
    for (int r = 1; r < m_rows; ++r) {
      for (int c = 1; c < m_columns; ++c) {
        if (IsPicture(r, c)) continue;
        const std::string t(m_grid.RawText(r, c));
        if (t == "0") {
          m_grid.SetCellText(r, c, "");
        } else if (text::IsNumberText(t)) {
          const double v = text::TextToNumber(t);
          m_grid.SetCellFigure(r, c, v - 999 > text::AmountTolerance ? text::MoneyTextThousands(v) : t);
        }
      }
    }
  }

  ReportEvaluation TakeResult() { return std::move(m_out); }

 private:
  struct Writer {
    int step;
    FormulaCell by;
  };

  void Say(int r, int c, const std::string& message) {
    m_out.diagnostics.push_back({r, c, CellName(r, c) + "：" + message});
  }
  bool IsPicture(int r, int c) const { return m_grid.CellKind(r, c) == grid::ValueKind::Bytes; }
  bool Inside(int r, int c) const { return r >= 1 && r < m_rows && c >= 1 && c < m_columns; }
  double ValueAt(int r, int c) const {
    if (!Inside(r, c) || IsPicture(r, c)) return 0.0;
    return text::TextToNumber(m_grid.RawText(r, c));
  }
  void WriteValue(int r, int c, double v, const FormulaCell& by) {
    if (!Inside(r, c) || IsPicture(r, c)) return;
    if (!std::isfinite(v)) {
      m_grid.SetCellText(r, c, "");
      Say(by.row, by.column, "计算结果" + (r == by.row && c == by.column ? std::string() : "（" + CellName(r, c) + "）") +
                                 "不是有限的数（除数为0），显示为空");
      return;
    }
    // Sums of cell values lose the noise of binary addition (beyond ten
    // decimals); products and quotients are already rounded to the cent. The
    // text reads back as the value written.
    m_grid.SetCellText(r, c, text::NumberTextExact(text::RoundTo(v, 10)));
  }

  // One cell of the first pass: a fixed text shows its body, a formula joins
  // its list and shows empty; its notes and what it names that the grid or
  // the chart lacks are said.
  void GatherCell(int r, int c) {
    const std::string t(m_grid.RawText(r, c));
    const std::string_view body = FormulaBody(t);
    std::vector<FormulaNote> notes;
    std::vector<std::string> named;  // accounts and places the grid or chart lacks
    switch (CellKindOf(t)) {
      case CellKind::Plain: return;
      case CellKind::Fixed: m_grid.SetCellText(r, c, body); return;
      case CellKind::Account: {
        m_accountCells.push_back({{r, c}, ParseAccountFormula(body)});
        const AccountFormula& f = m_accountCells.back().second;
        m_book.Want(f);
        notes = f.notes;
        for (std::size_t i = 0; f.valued && i < f.terms.size(); ++i) {
          if (f.terms[i].op == Operator::None) continue;
          if (const std::string unknown = UnknownName(f.terms[i], m_input); !unknown.empty())
            named.push_back("第" + std::to_string(i + 1) + "段：" + unknown);
        }
        break;
      }
      case CellKind::Row: {
        m_rowCells.push_back({{r, c}, ParseRowFormula(body)});
        const RowFormula& f = m_rowCells.back().second;
        notes = f.notes;
        if (f.op != Operator::None) {
          m_outside.Rows(0, f.firstRow, f.lastRow, named);
          m_outside.Column(0, "运算列", f.leftColumn, named);
          m_outside.Column(0, "被运算列", f.rightColumn, named);
          m_outside.Column(0, "结果列", f.resultColumn, named);
        }
        break;
      }
      case CellKind::Column: {
        m_columnCells.push_back({{r, c}, ParseColumnFormula(body)});
        const ColumnFormula& f = m_columnCells.back().second;
        notes = f.notes;
        for (std::size_t i = 0; i < f.terms.size(); ++i)
          if (f.terms[i].op != Operator::None) m_outside.Rows(i, f.terms[i].firstRow, f.terms[i].lastRow, named);
        break;
      }
    }
    m_grid.SetCellText(r, c, "");
    for (const FormulaNote& note : notes) Say(r, c, NoteText(note));
    for (const std::string& text : named) Say(r, c, text);
  }

  // Which step writes each cell last.
  void NoteLastWriters() {
    const int rowSteps = static_cast<int>(m_rowCells.size());
    for (int s = 0; s < rowSteps; ++s) {
      const RowFormula& f = m_rowCells[std::size_t(s)].second;
      if (f.op == Operator::None) continue;
      const int z = Address(f.resultColumn, m_columns);
      if (z < 0) continue;
      const auto [from, to] = RowRange(f.firstRow, f.lastRow, m_rows);
      for (int r = from; r <= to; ++r)
        if (!IsExcludedRow(f.excludedRows, r)) m_lastWriter[CellKey(r, z)] = {s, m_rowCells[std::size_t(s)].first};
    }
    for (std::size_t i = 0; i < m_columnCells.size(); ++i)
      m_lastWriter[CellKey(m_columnCells[i].first.row, m_columnCells[i].first.column)] = {
          rowSteps + static_cast<int>(i), m_columnCells[i].first};
  }

  // Says, at the formula cell, the first of `reads` that step `step` or a
  // later one writes, and how many such reads there are.
  void CheckReads(int step, const FormulaCell& cell, const std::vector<std::pair<int, int>>& reads) {
    int count = 0;
    FormulaCell first{}, firstBy{};
    for (const auto& [r, c] : reads) {
      auto it = m_lastWriter.find(CellKey(r, c));
      if (it == m_lastWriter.end() || it->second.step < step) continue;
      if (count++ == 0) {
        first = {r, c};
        firstBy = it->second.by;
      }
    }
    if (count == 0) return;
    std::string message = "读取" + CellName(first.row, first.column) + "，而该格由" +
                          (firstBy.row == cell.row && firstBy.column == cell.column ? std::string("本格公式")
                                                                                     : CellName(firstBy.row, firstBy.column) + "的公式") +
                          "在此后写入（循环引用或次序颠倒）";
    if (count > 1) message += "，共" + std::to_string(count) + "格如此";
    Say(cell.row, cell.column, message + "；按固定次序取值");
  }

  grid::GridModel& m_grid;
  const ReportEvaluationInput& m_input;
  const int m_rows, m_columns;
  const OutsideCheck m_outside;
  ReportEvaluation m_out;
  FigureBook m_book;
  std::vector<std::pair<FormulaCell, AccountFormula>> m_accountCells;
  std::vector<std::pair<FormulaCell, RowFormula>> m_rowCells;
  std::vector<std::pair<FormulaCell, ColumnFormula>> m_columnCells;
  std::unordered_map<std::int64_t, Writer> m_lastWriter;
};

}  // namespace

ReportEvaluation EvaluateReport(grid::GridModel& grid, const ReportEvaluationInput& input) {
  ReportRun run(grid, input);
  run.GatherFormulas();
  run.EvaluateAccountCells();
  run.CheckCalculationOrder();
  run.EvaluateRowCells();
  run.EvaluateColumnCells();
  run.LayOutFigures();
  return run.TakeResult();
}

std::string DiagnosticsText(const ReportEvaluation& evaluation, std::size_t limit) {
  std::vector<std::string> lines;
  for (const std::string& table : evaluation.leftOut.unreadTables)
    lines.push_back("不能读取数据表" + table + "，其数字未计入");
  for (const accounts::DamagedRecords& damaged : evaluation.leftOut.damaged)
    lines.push_back(accounts::DamagedRecordsText(damaged));
  for (const ReportDiagnostic& d : evaluation.diagnostics) lines.push_back(d.text);
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < limit; ++i) text += (i ? "\n" : "") + lines[i];
  if (lines.size() > limit) text += "\n……另有" + std::to_string(lines.size() - limit) + "条";
  return text;
}

}  // namespace yj::reports
