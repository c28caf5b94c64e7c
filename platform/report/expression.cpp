// Evaluation of [#...#] expressions: a small recursive-descent reader over
// names, numbers, calls and the four operations.
#include "platform/report/expression.h"

#include <cctype>

#include "platform/report/value_format.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::report {

namespace {

// These characters become one-character tokens and end a word. Blanks are not among them, so a
// name may hold blanks.
bool IsOperatorChar(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')'; }

// Splits "value:format" at the first ':' outside parentheses.
std::pair<std::string_view, std::string_view> SplitFormat(std::string_view e) {
  // A GBK lead byte skips its trail byte, so a trail byte never counts as ':' or a parenthesis.
  // Example: "Sum(x):0.00" splits into "Sum(x)" and "0.00", while "(a:b)" is not split.
  int depth = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const auto b = static_cast<unsigned char>(e[i]);
    if (text::IsLeadByte(b)) {
      ++i;
      continue;
    }
    if (e[i] == '(') ++depth;
    if (e[i] == ')') --depth;
    if (e[i] == ':' && depth <= 0) return {e.substr(0, i), e.substr(i + 1)};
  }
  return {e, {}};
}

// End is the default kind, so a default Token marks the end of the input. `op` is set only for Op
// tokens.
struct Token {
  enum Kind { Name, Number, Op, End } kind = End;
  std::string text;
  char op = 0;
};

class Reader {
 public:
  // The constructor reads the first token, so every parse step sees m_tok as the current token not
  // yet consumed.
  Reader(std::string_view e, const NameResolver& resolve) : m_e(e), m_resolve(resolve) { Next(); }

  // Sums are left-associative: 1 - 2 - 3 reads as (1 - 2) - 3 = -4. Term and Factor give * and /
  // higher precedence.
  double Expression() {
    double v = Term();
    while (m_tok.kind == Token::Op && (m_tok.op == '+' || m_tok.op == '-')) {
      const char op = m_tok.op;
      Next();
      const double r = Term();
      v = op == '+' ? v + r : v - r;
    }
    return v;
  }

 private:
  double Term() {
    double v = Factor();
    while (m_tok.kind == Token::Op && (m_tok.op == '*' || m_tok.op == '/')) {
      const char op = m_tok.op;
      Next();
      const double r = Factor();
      // Division by zero yields 0, not infinity: 5/0 evaluates to 0.
      v = op == '*' ? v * r : (r == 0 ? 0 : v / r);
    }
    return v;
  }

  // Unary minus recurses, so --3 gives 3. A missing ')' is tolerated: "(1+2" gives 3.
  double Factor() {
    if (m_tok.kind == Token::Op && m_tok.op == '-') {
      Next();
      return -Factor();
    }
    if (m_tok.kind == Token::Op && m_tok.op == '(') {
      Next();
      const double v = Expression();
      if (m_tok.kind == Token::Op && m_tok.op == ')') Next();
      return v;
    }
    if (m_tok.kind == Token::Number) {
      const double v = text::TextToNumber(m_tok.text);
      Next();
      return v;
    }
    if (m_tok.kind == Token::Name) {
      std::string name = m_tok.text;
      Next();
      NameKind kind = NameKind::Any;
      // Only the first token inside the parentheses is taken as the argument. An unrecognised
      // function name keeps kind Any but still looks up the argument, not the function's name.
      if (m_tok.kind == Token::Op && m_tok.op == '(') {
        // A call: SystemVar(x), Field(x), Parameter(x).
        Next();
        std::string arg;
        if (m_tok.kind == Token::Name || m_tok.kind == Token::Number) {
          arg = m_tok.text;
          Next();
        }
        if (m_tok.kind == Token::Op && m_tok.op == ')') Next();
        if (text::EqualsIgnoreAsciiCase(name, "SystemVar")) kind = NameKind::SystemVar;
        else if (text::EqualsIgnoreAsciiCase(name, "Field")) kind = NameKind::Field;
        else if (text::EqualsIgnoreAsciiCase(name, "Parameter")) kind = NameKind::Parameter;
        name = arg;
      }
      // An unresolved name counts as 0. A DateTime value gives DateOfText's number when its text
      // parses as a date, and its text's number otherwise.
      auto v = m_resolve ? m_resolve(kind, name) : std::nullopt;
      if (!v) return 0;
      if (v->type == FieldType::DateTime) {
        if (auto d = DateOfText(v->text)) return *d;
      }
      return NumberOfText(v->text);
    }
    // Stray operator or end: nothing to read.
    if (m_tok.kind != Token::End) Next();
    return 0;
  }

  // A word runs to the next operator character, blanks included, and is then trimmed, so "小 计 + 1"
  // yields the name "小 计". A word is a Number only when it starts with a digit or '.' and the
  // whole word passes IsNumberText; otherwise it is a Name.
  void Next() {
    while (m_pos < m_e.size() && (m_e[m_pos] == ' ' || m_e[m_pos] == '\t')) ++m_pos;
    if (m_pos >= m_e.size()) {
      m_tok = Token{};
      return;
    }
    const char c = m_e[m_pos];
    if (IsOperatorChar(c)) {
      m_tok = Token{Token::Op, std::string(1, c), c};
      ++m_pos;
      return;
    }
    const std::size_t start = m_pos;
    while (m_pos < m_e.size()) {
      const auto b = static_cast<unsigned char>(m_e[m_pos]);
      if (text::IsLeadByte(b)) {
        m_pos += 2;
        continue;
      }
      if (IsOperatorChar(m_e[m_pos])) break;
      ++m_pos;
    }
    // A lead byte in the last position steps m_pos past the end; this clamps it back before the
    // substring.
    m_pos = std::min(m_pos, m_e.size());
    std::string word = text::Trim(m_e.substr(start, m_pos - start));
    const bool number = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.') &&
                        text::IsNumberText(word);
    m_tok = Token{number ? Token::Number : Token::Name, word, 0};
  }

  std::string_view m_e;
  const NameResolver& m_resolve;
  std::size_t m_pos = 0;
  Token m_tok;
};

// A single name (or call) without arithmetic: its kind and name.
std::optional<std::pair<NameKind, std::string>> SingleName(std::string_view value) {
  // Any + - * / outside GBK characters makes the expression arithmetic. A plain name gets kind
  // Any. A call to SystemVar, Field or Parameter gets that kind, with the trimmed text between the
  // first '(' and the last ')'. A number or an unknown call returns nullopt.
  const std::string v = text::Trim(value);
  if (v.empty()) return std::nullopt;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto b = static_cast<unsigned char>(v[i]);
    if (text::IsLeadByte(b)) {
      ++i;
      continue;
    }
    const char c = v[i];
    if (c == '+' || c == '-' || c == '*' || c == '/') return std::nullopt;
  }
  if (std::isdigit(static_cast<unsigned char>(v[0])) && text::IsNumberText(v)) return std::nullopt;
  const auto open = v.find('(');
  if (open == std::string::npos) return std::make_pair(NameKind::Any, v);
  const std::string fn = text::Trim(std::string_view(v).substr(0, open));
  const auto close = v.rfind(')');
  const std::string arg =
      text::Trim(std::string_view(v).substr(open + 1, (close == std::string::npos ? v.size() : close) - open - 1));
  if (text::EqualsIgnoreAsciiCase(fn, "SystemVar")) return std::make_pair(NameKind::SystemVar, arg);
  if (text::EqualsIgnoreAsciiCase(fn, "Field")) return std::make_pair(NameKind::Field, arg);
  if (text::EqualsIgnoreAsciiCase(fn, "Parameter")) return std::make_pair(NameKind::Parameter, arg);
  return std::nullopt;
}

// A format counts as numeric when it is "$$" or holds a 0 or # placeholder.
bool LooksNumericFormat(std::string_view format) {
  return format == "$$" || format.find('0') != std::string_view::npos || format.find('#') != std::string_view::npos;
}

}  // namespace

// Tokens left after the top-level expression are ignored: "1)+2" reads as 1.
double EvaluateNumber(std::string_view expression, const NameResolver& resolve) {
  Reader reader(expression, resolve);
  return reader.Expression();
}

// An unresolved single name gives an empty string, not 0.
std::string EvaluateExpression(std::string_view expression, const NameResolver& resolve) {
  auto [value, format] = SplitFormat(expression);
  if (auto single = SingleName(value)) {
    auto v = resolve ? resolve(single->first, single->second) : std::nullopt;
    if (!v) return {};
    if (format.empty()) return FormatValue(v->text, v->type, v->format);
    // Under an explicit format, a String or Boolean value is formatted by its look. Numeric text
    // under a numeric format is formatted as a number, and date text under a non-numeric format as
    // a date. Anything else is returned unchanged.
    if (v->type == FieldType::String || v->type == FieldType::Boolean) {
      // A text value under an explicit format: a number or a date by its look.
      if (v->text.empty()) return {};
      if (LooksNumericFormat(format) && text::IsNumberText(text::Trim(v->text))) {
        return FormatNumber(NumberOfText(v->text), format);
      }
      if (auto d = DateOfText(v->text); d && !LooksNumericFormat(format)) {
        return FormatValue(v->text, FieldType::DateTime, format);
      }
      return v->text;
    }
    return FormatValue(v->text, v->type, format);
  }
  // Arithmetic and unknown calls go through the reader. Without a format, the number prints
  // plainly via NumberToText.
  const double number = EvaluateNumber(value, resolve);
  return format.empty() ? text::NumberToText(number) : FormatNumber(number, format);
}

// GBK characters are copied whole, so a trail byte never opens an expression. An opening "[#" with
// no closing "#]" is copied unchanged together with the rest of the text.
std::string EvaluateText(std::string_view t, const NameResolver& resolve) {
  std::string out;
  std::size_t i = 0;
  while (i < t.size()) {
    const auto b = static_cast<unsigned char>(t[i]);
    // A lead byte in the last position falls through and is copied as a single byte.
    if (text::IsLeadByte(b) && i + 1 < t.size()) {
      out.append(t.substr(i, 2));
      i += 2;
      continue;
    }
    if (t[i] == '[' && i + 1 < t.size() && t[i + 1] == '#') {
      // Find the closing "#]" by characters.
      std::size_t j = i + 2;
      std::size_t close = std::string_view::npos;
      while (j < t.size()) {
        const auto c = static_cast<unsigned char>(t[j]);
        if (text::IsLeadByte(c)) {
          j += 2;
          continue;
        }
        if (t[j] == '#' && j + 1 < t.size() && t[j + 1] == ']') {
          close = j;
          break;
        }
        ++j;
      }
      if (close == std::string_view::npos) {
        out.append(t.substr(i));
        break;
      }
      out += EvaluateExpression(t.substr(i + 2, close - i - 2), resolve);
      i = close + 2;
      continue;
    }
    out += t[i];
    ++i;
  }
  return out;
}

// Uses the same character scan as EvaluateText, but does not require a closing "#]".
bool HasExpressions(std::string_view t) {
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (text::IsLeadByte(b)) {
      ++i;
      continue;
    }
    if (t[i] == '[' && t[i + 1] == '#') return true;
  }
  return false;
}

}  // namespace yj::report
