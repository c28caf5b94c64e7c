// The year codes of per-year table names and the number-box steps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/books/number_box.h"
#include "shell/books/year_code.h"

namespace yj::shell {
namespace {

TEST(YearToLetterCode, DigitsBecomeLetters) {
  struct Case {
    std::string year, code;
  };
  const Case cases[] = {{"2009", "bjji"}, {"2010", "bjaj"}, {"2024", "bjbd"}, {"123456789", "abcdefghi"},
                        {"", ""},         {"20 4", "bjjd"}, {"x1", "ja"}};
  for (const Case& c : cases) EXPECT_EQ(YearToLetterCode(c.year), c.code) << c.year;
}

TEST(StepNumberText, StepsClampsAndRestarts) {
  struct Case {
    std::string text;
    int step, maximum;
    std::string result;
  };
  const Case cases[] = {
      {"5", 1, 0, "6"},       {"5", -1, 0, "4"},    {"1", -1, 0, "0"},    {"0", -1, 0, "0"},
      {"0", 1, 0, "2"},       {"abc", 1, 0, "2"},   {"", -1, 0, "0"},     {"-3", 1, 0, "2"},
      {"30", 1, 31, "31"},    {"31", 1, 31, "31"},  {"40", -1, 31, "31"}, {"29", 1, 31, "30"},
      {"2024", 1, 0, "2025"}, {"12abc", 1, 0, "13"}, {"2.5", 1, 0, "3.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepNumberText(c.text, c.step, c.maximum), c.result) << c.text << " step=" << c.step;
}

}  // namespace
}  // namespace yj::shell
