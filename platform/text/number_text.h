// Numbers as the system writes and reads them, the one rounding helper and the
// comparison of numbers that are no money.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yj::text {

// The plain form of a double: at most 15 significant digits, no trailing
// zeros, no thousands separators, no exponent for ordinary magnitudes.
// 1000 - 400.1 -> "599.9"; 0.1 + 0.2 -> "0.3"; -0.0 -> "0"; 5 -> "5".
std::string NumberToText(double value);
std::string IntToText(std::int64_t value);

// The leading number of a text (leading blanks skipped, optional sign, digits,
// optional decimal part and exponent); empty or non-numeric text gives 0.
// "12abc" -> 12; "abc" -> 0; " -3.5" -> -3.5.
double TextToNumber(std::string_view s);
// True when the whole text (trimmed) is a number.
bool IsNumberText(std::string_view s);
// Both in one reading: false when the text is not a number (IsNumberText),
// else true with `value` = TextToNumber(s).
bool ReadNumberText(std::string_view s, double& value);
// The whole text as a number, 0 when it is empty or no number: a cell or
// field left blank counts as nothing. Unlike TextToNumber, "12abc" gives 0.
double NumberOrZero(std::string_view s);

// Rounds half away from zero to `decimals` places, robust against binary
// representation (2.675 rounds to 2.68).
double RoundTo(double value, int decimals);

// The system's tolerance for numbers read from fields, cells and boxes.
constexpr double AmountTolerance = 1e-7;
bool IsZeroAmount(double a);

// Numbers that are no money, read from a field, cell or box (a year, a month,
// a voucher or summary number, a 行次), compare as the system compares them:
// equal when they differ by at most 1e-7 (AmountTolerance; a ≤ b likewise
// means a − b ≤ 1e-7). Money compares with `MoneyEqual` (number_rules.h).
bool SameNumber(double a, double b);

// Fixed decimals with thousands separators: 1234567.8, 2 -> "1,234,567.80".
std::string FormatThousands(double value, int decimals);
// Fixed decimals without separators: 3.5, 2 -> "3.50".
std::string FormatFixed(double value, int decimals);

}  // namespace yj::text
