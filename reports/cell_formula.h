// The formula text of a designed report cell: a kind digit, "|", a body.
//   1|text   固定文本 (the editor writes the text alone)
//   2|terms  科目计算: terms joined by "#", six items joined by "*"
//   3|term   表内横向计算: one term of seven items joined by "*"
//   4|terms  表内纵向计算: terms joined by "#", four items joined by "*"
// The grammar is written down in docs/report-formulas.md. Nothing is escaped;
// every split goes through text::SplitText (GBK character boundaries).
//
// Reading keeps the stored meaning of every formula: missing items read as
// empty, numbers that are not numbers read as 0, an account body whose first
// term is not six items wide has no value. What had to be read that way
// (except the writer's own trailing blank and an empty optional item) comes
// back as a note naming the term and item, so the evaluation can report it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yj::reports {

enum class CellKind { Plain, Fixed, Account, Row, Column };

// The kind by the first two bytes ("1|" .. "4|"); anything else is Plain.
CellKind CellKindOf(std::string_view cellText);
// The body after the two kind bytes ("" for a plain text).
std::string_view FormulaBody(std::string_view cellText);

// Something read leniently: term and item numbered from 1 (0 = the whole body).
struct FormulaNote {
  int term = 0;
  int item = 0;
  std::string text;  // GBK
};

// The four operators, compared as exact texts: "+", "-", "×" (A1 C1), "/".
enum class Operator { None, Add, Subtract, Multiply, Divide };
Operator OperatorOf(std::string_view item);
std::string_view OperatorText(Operator op);

enum class Period { None, Month, YearToDate, Carried };  // 本月合计, 本年累计, 上年结转
enum class Side { None, Debit, Credit, Balance };       // 借方, 贷方, 余额

struct AccountTerm {
  std::string items[6];  // as stored: 一级科目, 明细科目, 计算符号, 计算时间, 借贷余, direction flag
  const std::string& general() const { return items[0]; }
  const std::string& detail() const { return items[1]; }
  Operator op = Operator::None;
  Period period = Period::None;
  Side side = Side::None;
  bool debitDirection = false;  // item 6 is "1"
};

struct AccountFormula {
  bool valued = false;  // the first term is exactly six items wide
  std::vector<AccountTerm> terms;
  std::vector<FormulaNote> notes;
};

// Rows and columns as the formula numbers them (row 1 is the first row under
// the title row, column 1 the first after the row numbers).
struct RowFormula {
  double firstRow = 0, lastRow = 0;
  std::vector<double> excludedRows;
  double leftColumn = 0, rightColumn = 0, resultColumn = 0;
  Operator op = Operator::None;
  std::string opText;
  std::vector<FormulaNote> notes;
};

struct ColumnTerm {
  double firstRow = 0, lastRow = 0;
  Operator op = Operator::None;
  std::vector<double> excludedRows;
};

struct ColumnFormula {
  std::vector<ColumnTerm> terms;
  std::vector<FormulaNote> notes;
};

AccountFormula ParseAccountFormula(std::string_view body);
RowFormula ParseRowFormula(std::string_view body);
ColumnFormula ParseColumnFormula(std::string_view body);

// True when `row` is within 1e-7 of one of the excluded rows.
bool IsExcludedRow(const std::vector<double>& excluded, double row);

// The editor's writing: items joined by "*", terms by "#"; a term ending with
// "*" and a body ending with "#" get one blank; then kind digit and "|".
std::string WriteFormula(int kind, const std::vector<std::vector<std::string>>& terms);

}  // namespace yj::reports
