// Values convert between texts, numbers, bools and dates as the system does.
#include "platform/store/value.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/date_time.h"

namespace yj::store {
namespace {

// Each case builds a value of one kind and expects AsText to give the shown text.
TEST(StoreValue, ConvertsEveryKindToText) {
  const double day = text::DateSerial({2024, 1, 5});
  // This serial has a time-of-day fraction, so its text gets " 13:04:05"; the whole-day serial on
  // the line above gives the date alone.
  const double moment = text::DateSerial({2024, 1, 5, 13, 4, 5});
  struct Case {
    Value value;
    std::string text;
  };
  // 1000 - 400.1 is not exactly 599.9 as a double, yet its text must read "599.9". A NaN date
  // builds an empty value, so its text is "". Bytes come back unchanged, including bytes below
  // 0x20.
  const Case cases[] = {
      {Value(), ""},
      {Value("会计"), "会计"},
      {Value(1000 - 400.1), "599.9"},
      {Value(42), "42"},
      {Value(std::int64_t{-9000000000}), "-9000000000"},
      {Value(true), "真"},
      {Value(false), "假"},
      {Value::Date(day), "2024-01-05"},
      {Value::Date(moment), "2024-01-05 13:04:05"},
      {Value::Date(NAN), ""},
      {Value::Bytes(std::string("\x01\x02", 2)), std::string("\x01\x02", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.AsText(), c.text);
}

TEST(StoreValue, ReadsNumbersBoolsAndDatesFromTexts) {
  EXPECT_DOUBLE_EQ(Value("12abc").AsNumber(), 12);
  EXPECT_DOUBLE_EQ(Value("abc").AsNumber(), 0);
  EXPECT_DOUBLE_EQ(Value(" -3.5").AsNumber(), -3.5);
  EXPECT_EQ(Value("2.5").AsInt(), 3);  // nearest, half away from zero
  EXPECT_EQ(Value(-2.5).AsInt(), -3);
  // Rounded, not truncated: 2.9999999999 gives 3.
  EXPECT_EQ(Value(2.9999999999).AsInt(), 3);
  EXPECT_EQ(Value(NAN).AsInt(), 0);
  EXPECT_TRUE(Value("真").AsBool());
  EXPECT_TRUE(Value("TRUE").AsBool());
  // Neither 真 nor true, so the text's leading number decides: 2 is not 0, so the result is true.
  EXPECT_TRUE(Value("2").AsBool());
  EXPECT_FALSE(Value("假").AsBool());
  // Empty text reads as the number 0, so the result is false.
  EXPECT_FALSE(Value("").AsBool());
  EXPECT_EQ(Value("2024-01-05").AsDate(), text::DateSerial({2024, 1, 5}));
  EXPECT_FALSE(Value("not a date").AsDate().has_value());
  // Blank text gives no date before ParseDate is asked.
  EXPECT_FALSE(Value("").AsDate().has_value());
  // A number is taken as the serial itself.
  EXPECT_EQ(Value(45000.5).AsDate(), 45000.5);
}

TEST(StoreValue, KeepsKindsApart) {
  EXPECT_EQ(Value("1").GetKind(), Value::Kind::Text);
  // An int picks the integral constructor and 1.0 picks the double one, so the two kinds differ.
  EXPECT_EQ(Value(1).GetKind(), Value::Kind::Integer);
  EXPECT_EQ(Value(1.0).GetKind(), Value::Kind::Number);
  EXPECT_EQ(Value(true).GetKind(), Value::Kind::Bool);
  // Kinds are compared first, so equal texts of different kinds are unequal.
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_EQ(Value("a"), Value(std::string("a")));
}

}  // namespace
}  // namespace yj::store
