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

}  // namespace
}  // namespace yj::shell
