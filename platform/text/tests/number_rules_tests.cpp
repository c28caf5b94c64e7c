// The rules for typed numbers and the money rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::text {
namespace {

// One expected reading: the text as typed, whether it is accepted, and the double it must give;
// value is compared only when ok is true, so refused cases leave it at 0.
struct ReadCase {
  const char* text;
  bool ok;
  double value;  // when ok
};

// None of the texts passed here is blank, so empty must always be false; an accepted reading must
// hold the expected double (to EXPECT_DOUBLE_EQ's few ulps) with no error, and a refused one must
// carry a non-empty reason.
void ExpectReading(const NumberReading& r, const ReadCase& c) {
  // Each caller loops over many cases, so the trace puts the offending text on every failure
  // below.
  SCOPED_TRACE(c.text);
  EXPECT_EQ(r.ok, c.ok);
  EXPECT_FALSE(r.empty);
  if (c.ok) {
    EXPECT_DOUBLE_EQ(r.value, c.value);
    EXPECT_TRUE(r.error.empty());
  } else {
    EXPECT_FALSE(r.error.empty()) << "a refusal says why";
  }
}

TEST(ReadAmount, TakesSignedAmountsWithAtMostTwoDecimals) {
  // The range is judged on the value, not the digit count: "000000000000000012.50" has 18 digits
  // before the point yet reads as 12.5, while "1000000000000" (13 digits, one above the largest
  // amount) is refused. Exponents, hex, grouping marks, a third decimal and words such as inf or
  // nan are refused, even though a strtod-like reader would take some of them.
  const ReadCase cases[] = {
      {"12.34", true, 12.34},
      {" -5464.71 ", true, -5464.71},
      {"+80", true, 80},
      {"7550.5", true, 7550.5},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"0", true, 0},
      {"000000000000000012.50", true, 12.5},
      {"999999999999.99", true, 999999999999.99},
      {"-999999999999.99", true, -999999999999.99},
      // Letters and odd forms that a lenient reader turns into another figure.
      {"abc", false, 0},
      {"4x00", false, 0},
      {"12abc", false, 0},
      {"1e3", false, 0},
      {"0x10", false, 0},
      {"1,234.00", false, 0},
      {"1 234", false, 0},
      {"1.2.3", false, 0},
      {"--5", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"12.345", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      // Beyond the exact range, however many digits.
      {"1000000000000", false, 0},
      {"-1000000000000.00", false, 0},
      {"999999999999.999", false, 0},
      {"100000000000000000000", false, 0},
      {"99999999999999999999999999999999999999", false, 0},
  };
  // Every case goes through the same checks, so refused texts also prove they carry an error
  // message.
  for (const auto& c : cases) ExpectReading(ReadAmount(c.text), c);
}

// Blank or whitespace-only text gives empty with ok false, so a caller can tell an untouched box
// from a typed 0.
TEST(ReadAmount, EmptyIsNotEnteredRatherThanZero) {
  for (const char* text : {"", "   ", "\t"}) {
    const NumberReading r = ReadAmount(text);
    EXPECT_TRUE(r.empty) << '"' << text << '"';
    EXPECT_FALSE(r.ok) << '"' << text << '"';
  }
}

TEST(ReadAmount, GivesTheSameDoubleAsTheDecimalTextAndNeverMinusZero) {
  for (const char* text : {"0.29", "0.1", "2535.29", "1234567.89", "-0.07", "999999999999.99", "0.3"}) {
    const NumberReading r = ReadAmount(text);
    ASSERT_TRUE(r.ok) << text;
    // Exact equality: "0.29" must land on the very double std::stod picks, not a neighbour one ulp
    // away.
    EXPECT_EQ(r.value, std::stod(text)) << text;  // bit for bit, not merely close
  }
  // -0.0 == 0.0 compares true, so only signbit can show that "-0.00" reads as plus zero.
  const NumberReading minusZero = ReadAmount("-0.00");
  ASSERT_TRUE(minusZero.ok);
  EXPECT_FALSE(std::signbit(minusZero.value));
}

// The range [min, max] is inclusive at both ends: "0" passes for 0..0 but fails for 1..31, and
// "32" fails for 1..31. Both int64 limits pass, and one past either of them fails.
TEST(ReadWholeNumber, TakesDigitsWithinTheRangeOnly) {
  struct Case {
    const char* text;
    std::int64_t min, max;
    bool ok;
    double value;
  };
  constexpr auto Min64 = std::numeric_limits<std::int64_t>::min();
  // As a double, 9223372036854775807.0 is 2^63, and so is the int64 maximum once converted, so the
  // expected value and the reading agree.
  constexpr auto Max64 = std::numeric_limits<std::int64_t>::max();
  const Case cases[] = {
      {"12", 1, 31, true, 12},
      {" 7 ", 0, 100, true, 7},
      {"+5", 0, 10, true, 5},
      {"-3", -10, 10, true, -3},
      {"0", 0, 0, true, 0},
      {"-9223372036854775808", Min64, Max64, true, -9223372036854775808.0},
      {"9223372036854775807", Min64, Max64, true, 9223372036854775807.0},
      {"0", 1, 31, false, 0},
      {"32", 1, 31, false, 0},
      {"-1", 0, 10, false, 0},
      {"12.0", 1, 31, false, 0},
      {"1e1", 1, 31, false, 0},
      {"abc", 1, 31, false, 0},
      {"4x", 1, 31, false, 0},
      {"- 3", -10, 10, false, 0},
      {"9223372036854775808", Min64, Max64, false, 0},
      {"-9223372036854775809", Min64, Max64, false, 0},
      {"99999999999999999999", Min64, Max64, false, 0},
  };
  for (const auto& c : cases) {
    const NumberReading r = ReadWholeNumber(c.text, c.min, c.max);
    // The fields are repacked as a ReadCase so that ExpectReading's checks of empty and error
    // apply here too.
    ExpectReading(r, {c.text, c.ok, c.value});
  }
  // Whitespace alone is empty whatever the range is.
  EXPECT_TRUE(ReadWholeNumber("  ", 1, 31).empty);
}

// Years run from 1900 to 9999 and months from 1 to 12. Digits must be plain ASCII with no sign;
// even "+2026" fails, unlike ReadAmount. A leading zero is allowed, so "07" gives 7.
TEST(ReadYearMonthDay, TakeOnlyPlainDigitsOfACalendarDate) {
  const ReadCase years[] = {
      {"2026", true, 2026}, {"1900", true, 1900}, {"9999", true, 9999}, {" 2024 ", true, 2024},
      {"1899", false, 0},   {"10000", false, 0},  {"2e3", false, 0},    {"+2026", false, 0},
      {"-2026", false, 0},  {"2026.0", false, 0}, {"二〇二六", false, 0},
  };
  for (const auto& c : years) ExpectReading(ReadYear(c.text), c);

  const ReadCase months[] = {
      {"1", true, 1},     {"12", true, 12},    {"07", true, 7},    {"0", false, 0},
      {"13", false, 0},   {"12.0", false, 0},  {"1e1", false, 0},  {"+3", false, 0},
  };
  for (const auto& c : months) ExpectReading(ReadMonth(c.text), c);

  struct DayCase {
    const char* text;
    int year, month;
    bool ok;
  };
  // Day limits follow the month and the leap-year rule: the 29th of February passes in 2024 and
  // 2000 (divisible by 400) but fails in 2025 and 1900 (a century not divisible by 400). A month
  // of 0 or 13 makes every day fail.
  const DayCase days[] = {
      {"31", 2026, 12, true}, {"45", 2026, 12, false}, {"31", 2026, 4, false}, {"30", 2026, 4, true},
      {"29", 2024, 2, true},  {"29", 2025, 2, false},  {"29", 2000, 2, true},  {"29", 1900, 2, false},
      {"0", 2026, 1, false},  {"1.5", 2026, 1, false}, {"1", 2026, 13, false}, {"1", 2026, 0, false},
  };
  // std::atof of the text is the expected value; it is compared only for accepted cases, whose
  // texts are plain integers.
  for (const auto& c : days) ExpectReading(ReadDay(c.text, c.year, c.month), {c.text, c.ok, std::atof(c.text)});
  EXPECT_TRUE(ReadDay("", 2026, 1).empty);
}

// Rounding goes half away from zero on the decimal form: the double 2.675 lies just below 2.675 in
// binary, yet it gives 2.68, and -2.675 gives -2.68.
TEST(MoneyRule, RoundsToTheCentOnTheDecimalForm) {
  struct Case {
    double value;
    double want;
  };
  const Case cases[] = {
      {0.1 + 0.2, 0.3},
      {2.675, 2.68},
      {-2.675, -2.68},
      {1.005, 1.01},
      {2535.29000000001, 2535.29},
      {-5464.70999999999, -5464.71},
      {0.004, 0},
      {-0.004, 0},
  };
  // EXPECT_EQ is exact, so 0.1 + 0.2 must come back as the double of 0.3, not 0.30000000000000004.
  for (const auto& c : cases) EXPECT_EQ(RoundMoney(c.value), c.want) << c.value;
  // -0.004 rounds to zero without a minus sign.
  EXPECT_FALSE(std::signbit(RoundMoney(-0.004)));
}

TEST(MoneyRule, EqualMeansTheSameCent) {
  struct Case {
    double a, b;
    bool equal;
  };
  const Case cases[] = {
      {0.1 + 0.2, 0.3, true},
      {100 - 99.99, 0.01, true},
      {0.004, 0, true},
      {0.005, 0, false},
      {12.34, 12.35, false},
      {1e20, 2e20, false},
      {900000000000000, 900000000000001, false},
      {std::nan(""), std::nan(""), false},
  };
  for (const auto& c : cases) EXPECT_EQ(MoneyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(MoneyRule, CentsAreExactWithinTheRangeAndRefusedBeyond) {
  struct Case {
    double value;
    std::optional<std::int64_t> cents;
  };
  const Case cases[] = {
      {0.29, 29},
      {0.1 + 0.2, 30},
      {1.005, 101},
      {-5464.71, -546471},
      {MaxAmount, 99999999999999},
      {-MaxAmount, -99999999999999},
      {999999999999.994, 99999999999999},
      {999999999999.995, std::nullopt},
      {1e12, std::nullopt},
      {1e20, std::nullopt},
      {2e20, std::nullopt},
      {-1e300, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MoneyCents(c.value), c.cents) << c.value;
}

// A writer stores a figure only when its readers take it back to the cent:
// the sum of the two largest vouchers of a month is refused, naming whose it
// is, where the largest amount and a cent less pass.
TEST(MoneyRule, AWriterStoresOnlyFiguresWithinTheRange) {
  struct Case {
    std::initializer_list<double> amounts;
    bool stored;
  };
  // The sum 600000000000.00 + 600000000000.01 is 1200000000000.01, and
  // CentsAmount(100000000000000) is 1e12, one cent past MaxAmount, so both are refused, while
  // ±MaxAmount itself is stored.
  const Case cases[] = {
      {{0, 0.1 + 0.2, -5464.71}, true},
      {{MaxAmount, -MaxAmount, 999999999999.98}, true},
      {{600000000000.00 + 600000000000.01}, false},
      {{0, CentsAmount(100000000000000)}, false},
      {{-1e12}, false},
      {{std::nan("")}, false},
      {{std::numeric_limits<double>::infinity()}, false},
  };
  for (const Case& c : cases) {
    const std::string refused = StoredAmountRefusal("现金", c.amounts);
    // An empty refusal means the figures are stored. The first amount is printed to identify the
    // case.
    EXPECT_EQ(refused.empty(), c.stored) << *c.amounts.begin();
    if (!c.stored) {
      // Every refused case gives the same text: the name passed first, then a fixed message ending
      // in the limit written with thousands groups.
      EXPECT_EQ(refused, "现金：金额超出范围（绝对值最大 999,999,999,999.99）");
    }
  }
}

// Cents leave as the very double RoundMoney gives, so a figure summed in
// cents is stored and shown as the same figure summed in doubles and rounded.
TEST(MoneyRule, CentsGoBackAsTheRoundedAmount) {
  const double amounts[] = {0.1 + 0.2, 2.675, -5464.70999999999, 1234567.8, 0.125, -0.005, 0, MaxAmount, -MaxAmount};
  for (const double amount : amounts) {
    const std::optional<std::int64_t> cents = MoneyCents(amount);
    ASSERT_TRUE(cents.has_value()) << amount;
    // Exact equality: the cents path must rebuild the same double RoundMoney gives, e.g. 0.125
    // gives 13 cents and 0.13, and -0.005 gives -0.01.
    EXPECT_EQ(CentsAmount(*cents), RoundMoney(amount)) << amount;
  }
  EXPECT_EQ(MoneyStoredText(CentsAmount(30)), "0.3");
}

// Amounts that are already whole cents take a short path; it must give what
// rounding the amount's decimal form gives, for every amount.
TEST(MoneyRule, WholeCentsGiveTheSameCentsAsTheRounding) {
  // This is the reference result: full rounding, the range check, then llround rather than
  // truncation, because r * 100 can fall just short of a whole number, e.g. 0.29 * 100 is
  // 28.999999999999996.
  const auto rounded = [](double v) -> std::optional<std::int64_t> {
    const double r = RoundMoney(v);
    if (std::fabs(r) > MaxAmount) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(r * 100.0));
  };
  // xorshift64 with shifts 13, 7 and 17 gives a fixed sequence from this seed, so a failure
  // repeats on every run.
  std::uint64_t state = 88172645463325252ull;  // xorshift: the same amounts every run
  auto next = [&state] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 200000; ++i) {
    // Cents are drawn from [-1e14, 1e14 - 1], i.e. amounts from -1e12 up to MaxAmount.
    const std::int64_t cents = static_cast<std::int64_t>(next() % 200000000000000ull) - 100000000000000ll;
    const double whole = CentsAmount(cents);  // around ±MaxAmount, both inside and beyond
    // The offset is between -0.001 and 0.001, under a tenth of a cent, so the amount is no longer
    // whole cents. whole / 3 is rarely whole cents either, so all three values test whether the
    // short path and full rounding agree.
    const double near = whole + (static_cast<double>(next() % 2001) - 1000.0) * 1e-6;  // a little off the cent
    for (const double v : {whole, near, whole / 3.0}) ASSERT_EQ(MoneyCents(v), rounded(v)) << v;
  }
  // Minus zero gives 0 cents, like plus zero.
  EXPECT_EQ(MoneyCents(-0.0), 0);
  EXPECT_EQ(MoneyCents(0.1 + 0.2), 30);
}

// Each value is shown three ways: plain with two decimals, grouped by thousands, and the shortest
// stored form, which drops trailing zeros and the point (80 gives "80", 7550.5 gives "7550.5").
// -0.001 and -0.0 round to zero and show no minus sign.
TEST(MoneyText, TwoDecimalsRoundedToTheCent) {
  // `stored`: the shortest text a table field holds, rounded to the cent.
  struct Case {
    double value;
    const char* plain;
    const char* thousands;
    const char* stored;
  };
  const Case cases[] = {
      {7550.5, "7550.50", "7,550.50", "7550.5"},
      {80, "80.00", "80.00", "80"},
      {1800, "1800.00", "1,800.00", "1800"},
      {2535.29000000001, "2535.29", "2,535.29", "2535.29"},
      {-5464.70999999999, "-5464.71", "-5,464.71", "-5464.71"},
      {29902.8700000001, "29902.87", "29,902.87", "29902.87"},
      {1313737.14, "1313737.14", "1,313,737.14", "1313737.14"},
      {0.1 + 0.2, "0.30", "0.30", "0.3"},
      {2.675, "2.68", "2.68", "2.68"},
      {0, "0.00", "0.00", "0"},
      {-0.001, "0.00", "0.00", "0"},
      {-0.0, "0.00", "0.00", "0"},
      {1234567.8, "1234567.80", "1,234,567.80", "1234567.8"},
      {MaxAmount, "999999999999.99", "999,999,999,999.99", "999999999999.99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MoneyText(c.value), c.plain) << c.value;
    EXPECT_EQ(MoneyTextThousands(c.value), c.thousands) << c.value;
    EXPECT_EQ(MoneyStoredText(c.value), c.stored) << c.value;
  }
}

// The text is the shortest that reads back as the same double: 0.1 + 0.2 needs 17 digits,
// "0.30000000000000004", while 0.3 needs only "0.3". The cases show plain form up to 1e15 and
// 0.00001, and an "E" form with a sign and at least two exponent digits for 1e20 and 1.5e-7.
TEST(NumberTextExact, ReadsBackAsTheSameDouble) {
  struct Case {
    double value;
    const char* want;
  };
  const Case cases[] = {
      {333.33 / 1234.56, "0.2699990279937792"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.3, "0.3"},
      {12, "12"},
      {-7550.5, "-7550.5"},
      {1e15, "1000000000000000"},
      {1e20, "1E+20"},
      {-1.5e20, "-1.5E+20"},
      {1.5e-7, "1.5E-07"},
      {0.00001, "0.00001"},
      {-0.0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberTextExact(c.value), c.want) << c.value;

  // Whatever the magnitude, the program's own reader gets the double back.
  std::mt19937_64 random(30);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int k = 0; k < 20000; ++k) {
    // Values range from about 1e-30 up to 1e31, with either sign, so both the plain and the
    // exponent forms are exercised.
    const double v = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string text = NumberTextExact(v);
    // Equality must be exact, so the text must hold enough digits, and TextToNumber must read the
    // "E" form it produces.
    ASSERT_EQ(TextToNumber(text), v) << text;
  }
}

// A year or month box names the number it reads as, or its text as typed.
TEST(YearOrMonthNamed, NamesTheNumberReadOrTheTextAsTyped) {
  // A text that reads as a number is named by that number, so the leading zero and the surrounding
  // spaces go; "1.2" is kept as typed, and a blank stays blank.
  EXPECT_EQ(YearOrMonthNamed("01", false), "1");
  EXPECT_EQ(YearOrMonthNamed(" 2026 ", true), "2026");
  EXPECT_EQ(YearOrMonthNamed("13", false), "13");
  EXPECT_EQ(YearOrMonthNamed("1.2", true), "1.2");
  EXPECT_EQ(YearOrMonthNamed("", true), "");
}

}  // namespace
}  // namespace yj::text
