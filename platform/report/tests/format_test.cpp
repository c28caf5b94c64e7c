// Display formats, money-line digits and [#...#] expressions.
#include <gtest/gtest.h>

#include <map>

#include "platform/report/expression.h"
#include "platform/report/value_format.h"
#include "platform/text/chinese_text.h"

namespace yj::report {
namespace {

TEST(ReportFormat, Numbers) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {1234567.891, "#,##0.00;;#", "1,234,567.89"},
      {-1234.5, "#,##0.00;;#", "-1,234.50"},
      {0, "#,##0.00;;#", ""},
      {0.004, "#,##0.00;;#", ""},     // rounds to zero: the zero section
      {-0.004, "#,##0.00;;#", ""},
      {0.005, "#,##0.00;;#", "0.01"},
      {2.675, "0.00", "2.68"},
      {0, "0.00", "0.00"},
      {0, "0.00;;#", ""},
      {12.5, "0", "13"},
      {999.999, "#,##0.00", "1,000.00"},
      {1234.5, "$#,##0.00", "￥1,234.50"},
      {-3, "0.00;(0.00)", "(3.00)"},
      {0.25, "0%", "25%"},
      {5, "0.##", "5"},
      {5.1, "0.##", "5.1"},
      {7, "", "7"},
      {0.1 + 0.2, "", "0.3"},
      {42, "\"第\"0\"号\"", "第42号"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
  }
}

TEST(ReportFormat, MoneyInCapitals) {
  for (double v : {0.0, 1234.5, 100.0, 0.05, -8.01, 1000000.1}) {
    EXPECT_EQ(FormatNumber(v, "$$"), text::CapitalMoney(v)) << v;
  }
  EXPECT_EQ(FormatNumber(12345.6, "$$"), "壹万贰仟叁佰肆拾伍元陆角");
}

TEST(ReportFormat, ValuesByType) {
  struct Case {
    const char* text;
    FieldType type;
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"2024-01-05", FieldType::DateTime, "yyyy年MM月dd日", "2024年01月05日"},
      {"2024年3月7日", FieldType::DateTime, "yyyy年M月d日", "2024年3月7日"},
      {"45296", FieldType::DateTime, "yyyy-MM-dd", "2024-01-05"},  // a serial number
      {"不是日期", FieldType::DateTime, "yyyy", "不是日期"},
      {"", FieldType::Float, "0.00", ""},  // no value prints nothing
      {"1234.5", FieldType::Float, "", "1234.5"},
      {"3.6", FieldType::Integer, "", "4"},
      {"1234.5", FieldType::Currency, "", "1,234.50"},
      {"abc", FieldType::String, "0.00", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatValue(c.text, c.type, c.format), c.expected) << c.text;
}

TEST(ReportFormat, MoneyLineDigits) {
  using V = std::vector<std::string>;
  EXPECT_EQ(MoneyDigits(1234.5, 8, true), (V{"", "￥", "1", "2", "3", "4", "5", "0"}));
  EXPECT_EQ(MoneyDigits(0.05, 5, false), (V{"", "", "0", "0", "5"}));
  EXPECT_EQ(MoneyDigits(-12, 6, true), (V{"-", "￥", "1", "2", "0", "0"}));
  // Signs give way before digits; digits that do not fit give nothing.
  EXPECT_EQ(MoneyDigits(1234.5, 6, true), (V{"1", "2", "3", "4", "5", "0"}));
  EXPECT_TRUE(MoneyDigits(123456.78, 5, true).empty());
  // A minus never gives way: a negative figure never reads as positive.
  EXPECT_EQ(MoneyDigits(-1234.5, 7, true), (V{"-", "1", "2", "3", "4", "5", "0"}));
  EXPECT_TRUE(MoneyDigits(-1234.5, 6, true).empty());
  EXPECT_TRUE(MoneyDigits(-1234.5, 6, false).empty());
  // Fourteen slots hold every amount of the amount range.
  EXPECT_EQ(MoneyDigits(999999999999.99, 14, true), V(14, "9"));
  EXPECT_EQ(MoneySlotNames(14),
            (V{"千", "百", "十", "亿", "千", "百", "十", "万", "千", "百", "十", "元", "角", "分"}));
  // Beyond the amount range: no digits rather than wrong cents.
  EXPECT_TRUE(MoneyDigits(12345678901234.56, 20, false).empty());
  EXPECT_EQ(MoneySlotNames(11), (V{"亿", "千", "百", "十", "万", "千", "百", "十", "元", "角", "分"}));
}

// Names for the expression tests: fields, parameters and a summary box.
NameResolver Names() {
  return [](NameKind kind, std::string_view name) -> std::optional<NamedValue> {
    static const std::map<std::string, NamedValue> fields = {
        {"金额", {"1234.5", FieldType::Float, "#,##0.00"}},
        {"小 计", {"80", FieldType::Float, {}}},
        {"制单", {"字段制单", FieldType::String, {}}},
        {"日期", {"2024-02-03", FieldType::DateTime, {}}},
    };
    static const std::map<std::string, NamedValue> parameters = {
        {"预支", {"500", FieldType::Float, "0.00"}},
        {"制单", {"参数制单", FieldType::String, {}}},
        {"SummaryBox2", {"612.25", FieldType::Float, {}}},
    };
    const std::string n(name);
    if (kind == NameKind::SystemVar) {
      if (n == "PageNumber") return NamedValue{"3", FieldType::Integer, {}};
      return std::nullopt;
    }
    if (kind != NameKind::Parameter && fields.count(n)) return fields.at(n);
    if (kind != NameKind::Field && parameters.count(n)) return parameters.at(n);
    return std::nullopt;
  };
}

TEST(ReportExpression, TextsWithExpressions) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"金额：[#金额#]", "金额：1,234.50"},           // the field's own format
      {"[#金额:$$#]", "壹仟贰佰叁拾肆元伍角"},
      {"[#预支-SummaryBox2:0.00#]", "-112.25"},      // arithmetic over names
      {"[#(预支+20)*2#]", "1040"},
      {"[#小 计#]", "80"},                            // a name with a blank inside
      {"[#制单#]/[#Parameter(制单)#]/[#Field(制单)#]", "字段制单/参数制单/字段制单"},
      {"第[#SystemVar(PageNumber)#]页", "第3页"},
      {"[#日期:yyyy年MM月dd日#]", "2024年02月03日"},
      {"[#没有这个#]空", "空"},
      {"[#金额", "[#金额"},                            // not closed: left as it is
      {"乕#1", "乕#1"},                                // a trail byte '[' starts nothing
      {"癩[#预支#]", "癩500.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateText(c.text, Names()), c.expected) << c.text;
  EXPECT_TRUE(HasExpressions("a[#b#]"));
  EXPECT_FALSE(HasExpressions("乕#"));
}

}  // namespace
}  // namespace yj::report
