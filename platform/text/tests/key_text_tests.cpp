// Key texts compare as stored: outer blanks gone, full-width digits and
// letters taken as ASCII, every other character (and trail bytes) untouched.
#include <gtest/gtest.h>

#include "platform/text/key_text.h"
#include "testing/gbk_print.h"

namespace yj::text {
namespace {

TEST(NormalizeKeyText, OuterBlanksGoAndFullWidthDigitsAndLettersBecomeAscii) {
  struct Case {
    const char* typed;
    const char* key;
  };
  const Case cases[] = {
      {"10001", "10001"},
      {"10001 ", "10001"},
      {" 10001", "10001"},
      {"\t10001\t", "10001"},
      {"１０００１", "10001"},
      {"\xA1\xA1" "10001\xA1\xA1", "10001"},     // full-width spaces
      {"Ａｂ１２", "Ab12"},
      {"10 01", "10 01"},                          // inner blanks stay
      {"管理费用 ", "管理费用"},
      {"（一）部", "（一）部"},                      // other full-width characters stay
      {"\xA3\xA1", "\xA3\xA1"},                   // full-width '!' is no digit or letter
      {"誠\\", "誠\\"},                            // D5 5C: a trail byte that looks like '\'
      {"\xB0\xA1", "\xB0\xA1"},                   // A1 as a trail byte is no space
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeKeyText(c.typed), c.key) << yj::testing::ShowGbk(c.typed);
}

}  // namespace
}  // namespace yj::text
