// Evaluating designed reports. See report_evaluation.h.
#include "reports/report_evaluation.h"

#include <algorithm>
#include <cmath>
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

double TermValue(const AccountTerm& term, const AccountFigures* f) {
  if (!f || term.period == Period::None || term.side == Side::None) return 0;
  auto sign = [&](double x) { return term.debitDirection ? x : -x; };
  double debit = 0, credit = 0;
  switch (term.period) {
    case Period::Month: debit = f->monthDebit; credit = f->monthCredit; break;
    case Period::Carried: debit = f->carriedDebit; credit = f->carriedCredit; break;
    case Period::YearToDate:
      debit = f->toDateDebit;
      credit = f->toDateCredit;
      if (term.side == Side::Balance)
        return sign(debit - credit) + (f->firstFound ? sign(f->firstDebit - f->firstCredit) : 0.0);
      if (f->firstFound) {
        debit += f->firstDebit;
        credit += f->firstCredit;
      }
      break;
    default: return 0;
  }
  switch (term.side) {
    case Side::Debit: return debit;
    case Side::Credit: return credit;
    default: return sign(debit - credit);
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

ReportEvaluation EvaluateReport(grid::GridModel& grid, const ReportEvaluationInput& input) {
  ReportEvaluation out;
  const int rows = grid.Rows(), columns = grid.Columns();
  auto say = [&](int r, int c, const std::string& message) {
    out.diagnostics.push_back({r, c, CellName(r, c) + "：" + message});
  };
  auto isPicture = [&](int r, int c) { return grid.CellKind(r, c) == grid::ValueKind::Bytes; };
  auto valueAt = [&](int r, int c) {
    if (r < 1 || r >= rows || c < 1 || c >= columns || isPicture(r, c)) return 0.0;
    return text::TextToNumber(grid.RawText(r, c));
  };
  auto writeValue = [&](int r, int c, double v, const FormulaCell& by) {
    if (r < 1 || r >= rows || c < 1 || c >= columns || isPicture(r, c)) return;
    if (!std::isfinite(v)) {
      grid.SetCellText(r, c, "");
      say(by.row, by.column, "计算结果" + (r == by.row && c == by.column ? std::string() : "（" + CellName(r, c) + "）") +
                                 "不是有限的数（除数为0），显示为空");
      return;
    }
    // Sums of cell values lose the noise of binary addition (beyond ten
    // decimals); products and quotients are already rounded to the cent. The
    // text reads back as the value written.
    grid.SetCellText(r, c, text::NumberTextExact(text::RoundTo(v, 10)));
  };

  // 1. The first pass: fixed texts, and the formula lists in reading order.
  std::vector<std::pair<FormulaCell, AccountFormula>> accountCells;
  std::vector<std::pair<FormulaCell, RowFormula>> rowCells;
  std::vector<std::pair<FormulaCell, ColumnFormula>> columnCells;
  FigureBook book;
  const OutsideCheck outside(rows, columns);
  for (int r = 1; r < rows; ++r) {
    for (int c = 1; c < columns; ++c) {
      if (isPicture(r, c)) continue;
      const std::string t(grid.RawText(r, c));
      const std::string_view body = FormulaBody(t);
      std::vector<FormulaNote> notes;
      std::vector<std::string> named;  // accounts and places the grid or chart lacks
      switch (CellKindOf(t)) {
        case CellKind::Plain: continue;
        case CellKind::Fixed: grid.SetCellText(r, c, body); continue;
        case CellKind::Account: {
          accountCells.push_back({{r, c}, ParseAccountFormula(body)});
          const AccountFormula& f = accountCells.back().second;
          book.Want(f);
          notes = f.notes;
          for (std::size_t i = 0; f.valued && i < f.terms.size(); ++i) {
            if (f.terms[i].op == Operator::None) continue;
            if (const std::string unknown = UnknownName(f.terms[i], input); !unknown.empty())
              named.push_back("第" + std::to_string(i + 1) + "段：" + unknown);
          }
          grid.SetCellText(r, c, "");
          break;
        }
        case CellKind::Row: {
          rowCells.push_back({{r, c}, ParseRowFormula(body)});
          const RowFormula& f = rowCells.back().second;
          notes = f.notes;
          if (f.op != Operator::None) {
            outside.Rows(0, f.firstRow, f.lastRow, named);
            outside.Column(0, "运算列", f.leftColumn, named);
            outside.Column(0, "被运算列", f.rightColumn, named);
            outside.Column(0, "结果列", f.resultColumn, named);
          }
          grid.SetCellText(r, c, "");
          break;
        }
        case CellKind::Column: {
          columnCells.push_back({{r, c}, ParseColumnFormula(body)});
          const ColumnFormula& f = columnCells.back().second;
          notes = f.notes;
          for (std::size_t i = 0; i < f.terms.size(); ++i)
            if (f.terms[i].op != Operator::None) outside.Rows(i, f.terms[i].firstRow, f.terms[i].lastRow, named);
          grid.SetCellText(r, c, "");
          break;
        }
      }
      for (const FormulaNote& note : notes) say(r, c, NoteText(note));
      for (const std::string& text : named) say(r, c, text);
    }
  }

  // The account cells, from one gathering of the figures.
  book.Gather(input, out.leftOut);
  for (const auto& [cell, formula] : accountCells) {
    const AccountValue value = AccountFormulaValue(formula, [&](const AccountKey& key) { return book.Find(key); });
    grid.SetCellText(cell.row, cell.column, value.text);
    if (!value.finite) say(cell.row, cell.column, "计算结果不是有限的数（除数为0），显示为空");
  }

  // Order and circles: which step last writes each cell. Steps are the row
  // calculations, then the column calculations, in list order.
  struct Writer {
    int step;
    FormulaCell by;
  };
  std::unordered_map<std::int64_t, Writer> lastWriter;
  const int rowSteps = static_cast<int>(rowCells.size());
  for (int s = 0; s < rowSteps; ++s) {
    const RowFormula& f = rowCells[std::size_t(s)].second;
    if (f.op == Operator::None) continue;
    const int z = Address(f.resultColumn, columns);
    if (z < 0) continue;
    const auto [from, to] = RowRange(f.firstRow, f.lastRow, rows);
    for (int r = from; r <= to; ++r)
      if (!IsExcludedRow(f.excludedRows, r)) lastWriter[CellKey(r, z)] = {s, rowCells[std::size_t(s)].first};
  }
  for (std::size_t i = 0; i < columnCells.size(); ++i)
    lastWriter[CellKey(columnCells[i].first.row, columnCells[i].first.column)] = {rowSteps + static_cast<int>(i),
                                                                                  columnCells[i].first};
  auto checkReads = [&](int step, const FormulaCell& cell, const std::vector<std::pair<int, int>>& reads) {
    int count = 0;
    FormulaCell first{}, firstBy{};
    for (const auto& [r, c] : reads) {
      auto it = lastWriter.find(CellKey(r, c));
      if (it == lastWriter.end() || it->second.step < step) continue;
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
    say(cell.row, cell.column, message + "；按固定次序取值");
  };
  for (int s = 0; s < rowSteps; ++s) {
    const auto& [cell, f] = rowCells[std::size_t(s)];
    if (f.op == Operator::None) continue;
    std::vector<std::pair<int, int>> reads;
    const int p = Address(f.leftColumn, columns), q = Address(f.rightColumn, columns);
    const auto [from, to] = RowRange(f.firstRow, f.lastRow, rows);
    for (int r = from; r <= to; ++r) {
      if (IsExcludedRow(f.excludedRows, r)) continue;
      if (p > 0) reads.push_back({r, p});
      if (q > 0 && q != p) reads.push_back({r, q});
    }
    checkReads(s, cell, reads);
  }
  for (std::size_t i = 0; i < columnCells.size(); ++i) {
    const auto& [cell, f] = columnCells[i];
    std::vector<std::pair<int, int>> reads;
    for (const ColumnTerm& t : f.terms) {
      if (t.op == Operator::None) continue;
      const auto [from, to] = RowRange(t.firstRow, t.lastRow, rows);
      for (int r = from; r <= to; ++r)
        if (!IsExcludedRow(t.excludedRows, r)) reads.push_back({r, cell.column});
    }
    checkReads(rowSteps + static_cast<int>(i), cell, reads);
  }

  // 2. Row calculations.
  for (const auto& [cell, f] : rowCells) {
    if (f.op == Operator::None) continue;  // no value defined: the cells stay as they are
    const int p = Address(f.leftColumn, columns), q = Address(f.rightColumn, columns);
    const int z = Address(f.resultColumn, columns);
    const auto [from, to] = RowRange(f.firstRow, f.lastRow, rows);
    for (int r = from; r <= to; ++r) {
      if (IsExcludedRow(f.excludedRows, r)) continue;
      const double x = p > 0 ? valueAt(r, p) : 0, y = q > 0 ? valueAt(r, q) : 0;
      double v = Apply(f.op, x, y);
      if ((f.op == Operator::Multiply || f.op == Operator::Divide) && std::isfinite(v)) v = text::RoundMoney(v);
      if (z > 0) writeValue(r, z, v, cell);
    }
  }

  // 3. Column calculations: the formula cell's own column.
  for (const auto& [cell, f] : columnCells) {
    double total = 0;
    for (const ColumnTerm& t : f.terms) {
      if (t.op == Operator::None) continue;
      double v = 0;
      const auto [from, to] = RowRange(t.firstRow, t.lastRow, rows);
      for (int r = from; r <= to; ++r) {
        if (IsExcludedRow(t.excludedRows, r)) continue;
        v = Apply(t.op, v, valueAt(r, cell.column));
        if ((t.op == Operator::Multiply || t.op == Operator::Divide) && std::isfinite(v)) v = text::RoundMoney(v);
      }
      total += v;
    }
    writeValue(cell.row, cell.column, total, cell);
  }

  // 4. The display pass.
  for (int r = 1; r < rows; ++r) {
    for (int c = 1; c < columns; ++c) {
      if (isPicture(r, c)) continue;
      const std::string_view t = grid.RawText(r, c);
      if (t == "0") {
        grid.SetCellText(r, c, "");
      } else if (text::IsNumberText(t)) {
        const double v = text::TextToNumber(t);
        if (v - 999 > text::AmountTolerance) grid.SetCellText(r, c, text::FormatThousands(v, 2));
      }
    }
  }
  return out;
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
