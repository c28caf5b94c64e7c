// Number texts, the rounding helper and the amount comparison.
//
// Every routine works on the shortest decimal form with 15 significant
// digits (what a double reliably holds), never on the raw binary digits: so
// 0.1 + 0.2 writes as "0.3" and 2.675 rounds to 2.68. Formatting and parsing
// use std::to_chars / std::from_chars, which ignore the C locale (a Qt
// program sets it from the environment, where the decimal point may be ',').
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/number_text.h"

namespace yj::text {
namespace {

constexpr int SignificantDigits = 15;
// Plain form for decimal exponents in [MinPlainExponent, MaxPlainExponent]:
// from 0.00001 up to 16 integer digits; beyond that "1.5E+16" / "1E-06".
constexpr int MinPlainExponent = -5;
constexpr int MaxPlainExponent = 15;

// |value| (finite, non-zero) as 15 significant digits and a decimal
// exponent: value = 0.d1d2...d15 * 10^(exponent + 1).
struct Decimal {
  char digits[SignificantDigits];
  int exponent;
};

Decimal ToDecimal(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                               SignificantDigits - 1);
  // buf: "d.dddddddddddddde+XX"
  Decimal d{};
  d.digits[0] = buf[0];
  for (int k = 1; k < SignificantDigits; ++k) d.digits[k] = buf[k + 1];
  const char* e = buf + SignificantDigits + 1;  // at 'e'
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
  d.exponent = exponent;
  return d;
}

// A plain decimal "-?d+(.d+)?" of at most 15 digits read exactly: its
// digits as an integer (below 2^53, so exact) divided by the exact power of
// ten of its decimals. One correctly rounded division of two exact values
// gives the double nearest the decimal, the same as from_chars. False for
// any other text.
bool FastPlainDecimal(std::string_view s, double& value) {
  static constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  const bool negative = i == 1;
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (count == 0 || (point && decimals == 0)) return false;
  const double v = static_cast<double>(digits) / Powers[decimals];
  value = negative ? -v : v;
  return true;
}

double FromDecimalText(std::string_view text) {
  double v = 0;
  if (FastPlainDecimal(text, v)) return v;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity of the right sign, underflow zero.
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  return v;
}

// Reads the leading number of s from position i. Returns the number of
// mantissa digits read (0: no number) and leaves i after the number.
std::size_t ScanNumber(std::string_view s, std::size_t& i, std::string& normal) {
  normal.clear();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') normal += '-';
    ++i;
  }
  std::size_t digits = 0;
  std::string intPart, fracPart;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') intPart += s[i++], ++digits;
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') fracPart += s[j++], ++digits;
    if (digits > 0) i = j;
  }
  if (digits == 0) return 0;
  normal += intPart.empty() ? "0" : intPart;
  if (!fracPart.empty()) normal += "." + fracPart;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      if (s[j] == '-') exp += '-';
      ++j;
    }
    const std::size_t expStart = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') exp += s[j++];
    if (j > expStart) {
      normal += exp;
      i = j;
    }
  }
  return digits;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True for a plain decimal text "-?d+" or "-?d+.d+" and nothing else: the
// form numbers are stored in, which ScanNumber reads whole and unchanged.
bool IsPlainDecimal(std::string_view s) {
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  const std::size_t intStart = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == intStart) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  const std::size_t fracStart = ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i > fracStart && i == s.size();
}

// A plain decimal read without normalising (the common case); never -0.
// False for any other text.
bool ReadPlainDecimal(std::string_view s, double& value) {
  double v = 0;
  if (!FastPlainDecimal(s, v)) {
    if (!IsPlainDecimal(s)) return false;
    v = FromDecimalText(s);
  }
  value = v == 0 ? 0.0 : v;
  return true;
}

}  // namespace

std::string NumberToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  const Decimal d = ToDecimal(value);
  int count = SignificantDigits;
  while (count > 1 && d.digits[count - 1] == '0') --count;
  const std::string_view digits(d.digits, count);
  std::string out = value < 0 ? "-" : "";
  const int e = d.exponent;
  if (e > MaxPlainExponent || e < MinPlainExponent) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits.substr(1));
    }
    out += e < 0 ? "E-" : "E+";
    const int a = std::abs(e);
    if (a < 10) out += '0';
    out += std::to_string(a);
  } else if (e >= 0) {
    const auto intDigits = static_cast<std::size_t>(e + 1);
    if (digits.size() <= intDigits) {
      out.append(digits);
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits.substr(0, intDigits));
      out += '.';
      out.append(digits.substr(intDigits));
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out.append(digits);
  }
  return out;
}

std::string IntToText(std::int64_t value) { return std::to_string(value); }

double TextToNumber(std::string_view s) {
  if (double plain = 0; ReadPlainDecimal(s, plain)) return plain;
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  std::string normal;
  if (ScanNumber(s, i, normal) == 0) return 0;
  const double v = FromDecimalText(normal);
  return v == 0 ? 0.0 : v;  // never -0
}

bool IsNumberText(std::string_view s) {
  if (IsPlainDecimal(s)) return true;
  std::size_t begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  const std::string_view t = s.substr(begin, end - begin);
  std::size_t i = 0;
  std::string normal;
  return ScanNumber(t, i, normal) > 0 && i == t.size();
}

bool ReadNumberText(std::string_view s, double& value) {
  if (ReadPlainDecimal(s, value)) return true;
  if (!IsNumberText(s)) return false;
  value = TextToNumber(s);
  return true;
}

double NumberOrZero(std::string_view s) {
  double value = 0;
  return ReadNumberText(s, value) ? value : 0.0;
}

double RoundTo(double value, int decimals) {
  if (!std::isfinite(value) || value == 0) return value == 0 ? 0.0 : value;
  const Decimal d = ToDecimal(value);
  // Significant digits kept: those down to the place 10^-decimals.
  const int keep = d.exponent + decimals + 1;
  if (keep >= SignificantDigits) return value;
  if (keep < 0) return 0.0;
  std::int64_t units = 0;
  for (int k = 0; k < keep; ++k) units = units * 10 + (d.digits[k] - '0');
  if (d.digits[keep] >= '5') ++units;
  if (units == 0) return 0.0;
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(units);
  text += 'e';
  text += std::to_string(-decimals);
  return FromDecimalText(text);
}

bool IsZeroAmount(double a) { return std::fabs(a) <= AmountTolerance; }
bool SameNumber(double a, double b) { return std::fabs(a - b) <= AmountTolerance; }

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return NumberToText(value);
  const double rounded = RoundTo(value, decimals);
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  std::string out(buf, r.ptr);
  if (out[0] == '-' && out.find_first_of("123456789") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string FormatThousands(double value, int decimals) {
  std::string plain = FormatFixed(value, decimals);
  if (!std::isfinite(value)) return plain;
  const std::size_t start = plain[0] == '-' ? 1 : 0;
  std::size_t intEnd = plain.find('.');
  if (intEnd == std::string::npos) intEnd = plain.size();
  std::string out = plain.substr(0, start);
  for (std::size_t i = start; i < intEnd; ++i) {
    if (i > start && (intEnd - i) % 3 == 0) out += ',';
    out += plain[i];
  }
  out.append(plain, intEnd, std::string::npos);
  return out;
}

}  // namespace yj::text
