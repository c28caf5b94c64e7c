// Capital numerals, money in capital words and pinyin initials.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/text/chinese_text.h"

namespace yj::text {
namespace {

// Each digit 0 to 9 has its capital form; any other int, such as 10 or -1, gives an empty text.
TEST(CapitalNumerals, Digits) {
  const char* want[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(CapitalDigit(d), want[d]) << d;
  EXPECT_EQ(CapitalDigit(10), "");
  EXPECT_EQ(CapitalDigit(-1), "");
}

// One 零 stands for a run of zeros between nonzero digits or at the head of a four-digit group
// after a higher one (10010, 100100, 1000010000); none appears when the lower group starts with a
// nonzero digit (1001000 is 壹佰万壹仟).
TEST(CapitalNumerals, Numbers) {
  struct Case {
    std::int64_t value;
    const char* want;
  };
  const Case cases[] = {
      {0, "零"},
      {7, "柒"},
      {10, "壹拾"},
      {15, "壹拾伍"},
      {105, "壹佰零伍"},
      {1000, "壹仟"},
      {1001, "壹仟零壹"},
      {1010, "壹仟零壹拾"},
      {10000, "壹万"},
      {10010, "壹万零壹拾"},
      {100100, "壹拾万零壹佰"},
      {1001000, "壹佰万壹仟"},
      {12345678, "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌"},
      {100000000, "壹亿"},
      {100000001, "壹亿零壹"},
      {110000000, "壹亿壹仟万"},
      {1000010000, "壹拾亿零壹万"},
      {1000000000000, "壹万亿"},
      {10001000000, "壹佰亿零壹佰万"}, {100010000000, "壹仟亿壹仟万"},
      {-305, "负叁佰零伍"},
  };
  for (const Case& c : cases) EXPECT_EQ(CapitalNumber(c.value), c.want) << c.value;
  // The int64 minimum has no positive counterpart in int64, so the check asks only that some text
  // comes back.
  EXPECT_FALSE(CapitalNumber(std::numeric_limits<std::int64_t>::min()).empty());
}

// Whole yuan end in 整, and any 角 or 分 takes its place. A zero 角 before 分 becomes 零 (1.05), and an
// amount under one yuan starts at its first nonzero unit (0.5 is 伍角, 0.05 is 伍分).
TEST(CapitalMoney, ReceiptWording) {
  struct Case {
    double amount;
    const char* want;
  };
  const Case cases[] = {
      {1234.5, "壹仟贰佰叁拾肆元伍角"},
      {100, "壹佰元整"},
      {0.05, "伍分"},
      {0, "零元整"},
      {0.5, "伍角"},
      {1.05, "壹元零伍分"},
      {10.05, "壹拾元零伍分"},
      {1.55, "壹元伍角伍分"},
      {1680.32, "壹仟陆佰捌拾元叁角贰分"},
      {100000, "壹拾万元整"},
      {105000.07, "壹拾万伍仟元零柒分"},
      {-42.1, "负肆拾贰元壹角"},
      {2.675, "贰元陆角捌分"},     // rounded to the cent, half away from zero
      {0.004, "零元整"},
      {1000 - 400.1, "伍佰玖拾玖元玖角"},
      {1e9, "壹拾亿元整"},
      {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      // Beyond the amount range there are no exact cents: nothing is written.
      {12345678901234.56, ""},
      {1e20, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CapitalMoney(c.amount), c.want) << c.amount;
}

// Only the first character counts. ASCII letters come back upper-case and digits as they are,
// while other ASCII gives nothing. Each boundary character of a level-1 initial checks that the
// letter changes exactly at its first code.
TEST(Pinyin, InitialOfTheFirstCharacter) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"张三", "Z"}, {"王", "W"}, {"李", "L"}, {"砚", "Y"},  {"啊", "A"},  {"芭", "B"},  {"擦", "C"},
      {"搭", "D"},   {"蛾", "E"}, {"发", "F"}, {"噶", "G"},  {"哈", "H"},  {"击", "J"},  {"喀", "K"},
      {"垃", "L"},   {"妈", "M"}, {"拿", "N"}, {"哦", "O"},  {"啪", "P"},  {"期", "Q"},  {"然", "R"},
      {"撒", "S"},   {"塌", "T"}, {"挖", "W"}, {"昔", "X"},  {"压", "Y"},  {"匝", "Z"},  {"座", "Z"},
      {"薄", "B"},   {"北京", "B"}, {"河北", "H"}, {"广东", "G"}, {"深圳", "S"}, {"a1", "A"}, {"Q", "Q"},
      {"7号", "7"},  {"", ""},    {"，", ""},   {"-", ""},   {"\xB0", ""},
      // Polyphonic level-1 hanzi read as GB2312 orders them.
      {"长沙", "C"}, {"厦门", "X"}, {"茄", "Q"},
      // GB2312 level 2 and the GBK extensions, from the table.
      {"霁", "J"}, {"亳州", "B"}, {"漯河", "L"}, {"衢州", "Q"}, {"瞿", "Q"}, {"誠", "C"}, {"鎔", "R"},
      {"發", "F"}, {"\x81\x3F", ""}, {"\xA1\xA1", ""}, {"\xA8\x40", ""},
  };
  // The only byte checked against the table's edge is 0x3F, one below PinyinTableFirstTrail, which
  // makes the column negative and gives an empty text.
  for (const Case& c : cases) EXPECT_EQ(PinyinInitial(c.text), c.want) << yj::testing::ShowGbk(c.text);
}

}  // namespace
}  // namespace yj::text
