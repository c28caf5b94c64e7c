// One rule per kind of typed number, and the one money rule.
//
// Every box or grid cell that takes a number reads it through the rule of its
// kind, before anything is stored:
// - amount: optional sign, digits, at most two decimals, |value| <= MaxAmount;
// - whole number in a range given by the caller;
// - year 1900..9999, month 1..12, day within its month.
// Anything else (letters, "4x00", "1e3", "12.0" for a month, thousands
// separators) is refused with a Chinese message that the caller shows after
// the field's caption. An empty box is "not entered" (`empty`), never 0.
//
// Money: amounts are doubles whose value is a whole number of cents. Every
// computed amount goes through `RoundMoney`, amounts compare through
// `MoneyEqual`, and every amount shown or printed is written by `MoneyText`
// (or `MoneyTextThousands` where the column groups thousands); an amount
// stored as text in a table field is written by `MoneyStoredText`. A figure that
// must read back as the same double (a ratio, a coefficient) is written by
// `NumberTextExact`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/status.h"

namespace yj::text {

// The largest amount whose cents a double holds exactly (below 2^53 cents
// with room for sums); amounts beyond are refused.
inline constexpr double MaxAmount = 999999999999.99;

// ok: the text is a number of its kind and `value` holds it; otherwise
// `error` says what is wrong, without the field's name. A struct and not a
// Result: a failed reading still says whether anything was typed (`empty`),
// and a box that may be left blank refuses only a mistyped number.
struct [[nodiscard]] NumberReading : Status {
  bool empty = false;  // nothing typed (blanks only): not entered
  double value = 0;
};

// Trimmed; optional sign, digits, at most two decimals, |value| <= MaxAmount.
// Empty text gives empty = true, ok = false.
NumberReading ReadAmount(std::string_view text);
// Trimmed; optional sign and digits only, min <= value <= max.
NumberReading ReadWholeNumber(std::string_view text, std::int64_t min, std::int64_t max);
// Trimmed; digits only, 1900..9999.
NumberReading ReadYear(std::string_view text);
// Trimmed; digits only, 1..12.
NumberReading ReadMonth(std::string_view text);
// What a year or month box names: the number its text reads as ("01" is
// "1"), or the text itself when it holds no year or month.
std::string YearOrMonthNamed(std::string_view text, bool year);
// Trimmed; digits only, 1..the number of days of that month of that year.
NumberReading ReadDay(std::string_view text, int year, int month);

// To the cent, half away from zero, on the value's 15-digit decimal form
// (2.675 gives 2.68, 0.1 + 0.2 gives 0.3).
double RoundMoney(double value);
// Equal when both round to the same cent.
bool MoneyEqual(double a, double b);
// The amount in whole cents, rounded as RoundMoney rounds (0.125 gives 13,
// -0.125 gives -13); nullopt when not finite or beyond MaxAmount.
std::optional<std::int64_t> MoneyCents(double value);
// Whole cents as an amount: the double nearest cents / 100, the very double
// RoundMoney gives for that amount. The one way a figure summed in cents
// leaves for a table field, a result shown, or MoneyStoredText.
double CentsAmount(std::int64_t cents);

// "金额超出范围（绝对值最大 999,999,999,999.99）".
std::string AmountRangeText();
// What a writer of amounts asks before it writes a figure it computed (a
// sum, a balance, a share, or a typed amount it stores with another): ""
// when every one of `amounts` is an amount within the range; otherwise
// "现金：金额超出范围（绝对值最大 999,999,999,999.99）" after `name` (the
// account or column the figures belong to), and the writer refuses with it,
// followed by what it refuses ("，不能保存汇总"), before anything is written.
// No table takes a figure its readers refuse: beyond the range MoneyCents
// gives no cents, and the posting reader counts such a record as damaged.
// Within it every figure has at most 14 significant digits, so it is
// stored, read back and shown exactly to the cent (2^53 cents lie far
// beyond).
std::string StoredAmountRefusal(std::string_view name, std::initializer_list<double> amounts);
// "" when `amount` is whole cents (RoundMoney leaves it as it is), else
// "<name> <its exact text> 不是到分的金额": the judgements of stored records
// refuse a figure the windows would show rounded while the books sum it.
std::string WholeCentsRefusal(std::string_view name, double amount);

// Rounded to the cent, two decimals, a minus sign for negatives, never
// "-0.00": 7550.5 -> "7550.50", -5464.70999999999 -> "-5464.71".
std::string MoneyText(double value);
// The same with thousands separators: 1234567.8 -> "1,234,567.80".
std::string MoneyTextThousands(double value);
// An amount as a table field stores it: rounded to the cent, in its shortest
// form (7550.5 -> "7550.5", 0.1 + 0.2 -> "0.3", 12 -> "12").
std::string MoneyStoredText(double value);
// The shortest text that reads back as the same double: 333.33 / 1234.56 ->
// "0.2699990279937792"; plain form from 0.00001 up to 16 integer digits,
// beyond that "1.5E+20".
std::string NumberTextExact(double value);

}  // namespace yj::text
