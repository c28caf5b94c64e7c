// Display formats: number sections, dates, money capitals and money-line
// digits.
#include "platform/report/value_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/text/chinese_text.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::report {

namespace {

// Printed for '$' in a pattern and as the sign cell of the money line.
constexpr const char* CurrencySign = "￥";

// One parsed section: literal text before and after the digit run, the '0's before the point
// (minInt), grouping, and the decimals ('0' only for fracMin, '0' or '#' for fracMax). With
// hasCore false, the section prints only its literals.
struct NumberSection {
  std::string prefix, suffix;
  bool hasCore = false;
  int minInt = 0;
  bool grouping = false;
  int fracMin = 0, fracMax = 0;
  bool hasPoint = false;
  bool percent = false;
};

// Splits at ';' outside quotes; a double-byte character is never a separator.
std::vector<std::string> SplitSections(std::string_view pattern) {
  // Starts with one empty section, so a pattern without ';' gives one part; "#,##0.00;;#" gives
  // "#,##0.00", "" and "#".
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto b = static_cast<unsigned char>(pattern[i]);
    // A lead byte and its trailing byte are copied as a pair, so a trailing byte is never read as
    // ';' or '"'; a lead byte at the very end is copied alone.
    if (text::IsLeadByte(b) && i + 1 < pattern.size()) {
      out.back().append(pattern.substr(i, 2));
      ++i;
      continue;
    }
    // Quotes only toggle the state here and stay in the section text for ParseSection.
    if (pattern[i] == '"') quoted = !quoted;
    if (pattern[i] == ';' && !quoted) {
      out.emplace_back();
      continue;
    }
    out.back() += pattern[i];
  }
  return out;
}

NumberSection ParseSection(std::string_view s) {
  NumberSection sec;
  // Before collects the prefix, Core the digit run and After the suffix; once in After, digit
  // characters are literal, so in "0.0 kg 0" the last 0 is printed as is.
  enum { Before, Core, After } state = Before;
  bool inFraction = false;
  auto literal = [&](std::string_view t) { (state == Before ? sec.prefix : sec.suffix).append(t); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const auto b = static_cast<unsigned char>(c);
    if (text::IsLeadByte(b) && i + 1 < s.size()) {
      if (state == Core) state = After;
      literal(s.substr(i, 2));
      ++i;
      continue;
    }
    // ',' counts as a core character only before the suffix; in the suffix it falls through as a
    // literal.
    const bool coreChar = c == '0' || c == '#' || c == '.' || (c == ',' && state != After);
    if (coreChar && state != After) {
      state = Core;
      sec.hasCore = true;
      if (c == '.') {
        inFraction = true;
        sec.hasPoint = true;
      } else if (c == ',') {
        // A ',' after the point sets nothing and is dropped.
        if (!inFraction) sec.grouping = true;
      } else if (inFraction) {
        // After the point both '#' and '0' raise fracMax, and '0' also raises fracMin; before it
        // only '0' counts. So "#,##0.00" gives minInt 1, fracMin = fracMax = 2 and grouping on.
        ++sec.fracMax;
        if (c == '0') ++sec.fracMin;
      } else if (c == '0') {
        ++sec.minInt;
      }
      continue;
    }
    if (state == Core) state = After;
    if (c == '"') {
      // An unclosed quote takes the rest of the section as literal text.
      const std::size_t end = s.find('"', i + 1);
      const std::size_t stop = end == std::string_view::npos ? s.size() : end;
      literal(s.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '\\' && i + 1 < s.size()) {
      literal(s.substr(i + 1, 1));
      ++i;
    } else if (c == '$') {
      literal(CurrencySign);
    } else if (c == '%') {
      // Only sets the flag and prints '%'; FormatNumber does the ×100 scaling, and only from the
      // positive section's flag.
      sec.percent = true;
      literal("%");
    } else {
      literal(s.substr(i, 1));
    }
  }
  return sec;
}

std::string RenderCore(double absValue, const NumberSection& sec) {
  // For example, 1234.5 under "#,##0.##" gives "1234.50"; its trailing zeros are cut down to
  // fracMin, giving "1234.5", and grouping gives "1,234.5".
  std::string fixed = text::FormatFixed(absValue, sec.fracMax);
  std::string intDigits = fixed, frac;
  if (const auto dot = fixed.find('.'); dot != std::string::npos) {
    intDigits = fixed.substr(0, dot);
    frac = fixed.substr(dot + 1);
  }
  while (static_cast<int>(frac.size()) > sec.fracMin && !frac.empty() && frac.back() == '0') frac.pop_back();
  // With no required integer digit a lone 0 vanishes, so 0.5 under "#.00" prints ".50".
  if (intDigits == "0" && sec.minInt == 0) intDigits.clear();
  while (static_cast<int>(intDigits.size()) < sec.minInt) intDigits.insert(intDigits.begin(), '0');
  if (sec.grouping && intDigits.size() > 3) {
    std::string grouped;
    const std::size_t n = intDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
      grouped += intDigits[i];
      const std::size_t left = n - 1 - i;
      // A comma follows a digit when a nonzero multiple of three digits remains to its right:
      // "1234567" becomes "1,234,567".
      if (left > 0 && left % 3 == 0) grouped += ',';
    }
    intDigits = grouped;
  }
  return frac.empty() ? intDigits : intDigits + "." + frac;
}

std::string FormatWithSection(double absValue, const NumberSection& sec) {
  // A section without digits prints only its literals, e.g. a zero section of plain text.
  if (!sec.hasCore) return sec.prefix + sec.suffix;
  return sec.prefix + RenderCore(absValue, sec) + sec.suffix;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  // NaN and infinities print as nothing under every pattern.
  if (!std::isfinite(value)) return {};
  if (pattern.empty()) return text::NumberToText(value);
  if (pattern == "$$") return text::CapitalMoney(value);
  const std::vector<std::string> parts = SplitSections(pattern);
  const NumberSection positive = ParseSection(parts[0]);
  // Percent scaling and rounding follow the positive section, even when another section is chosen
  // afterwards.
  const double scaled = positive.percent ? value * 100 : value;
  const double rounded = text::RoundTo(scaled, positive.fracMax);
  // The zero test comes after rounding, so 0.004 under "0.00;;#" rounds to 0 and takes the '#'
  // section, which prints nothing; an empty zero section also returns empty text.
  if (rounded == 0.0 && parts.size() >= 3) {
    if (parts[2].empty()) return {};
    return FormatWithSection(0.0, ParseSection(parts[2]));
  }
  if (rounded < 0) {
    // A negative section gets the absolute value rounded to its own decimals and no automatic
    // minus; its literals must carry any sign.
    if (parts.size() >= 2 && !parts[1].empty()) {
      const NumberSection negative = ParseSection(parts[1]);
      return FormatWithSection(text::RoundTo(std::fabs(scaled), negative.fracMax), negative);
    }
    // -rounded is positive here, and the minus goes before the prefix: -1.5 under "$0.00" gives
    // "-￥1.50".
    std::string negativeText = FormatWithSection(-rounded, positive);
    negativeText.insert(negativeText.begin(), '-');
    return negativeText;
  }
  // A rounded -0.0 fails the '< 0' test and equals 0.0, so it prints as plain zero with no minus.
  return FormatWithSection(rounded == 0.0 ? 0.0 : rounded, positive);
}

double NumberOfText(std::string_view t) { return text::TextToNumber(t); }

std::optional<double> DateOfText(std::string_view t) {
  // A date text is tried before a number, and a plain number is taken as a serial.
  const std::string trimmed = text::Trim(t);
  if (trimmed.empty()) return std::nullopt;
  if (auto d = text::ParseDate(trimmed)) return d;
  if (text::IsNumberText(trimmed)) return text::TextToNumber(trimmed);
  return std::nullopt;
}

std::string FormatValue(std::string_view valueText, FieldType type, std::string_view format) {
  // An empty value shows as nothing for every type.
  if (valueText.empty()) return {};
  switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency: {
      const double v = NumberOfText(valueText);
      if (!format.empty()) return FormatNumber(v, format);
      // Integer rounds half away from zero to a whole number.
      if (type == FieldType::Integer) return text::IntToText(static_cast<std::int64_t>(std::llround(v)));
      // Currency defaults to grouped thousands and two decimals.
      if (type == FieldType::Currency) return FormatNumber(v, "#,##0.00");
      return text::NumberToText(v);
    }
    case FieldType::DateTime: {
      const auto serial = DateOfText(valueText);
      // A text that is neither a date nor a number is shown unchanged.
      if (!serial) return std::string(valueText);
      if (!format.empty()) return text::FormatDate(*serial, format);
      return text::DateTimeText(*serial);
    }
    case FieldType::String:
    case FieldType::Boolean:
    case FieldType::Binary:
      // These types show the value text unchanged.
      break;
  }
  return std::string(valueText);
}

std::vector<std::string> MoneyDigits(double value, int slotCount, bool currencySign) {
  // out holds max(slotCount, 0) empty slots, so a negative count gives an empty vector.
  std::vector<std::string> out(static_cast<std::size_t>(std::max(slotCount, 0)));
  // Beyond the amount range there are no exact cents to write.
  const std::optional<std::int64_t> signedCents = text::MoneyCents(value);
  // An amount out of range gives an empty vector rather than a row of empty slots.
  if (!signedCents) return {};
  const bool negative = *signedCents < 0;
  std::string digits = std::to_string(negative ? -*signedCents : *signedCents);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  std::vector<std::string> cells;
  if (negative) cells.emplace_back("-");
  if (currencySign) cells.emplace_back(CurrencySign);
  for (char d : digits) cells.emplace_back(1, d);
  // E.g. -12.34 with the sign makes six cells ('-', '￥', '1', '2', '3', '4'); with five slots the
  // ￥, at index 1 after the minus, is dropped.
  if (cells.size() > out.size() && currencySign) {
    // The sign ￥ gives way first.
    cells.erase(cells.begin() + (negative ? 1 : 0));
  }
  // A minus never gives way: without it the figure would read as positive.
  // Digits or a minus that do not fit make the value unshowable.
  if (cells.size() > out.size()) return {};
  // Cells are copied right-aligned, and the slots before them stay "".
  std::copy(cells.begin(), cells.end(), out.end() - static_cast<long>(cells.size()));
  return out;
}

std::vector<std::string> MoneySlotNames(int slotCount) {
  // Names are indexed from the right, index 0 being 分; slots past the fifteenth get an empty name,
  // and the loop runs backwards so the result reads from the left.
  static const char* const Names[] = {"分", "角", "元", "十", "百", "千", "万", "十", "百", "千", "亿", "十", "百", "千", "万"};
  std::vector<std::string> out;
  for (int i = slotCount - 1; i >= 0; --i) out.emplace_back(i < 15 ? Names[i] : "");
  return out;
}

}  // namespace yj::report
