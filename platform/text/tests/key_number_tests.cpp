// The one reading of a key box: each form a box may hold gives the key's one
// form or the refusal naming the box.
#include "platform/text/key_number.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/text/number_text.h"

namespace yj::text {
namespace {

// No two texts of one key are stored or looked up apart: every form the rule
// reads gives the one form, every other is refused with the box named.
TEST(KeyReading, GivesTheOneFormOrTheRefusalNamingTheBox) {
  const std::string fullWidth = "\xA3\xB2\xA3\xB0\xA3\xB2\xA3\xB6";  // ２０２６
  struct Case {
    std::string typed;
    bool year;         // a year box, else a month box
    const char* form;  // nullptr: refused
  };
  const Case cases[] = {
      {"2026", true, "2026"},   {" 2026", true, "2026"},   {"2026 ", true, "2026"},    {"02026", true, "2026"},
      {"2026.", true, nullptr}, {"2026.0", true, nullptr}, {fullWidth, true, nullptr}, {"+2026", true, nullptr},
      {"-2026", true, nullptr}, {"1e3", true, nullptr},    {"", true, nullptr},        {" ", true, nullptr},
      {"1899", true, nullptr},  {"10000", true, nullptr},  {"12", false, "12"},        {"012", false, "12"},
      {" 1", false, "1"},       {"12.", false, nullptr},   {"1.5", false, nullptr},    {"+1", false, nullptr},
      {"13", false, nullptr},   {"0", false, nullptr},     {"1e1", false, nullptr},
  };
  for (const Case& c : cases) {
    const KeyReading key = c.year ? ReadYearKey(c.typed, "年度") : ReadMonthKey(c.typed, "月");
    const std::string caption = c.year ? "年度：" : "月：";
    const std::int64_t min = c.year ? 1900 : 1, max = c.year ? 9999 : 12;
    if (c.form) {
      EXPECT_TRUE(key.ok) << "[" << c.typed << "] " << key.error;
      EXPECT_EQ(key.form, c.form) << "[" << c.typed << "]";
      EXPECT_EQ(IntToText(key.value), c.form) << "[" << c.typed << "]";
      EXPECT_TRUE(IsKeyForm(key.form, min, max));
    } else {
      EXPECT_FALSE(key.ok) << "[" << c.typed << "] read as " << key.form;
      EXPECT_EQ(key.error.rfind(caption, 0), 0u) << "[" << c.typed << "] " << key.error;
      EXPECT_TRUE(key.form.empty());
    }
    // Only the one form itself passes as a key a table may store.
    EXPECT_EQ(IsKeyForm(c.typed, min, max), c.form != nullptr && c.typed == c.form) << "[" << c.typed << "]";
  }
  EXPECT_EQ(ReadYearKey("2026.", "年度").error, "年度：必须是 1900 到 9999 之间的整数");
  EXPECT_EQ(ReadMonthKey("1.5", "月").error, "月：必须是 1 到 12 之间的整数");
  const KeyReading day = ReadDayKey("016", "日", 2026, 2);
  EXPECT_TRUE(day.ok);
  EXPECT_EQ(day.form, "16");
  EXPECT_EQ(ReadDayKey("16.", "日", 2026, 2).error, "日：必须是 1 到 28 之间的整数");
  EXPECT_FALSE(ReadDayKey("29", "日", 2026, 2).ok);
}

}  // namespace
}  // namespace yj::text
