// Number texts, the rounding helper and the amount comparison.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/text/number_text.h"

namespace yj::text {
namespace {

TEST(NumberToText, PlainFormWithFifteenDigits) {
  struct Case {
    double value;
    const char* want;
  };
  const Case cases[] = {
      {1000 - 400.1, "599.9"},
      {0.1 + 0.2, "0.3"},
      {5, "5"},
      {-0.0, "0"},
      {-12.5, "-12.5"},
      {100, "100"},
      {1e15, "1000000000000000"},
      {123456789012.34, "123456789012.34"},
      {1234567890123456.0, "1234567890123460"},  // 15 significant digits
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {1e16, "1E+16"},
      {-1.5e20, "-1.5E+20"},
      {0.000001, "1E-06"},
      {2.5e-300, "2.5E-300"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {99999.999999999999, "100000"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberToText(c.value), c.want) << c.value;
  // This value is 2^53 + 1, which no double can hold exactly, so IntToText must print the integer
  // without going through a double.
  EXPECT_EQ(IntToText(-9007199254740993LL), "-9007199254740993");
}

TEST(NumberToText, TextRoundTripsThroughTextToNumber) {
  for (double v : {599.9, 0.3, 1e15, 1e16, 1e-6, -123.456, 0.000012345, 1.0 / 7}) {
    const double back = TextToNumber(NumberToText(v));
    // Fifteen digits cannot pin down every double (1.0 / 7 needs more), so the round trip is
    // checked only to a relative 1e-14.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << NumberToText(v);
  }
}

// Only the leading number is read, after optional spaces and a sign: "12abc" gives 12, and text
// with no number gives 0. An exponent without digits is not taken, so "2e" and "2e-" give 2, and
// "1,000" stops at the comma. An overflowing "1e999" gives HUGE_VAL, and "-0" gives plus zero.
TEST(TextToNumber, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"12abc", 12},  {"abc", 0},    {"", 0},       {" -3.5", -3.5}, {"\t+7", 7},   {".5", 0.5},
      {"5.", 5},      {"-.25x", -0.25}, {"1e3", 1000}, {"1E+2kg", 100}, {"2e", 2},   {"2e-", 2},
      {"-", 0},       {".", 0},      {"1,000", 1},  {"0012", 12},    {"1E-06", 1e-6}, {"3 4", 3},
      {"-0", 0},      {"1e999", HUGE_VAL},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.want) << c.text;
  EXPECT_FALSE(std::signbit(TextToNumber("-0")));
}

TEST(TextToNumber, PlainDecimalsReadAsTheNearestDouble) {
  // Every plain decimal up to 15 digits and longer ones: bit for bit what a
  // correctly rounding reader gives.
  std::vector<std::string> texts = {"0.1", "0.2", "0.3", "2.675", "1234.25", "-1234.25", "999999999999999",
                                    "0.000000000000001", "99999999999999.9", "1.00000000000001",
                                    "1234567890123456", "0.1234567890123456789", "007.50", "-0.000"};
  std::mt19937_64 rng(20261213);
  for (int k = 0; k < 20000; ++k) {
    // Each text has 1 to 17 digits with fewer decimals than digits, so a digit always comes before
    // the point.
    const int digits = 1 + static_cast<int>(rng() % 17);
    const int decimals = static_cast<int>(rng() % static_cast<unsigned>(digits));
    std::string t = rng() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == digits - decimals && decimals > 0) t += '.';
      t += static_cast<char>('0' + rng() % 10);
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    double want = 0;
    std::from_chars(t.data(), t.data() + t.size(), want);
    // from_chars gives -0.0 for "-0.000"; it is reset to plus zero because TextToNumber never
    // returns minus zero, and memcmp compares the sign bit too.
    if (want == 0) want = 0.0;
    const double got = TextToNumber(t);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " vs " << want;
  }
}

// The whole text, spaces around it aside, must be one number: "1e" and "12abc" fail here, even
// though TextToNumber reads a leading number from them. ReadNumberText gives the same verdict, its
// value equals TextToNumber's and is never minus zero, and NumberOrZero gives 0 whenever the
// verdict is false.
TEST(IsNumberText, WholeTextOnly) {
  for (const char* yes : {"12", " -3.5 ", "1e5", ".5", "+0"}) EXPECT_TRUE(IsNumberText(yes)) << yes;
  for (const char* no : {"", " ", "12abc", "abc", "-", ".", "1e", "1 2", "1,000"}) EXPECT_FALSE(IsNumberText(no)) << no;
  // ReadNumberText answers both at once.
  for (const char* t : {"12", " -3.5 ", "1e5", ".5", "-0", "0.1", "1234.25", "", "12abc", "abc", "1 2"}) {
    double v = 99;
    EXPECT_EQ(ReadNumberText(t, v), IsNumberText(t)) << t;
    // NumberOrZero takes no leading number of a longer text: "12abc" is 0.
    EXPECT_EQ(NumberOrZero(t), IsNumberText(t) ? TextToNumber(t) : 0.0) << t;
    if (!IsNumberText(t)) continue;
    EXPECT_EQ(v, TextToNumber(t)) << t;
    EXPECT_FALSE(v == 0 && std::signbit(v)) << t;
  }
}

// Halves round away from zero on the decimal form, so 2.675 gives 2.68 and 99.995 gives 100.
// Negative decimals round to tens: 1234.5 gives 1230 and 1235 gives 1240. NaN stays NaN, and
// -0.004 gives plus zero.
TEST(RoundTo, HalfAwayFromZeroOnTheDecimalForm) {
  struct Case {
    double value;
    int decimals;
    double want;
  };
  const Case cases[] = {
      {2.675, 2, 2.68},   {1.005, 2, 1.01},     {-2.5, 0, -3},     {2.5, 0, 3},      {-1.005, 2, -1.01},
      {0.125, 2, 0.13},   {0.124999, 2, 0.12},  {1234.5, -1, 1230}, {1235, -1, 1240}, {0.004, 2, 0},
      {0.005, 2, 0.01},   {-0.004, 2, 0},       {0.1 + 0.2, 2, 0.3}, {599.9000000000001, 2, 599.9},
      {8.345, 2, 8.35},   {1e20, 2, 1e20},      {123.456, 0, 123}, {0, 2, 0},        {99.995, 2, 100},
      {1.0 / 3, 10, 0.3333333333},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTo(c.value, c.decimals), c.want) << c.value << " @" << c.decimals;
  EXPECT_FALSE(std::signbit(RoundTo(-0.004, 2)));
  EXPECT_TRUE(std::isnan(RoundTo(std::nan(""), 2)));
}

// The tolerance lies between 0.9e-7 and 2e-7 at 100. 1000 - 400.1 - 599.9 leaves a residue of
// order 1e-13, which counts as zero, while one cent does not.
TEST(Amounts, EqualWithinTolerance) {
  EXPECT_TRUE(SameNumber(0.1 + 0.2, 0.3));
  EXPECT_TRUE(SameNumber(100, 100 + 0.9e-7));
  EXPECT_FALSE(SameNumber(100, 100 + 2e-7));
  EXPECT_TRUE(IsZeroAmount(1000 - 400.1 - 599.9));
  EXPECT_FALSE(IsZeroAmount(0.01));
}

TEST(Numbers, PeriodNumbersCompareWithinTheSystemsTolerance) {
  struct Case {
    double stored, wanted;
    bool same;
  } cases[] = {
      {2024, 2024, true},         {2024, 2023, false},      {12, 12 + 0.5e-7, true}, {12, 12 + 2e-7, false},
      {0.1 + 0.2 + 2.7, 3, true}, {2024.5, 2024, false},    {0, -0.0, true},         {1, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameNumber(c.stored, c.wanted), c.same) << c.stored << " vs " << c.wanted;
}

// Rounding happens before grouping, so 999.999 carries over into "1,000.00", and -1234.5 with no
// decimals gives "-1,235". FormatFixed shows -0.001 as "0.00" with no minus sign. For 7.25 with -1
// decimals it gives "7", rounding to a whole number, whereas RoundTo rounds to tens for negative
// decimals.
TEST(FormatNumbers, FixedAndThousands) {
  EXPECT_EQ(FormatThousands(1234567.8, 2), "1,234,567.80");
  EXPECT_EQ(FormatThousands(-1234.5, 0), "-1,235");
  EXPECT_EQ(FormatThousands(999.999, 2), "1,000.00");
  EXPECT_EQ(FormatThousands(12, 2), "12.00");
  EXPECT_EQ(FormatThousands(123456, 0), "123,456");
  EXPECT_EQ(FormatFixed(3.5, 2), "3.50");
  EXPECT_EQ(FormatFixed(2.675, 2), "2.68");
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(FormatFixed(7.5, 0), "8");
  EXPECT_EQ(FormatFixed(7.25, -1), "7");
}

}  // namespace
}  // namespace yj::text
