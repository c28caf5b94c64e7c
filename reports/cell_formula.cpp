// Reading and writing the formula text of report cells. See cell_formula.h.
#include "reports/cell_formula.h"

#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"

namespace yj::reports {

namespace {

// Note texts wrap the offending item in Chinese quotation marks.
std::string Quoted(std::string_view item) { return "“" + std::string(item) + "”"; }

// A single space counts as blank, as well as the empty string, matching the one blank the editor
// adds after a trailing separator.
bool IsBlank(std::string_view item) { return item.empty() || item == " "; }

// A row or column number: read as the stored formulas read it (the leading
// number, 0 when there is none), noting a text that is not wholly a number.
double ReadNumber(std::string_view item, int term, int itemNo, std::vector<FormulaNote>& notes) {
  // The value is TextToNumber's reading whether or not the text is a number; the note only records
  // that it was read leniently. A blank item gets a distinct message from a non-numeric one.
  if (!text::IsNumberText(item))
    notes.push_back({term, itemNo,
                     IsBlank(item) ? std::string("缺少行号或列号，按0计")
                                   : "不是数字" + Quoted(item) + "，按" + text::NumberToText(text::TextToNumber(item)) + "计"});
  return text::TextToNumber(item);
}

// The excluded rows are one item split on "/". A blank item is optional and yields no rows and no
// note; each part that is not a number is noted but still kept.
std::vector<double> ReadExcluded(std::string_view item, int term, int itemNo, std::vector<FormulaNote>& notes) {
  std::vector<double> rows;
  if (IsBlank(item)) return rows;
  for (const std::string& part : text::SplitText(item, "/")) {
    if (!text::IsNumberText(part))
      notes.push_back({term, itemNo, "排除行中" + Quoted(part) + "不是数字，按" +
                                         text::NumberToText(text::TextToNumber(part)) + "计"});
    rows.push_back(text::TextToNumber(part));
  }
  return rows;
}

Operator ReadOperator(std::string_view item, int term, int itemNo, std::vector<FormulaNote>& notes) {
  const Operator op = OperatorOf(item);
  if (op == Operator::None) notes.push_back({term, itemNo, "运算符号" + Quoted(item) + "不是 + - × / 之一"});
  return op;
}

}  // namespace

// Needs at least two bytes with '|' second. "5|x", "1" and "" are all Plain.
CellKind CellKindOf(std::string_view cellText) {
  if (cellText.size() < 2 || cellText[1] != '|') return CellKind::Plain;
  switch (cellText[0]) {
    case '1': return CellKind::Fixed;
    case '2': return CellKind::Account;
    case '3': return CellKind::Row;
    case '4': return CellKind::Column;
    default: return CellKind::Plain;
  }
}

// The view points into `cellText`, so it is only valid while the caller's text lives.
std::string_view FormulaBody(std::string_view cellText) {
  return CellKindOf(cellText) == CellKind::Plain ? std::string_view{} : cellText.substr(2);
}

Operator OperatorOf(std::string_view item) {
  if (item == "+") return Operator::Add;
  if (item == "-") return Operator::Subtract;
  // Matched byte for byte against the literal's encoding, so this file's encoding must match the
  // stored formulas.
  if (item == "×") return Operator::Multiply;
  if (item == "/") return Operator::Divide;
  return Operator::None;
}

std::string_view OperatorText(Operator op) {
  switch (op) {
    case Operator::Add: return "+";
    case Operator::Subtract: return "-";
    case Operator::Multiply: return "×";
    case Operator::Divide: return "/";
    default: return "";
  }
}

bool IsExcludedRow(const std::vector<double>& excluded, double row) {
  for (double e : excluded)
    if (text::SameNumber(e, row)) return true;
  return false;
}

// Every term must be six items wide, judged on the first term. When the first term splits into 3
// items, the body gets one whole-body note, `valued` stays false and no terms are returned.
AccountFormula ParseAccountFormula(std::string_view body) {
  AccountFormula f;
  const std::vector<std::string> terms = text::SplitText(body, "#");
  std::size_t width = 1;
  if (!terms.empty()) {
    const std::size_t first = text::SplitText(terms[0], "*").size();
    width = first == 0 ? 1 : first;
  }
  if (width != 6) {
    f.notes.push_back({0, 0, "第1段有" + std::to_string(terms.empty() ? 0 : width) + "项，科目计算每段须有6项，公式无值"});
    return f;
  }
  f.valued = true;
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const int termNo = static_cast<int>(t) + 1;
    std::vector<std::string> items = text::SplitText(terms[t], "*");
    // Only terms after the first may be skipped as blank; the first has already passed the width
    // check. Skipped terms leave no entry, so terms[i] need not be term i + 1.
    bool blank = t > 0;
    for (const auto& item : items) blank = blank && IsBlank(item);
    if (blank) continue;  // an empty row of the editor: nothing to join
    if (items.size() < 6)
      f.notes.push_back({termNo, static_cast<int>(items.size()) + 1,
                         "只有" + std::to_string(items.size()) + "项，缺少的项按空计"});
    else if (items.size() > 6)
      f.notes.push_back({termNo, 7, "多出" + std::to_string(items.size() - 6) + "项，不予计算"});
    // Padding and truncation happen after the notes, so terms[] always holds exactly six items.
    items.resize(6);
    AccountTerm term;
    for (int i = 0; i < 6; ++i) term.items[i] = items[static_cast<std::size_t>(i)];
    term.op = OperatorOf(items[2]);
    // A term with no operator is still pushed; how it is excluded is left to the evaluation.
    if (term.op == Operator::None) f.notes.push_back({termNo, 3, "计算符号" + Quoted(items[2]) + "不是 + - × / 之一，本段不计入"});
    const std::string& period = items[3];
    term.period = period == "本月合计" ? Period::Month
                  : period == "本年累计" ? Period::YearToDate
                  : period == "上年结转" ? Period::Carried
                                         : Period::None;
    if (term.period == Period::None) f.notes.push_back({termNo, 4, "计算时间" + Quoted(period) + "不是本月合计、本年累计或上年结转，按0计"});
    const std::string& side = items[4];
    term.side = side == "借方" ? Side::Debit : side == "贷方" ? Side::Credit : side == "余额" ? Side::Balance : Side::None;
    // When the period is already unknown the term reads as 0 anyway, so a second note on the side
    // would add nothing.
    if (term.side == Side::None && term.period != Period::None)
      f.notes.push_back({termNo, 5, "借贷余" + Quoted(side) + "不是借方、贷方或余额，按0计"});
    // "1" means debit. "2" or a blank means credit without a note; any other text means credit
    // with a note.
    term.debitDirection = items[5] == "1";
    if (!term.debitDirection && items[5] != "2" && !IsBlank(items[5]))
      f.notes.push_back({termNo, 6, "方向" + Quoted(items[5]) + "不是1或2，按贷方方向计"});
    f.terms.push_back(std::move(term));
  }
  return f;
}

RowFormula ParseRowFormula(std::string_view body) {
  RowFormula f;
  std::vector<std::string> items = text::SplitText(body, "*");
  // Missing items are padded as empty and extra items are dropped, each with one note naming the
  // first missing or extra item.
  if (items.size() < 7)
    f.notes.push_back({1, static_cast<int>(items.size()) + 1, "只有" + std::to_string(items.size()) + "项，缺少的项按空计"});
  else if (items.size() > 7)
    f.notes.push_back({1, 8, "多出" + std::to_string(items.size() - 7) + "项，不予计算"});
  items.resize(7);
  f.firstRow = ReadNumber(items[0], 1, 1, f.notes);
  f.lastRow = ReadNumber(items[1], 1, 2, f.notes);
  f.excludedRows = ReadExcluded(items[2], 1, 3, f.notes);
  f.leftColumn = ReadNumber(items[3], 1, 4, f.notes);
  // The operator's raw text is kept alongside the parsed operator, so callers still have it when
  // the parse yields None.
  f.opText = items[4];
  f.op = ReadOperator(items[4], 1, 5, f.notes);
  f.rightColumn = ReadNumber(items[5], 1, 6, f.notes);
  f.resultColumn = ReadNumber(items[6], 1, 7, f.notes);
  return f;
}

ColumnFormula ParseColumnFormula(std::string_view body) {
  ColumnFormula f;
  const std::vector<std::string> terms = text::SplitText(body, "#");
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const int termNo = static_cast<int>(t) + 1;
    std::vector<std::string> items = text::SplitText(terms[t], "*");
    bool blank = true;
    for (const auto& item : items) blank = blank && IsBlank(item);
    // A blank term is kept as a default ColumnTerm, unlike in account formulas, so term i stays
    // term number i + 1.
    if (blank) {  // an empty row of the editor: adds nothing
      f.terms.push_back({});
      continue;
    }
    // Three items are required; the fourth (excluded rows) is optional, so a three-item term gets
    // no note.
    if (items.size() < 3)
      f.notes.push_back({termNo, static_cast<int>(items.size()) + 1, "只有" + std::to_string(items.size()) + "项，缺少的项按空计"});
    else if (items.size() > 4)
      f.notes.push_back({termNo, 5, "多出" + std::to_string(items.size() - 4) + "项，不予计算"});
    items.resize(4);
    ColumnTerm term;
    term.firstRow = ReadNumber(items[0], termNo, 1, f.notes);
    term.op = ReadOperator(items[1], termNo, 2, f.notes);
    term.lastRow = ReadNumber(items[2], termNo, 3, f.notes);
    term.excludedRows = ReadExcluded(items[3], termNo, 4, f.notes);
    f.terms.push_back(std::move(term));
  }
  return f;
}

std::string WriteFormula(int kind, const std::vector<std::vector<std::string>>& terms) {
  // Fixed text is stored alone, without "1|", taken as the first item of the first term; no terms
  // give an empty string.
  if (kind == 1) return terms.empty() || terms[0].empty() ? std::string() : terms[0][0];
  std::vector<std::string> texts;
  for (const auto& items : terms) texts.push_back(text::JoinTextArray(items, "*"));
  // Other kinds are written as their digit and "|" before the joined terms, the form CellKindOf
  // recognises.
  return std::to_string(kind) + "|" + text::JoinTextArray(texts, "#");
}

}  // namespace yj::reports
