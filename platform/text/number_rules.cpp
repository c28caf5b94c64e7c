// The rules for typed numbers and the money rule.
//
// Amounts are read digit by digit into whole cents, so a text that passes is
// exact: the value is the double nearest cents / 100, the same double the
// text "123.45" gives anywhere else in the program. Whole numbers are read
// with std::from_chars, which ignores the C locale and reports overflow.
#include "platform/text/number_rules.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/date_time.h"
#include "platform/text/number_text.h"

namespace yj::text {
namespace {

constexpr std::int64_t MaxAmountCents = 99999999999999;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

NumberReading Refused(std::string error) {
  NumberReading r;
  r.error = std::move(error);
  return r;
}

NumberReading Empty() {
  NumberReading r;
  r.empty = true;
  r.error = "不能为空";
  return r;
}

NumberReading Accepted(double value) {
  NumberReading r;
  r.ok = true;
  r.value = value;
  return r;
}

std::string RangeText(std::int64_t min, std::int64_t max) {
  return "必须是 " + IntToText(min) + " 到 " + IntToText(max) + " 之间的整数";
}

// Digits only (no sign), min..max.
NumberReading ReadUnsignedInRange(std::string_view text, std::int64_t min, std::int64_t max) {
  const std::string_view t = Trim(text);
  if (t.empty()) return Empty();
  if (!AllDigits(t)) return Refused(RangeText(min, max));
  std::int64_t v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || v < min || v > max) return Refused(RangeText(min, max));
  return Accepted(static_cast<double>(v));
}

}  // namespace

NumberReading ReadAmount(std::string_view text) {
  std::string_view t = Trim(text);
  if (t.empty()) return Empty();
  const char* const notAmount = "只能是数字，最多两位小数";
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  const std::size_t point = t.find('.');
  const std::string_view whole = t.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
  if ((whole.empty() && decimals.empty()) || (!whole.empty() && !AllDigits(whole)) ||
      (!decimals.empty() && !AllDigits(decimals)))
    return Refused(notAmount);
  if (decimals.size() > 2) return Refused("最多两位小数");
  // Leading zeros aside, more than 12 whole digits is beyond the range
  // before any arithmetic could overflow.
  std::size_t firstDigit = 0;
  while (firstDigit < whole.size() && whole[firstDigit] == '0') ++firstDigit;
  const std::string_view significant = whole.substr(firstDigit);
  const std::string outOfRange = "超出金额范围（绝对值最大 " + MoneyTextThousands(MaxAmount) + "）";
  if (significant.size() > 12) return Refused(outOfRange);
  std::int64_t cents = 0;
  for (char c : significant) cents = cents * 10 + (c - '0');
  for (std::size_t k = 0; k < 2; ++k) cents = cents * 10 + (k < decimals.size() ? decimals[k] - '0' : 0);
  if (cents > MaxAmountCents) return Refused(outOfRange);
  const double value = static_cast<double>(cents) / 100.0;
  return Accepted(negative && cents != 0 ? -value : value);
}

NumberReading ReadWholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
  std::string_view t = Trim(text);
  if (t.empty()) return Empty();
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (!AllDigits(t)) return Refused(RangeText(min, max));
  // Read the magnitude unsigned so that the most negative value reads too.
  std::uint64_t magnitude = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), magnitude);
  if (r.ec != std::errc()) return Refused(RangeText(min, max));
  constexpr std::uint64_t Int64Limit = std::uint64_t{1} << 63;
  if (magnitude > (negative ? Int64Limit : Int64Limit - 1)) return Refused(RangeText(min, max));
  const std::int64_t v = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  if (v < min || v > max) return Refused(RangeText(min, max));
  return Accepted(static_cast<double>(v));
}

NumberReading ReadYear(std::string_view text) { return ReadUnsignedInRange(text, 1900, 9999); }

NumberReading ReadMonth(std::string_view text) { return ReadUnsignedInRange(text, 1, 12); }

std::string YearOrMonthNamed(std::string_view text, bool year) {
  const NumberReading r = year ? ReadYear(text) : ReadMonth(text);
  return r.ok ? IntToText(static_cast<int>(r.value)) : std::string(text);
}

NumberReading ReadDay(std::string_view text, int year, int month) {
  const int last = DaysInMonth(year, month);
  if (last == 0) return Refused("月份必须是 1 到 12 之间的整数");
  return ReadUnsignedInRange(text, 1, last);
}

double RoundMoney(double value) { return RoundTo(value, 2); }

bool MoneyEqual(double a, double b) {
  // Two amounts rounded to the same cent are the same double: the rounding
  // gives the double nearest that decimal.
  return RoundMoney(a) == RoundMoney(b);
}

std::optional<std::int64_t> MoneyCents(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Nearly every stored amount is already a whole number of cents: the
  // double nearest c / 100. Its 15-digit form is c / 100 itself (c has at
  // most 14 digits in the amount range), so rounding it to the cent would
  // give it back unchanged; the check is exact, and one multiplication and
  // one division stand in for the decimal rounding.
  if (const double cents = std::nearbyint(value * 100.0);
      std::fabs(cents) <= MaxAmount * 100.0 && cents / 100.0 == value)
    return static_cast<std::int64_t>(cents);
  const double rounded = RoundMoney(value);
  if (std::fabs(rounded) > MaxAmount) return std::nullopt;
  // |rounded * 100| < 2^53 and within 0.5 of a whole number.
  return static_cast<std::int64_t>(std::llround(rounded * 100.0));
}

double CentsAmount(std::int64_t cents) {
  // One correctly rounded division of two exact doubles (|cents| < 2^53 for
  // every amount MoneyCents gives and their sums in the books' range).
  return static_cast<double>(cents) / 100.0;
}

std::string AmountRangeText() { return "金额超出范围（绝对值最大 " + MoneyTextThousands(MaxAmount) + "）"; }

std::string StoredAmountRefusal(std::string_view name, std::initializer_list<double> amounts) {
  for (const double amount : amounts)
    if (!MoneyCents(amount)) return std::string(name) + "：" + AmountRangeText();
  return {};
}

std::string WholeCentsRefusal(std::string_view name, double amount) {
  if (RoundMoney(amount) == amount) return {};
  return std::string(name) + " " + NumberTextExact(amount) + " 不是到分的金额";
}

std::string MoneyText(double value) { return FormatFixed(RoundMoney(value), 2); }

std::string MoneyTextThousands(double value) { return FormatThousands(RoundMoney(value), 2); }

std::string MoneyStoredText(double value) { return NumberToText(RoundMoney(value)); }

std::string NumberTextExact(double value) {
  if (!std::isfinite(value) || value == 0) return NumberToText(value);
  const double magnitude = std::fabs(value);
  char buf[64];
  if (magnitude >= 1e-5 && magnitude < 1e16) {
    // Shortest round-trip digits in plain form.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
  }
  // Shortest round-trip digits with an exponent, written as NumberToText
  // writes one: "1.5E+20", "1E-06".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string s(buf, r.ptr);
  const std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  const char sign = s[e + 1];
  std::string exponent = s.substr(e + 2);
  if (exponent.size() < 2) exponent.insert(0, "0");
  return mantissa + 'E' + sign + exponent;
}

}  // namespace yj::text
