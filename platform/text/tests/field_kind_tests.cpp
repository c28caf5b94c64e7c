// The one rule of each field kind: what typing and pasting put in, and what
// the save reads.
#include "platform/text/control_characters.h"
#include "platform/text/field_kind.h"
#include "platform/text/key_text.h"

#include <gtest/gtest.h>

#include <string>

namespace yj::text {
namespace {

struct InsertCase {
  const char* what;
  FieldKind kind;
  std::string before, inserted, after;
  bool pasted;
  bool taken;
  std::string text;    // what goes in when taken
  std::string message;  // error when refused ("" when taken)
};

TEST(FieldKind, InsertionsFollowTheKindsRule) {
  const FieldKind amount = FieldKind::Amount("借方");
  const FieldKind number = FieldKind::WholeNumber("号", 1, 99999);
  const FieldKind month = FieldKind::Month("月");
  const FieldKind year = FieldKind::Year("年");
  const FieldKind code = FieldKind::Code("代码", 15);
  const FieldKind key = FieldKind::KeyText("档案编号", 10);
  const FieldKind summary = FieldKind::Text("摘要", 60);
  const FieldKind memo = FieldKind::Memo("备注");
  const std::string sixty(60, 'a');
  const InsertCase cases[] = {
      {"a spreadsheet's two cells are two values", amount, "", "1000\t400", "", true, false, "",
       "借方：只能是数字，最多两位小数"},
      {"one pasted amount with its line break", amount, "", "1000.5\r\n", "", true, true, "1000.5", ""},
      {"letters in an amount", amount, "", "ab1.234", "", true, false, "", "借方：只能是数字，最多两位小数"},
      {"a typed letter in an amount", amount, "12", "a", "", false, false, "", "借方：只能是数字，最多两位小数"},
      {"a third decimal typed", amount, "1.23", "4", "", false, false, "", "借方：最多两位小数"},
      {"full-width digits are digits", amount, "", "１２３", "", true, true, "123", ""},
      {"an exponent is no amount", amount, "", "1e3", "", true, false, "", "借方：只能是数字，最多两位小数"},
      {"beyond the amount range", amount, "", "99999999999999", "", true, false, "",
       "借方：超出金额范围（绝对值最大 999,999,999,999.99）"},
      {"a whole number beyond its range", number, "", "99999999999", "", true, false, "",
       "号：必须是 1 到 99999 之间的整数"},
      {"a decimal in a whole number", number, "", "12.7", "", true, false, "", "号：必须是 1 到 99999 之间的整数"},
      // A point typed into a whole number stays, and so does the digit after
      // it: 1.5 never becomes 15. The edit's end refuses it (below).
      {"a typed point in a whole number stays as typed", number, "1", ".", "", false, true, ".", ""},
      {"a digit after the point stays", number, "1.", "5", "", false, true, "5", ""},
      {"a sixth digit typed", number, "99999", "9", "", false, false, "", "号：必须是 1 到 99999 之间的整数"},
      // A value beyond the range keeps what was typed, so the typist sees
      // it, and is refused with the range when the edit ends (below).
      {"month 13 stays as typed", month, "1", "3", "", false, true, "3", ""},
      {"a third digit of a month", month, "13", "1", "", false, false, "", "月：必须是 1 到 12 之间的整数"},
      {"a pasted month 13 is refused whole", month, "", "13", "", true, false, "", "月：必须是 1 到 12 之间的整数"},
      // A paste over a selection shows as the part of the text that changed:
      // 2023-01-02 pasted over 2024-03-05 is "3-01-02" after "202".
      {"a date pasted over one it begins as", FieldKind::Date("出生年月"), "202", "3-01-02", "", true, true, "3-01-02",
       ""},
      {"a part of a date pasted alone is none", FieldKind::Date("出生年月"), "", "3-01-02", "", true, false, "",
       "出生年月：日期应写作 19850301、1985-03-01 或 1985/3/1"},
      {"11 in a box of 0 to 10 stays as typed", FieldKind::WholeNumber("小数位数", 0, 10), "1", "1", "", false, true,
       "1", ""},
      {"month 0 on the way to 05", month, "", "0", "", false, true, "0", ""},
      // So does a point typed into a year, month or day, with what follows
      // it: 1.2 never becomes 12 (the edit's end refuses it).
      {"a typed point in a day stays", FieldKind::Day("日"), "1", ".", "", false, true, ".", ""},
      {"a digit after a day's point stays", FieldKind::Day("日"), "1.", "2", "", false, true, "2", ""},
      {"a digit after a month's point stays", month, "1.", "5", "", false, true, "5", ""},
      {"a digit after a year's point stays", year, "2026.", "1", "", false, true, "1", ""},
      {"year 1x", year, "1", "x", "", false, false, "", "年：必须是 1900 到 9999 之间的整数"},
      {"a pasted code too long is refused, never cut", code, "", std::string(30, '1'), "", true, false, "",
       "代码：最多 15 个字节"},
      {"a code with a blank inside", code, "", "10 01", "", true, false, "",
       "代码：只能是字母、数字和 - _ .，不能有空格"},
      {"a key text pasted with outer blanks and full-width digits", key, "", " １０００１ ", "", true, true, "10001",
       ""},
      {"a key text longer than its width is refused", key, "", std::string(11, '1'), "", true, false, "",
       "档案编号：最多 10 个字节"},
      {"a pasted tab and line break become spaces", summary, "", "收\t款\r\n第二行\a\b", "", true, true, "收 款 第二行",
       ""},
      {"a paste beyond the width is refused whole, never cut", summary, "", sixty + "bbb", "", true, false, "",
       "摘要：最多 60 个字节"},
      {"a paste of which one character would not fit is refused whole", summary, std::string(57, 'x'), "收款", "", true,
       false, "", "摘要：最多 60 个字节"},
      {"a paste that fits exactly is taken", summary, std::string(56, 'x'), "收款", "", true, true, "收款", ""},
      {"typing stops at the width", summary, std::string(59, 'x'), "收", "", false, false, "", "摘要：最多 60 个字节"},
      {"a memo keeps its line breaks", memo, "", "a\r\nb\tc\x01", "", true, true, "a\nb c", ""},
  };
  for (const InsertCase& c : cases) {
    const FieldInsertion r = InsertIntoField(c.kind, c.before, c.inserted, c.after, c.pasted);
    ASSERT_EQ(r.ok(), c.taken) << c.what;
    if (c.taken) {
      EXPECT_EQ(r->text, c.text) << c.what;
      EXPECT_EQ(c.message, "") << c.what;
    } else {
      EXPECT_EQ(r.error(), c.message) << c.what;
    }
  }
}

TEST(FieldKind, APasteThatDoesNotFitAtAllIsRefused) {
  const FieldInsertion r = InsertIntoField(FieldKind::Text("摘要", 60), std::string(59, 'x'), "收款", "", true);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "摘要：最多 60 个字节");
}

// A name, a key or an INI value never holds a control character: the save
// refuses it and the message names which one, after the field's caption.
TEST(FieldKind, TheSaveRefusesControlCharactersNamingWhich) {
  struct Case {
    FieldKind kind;
    std::string text;
    std::string error;  // empty: taken as it stands
  };
  const Case cases[] = {
      {FieldKind::Text("摘要", 0), "a\tb", "摘要：不能含有制表符"},
      {FieldKind::Text("", 0), "工资\r\n三", "不能含有换行符"},
      {FieldKind::KeyText("帐套名称", 20), "工资二\x01组", "帐套名称：不能含有控制字符 0x01"},
      {FieldKind::Text("名称", 0), "组\x07", "名称：不能含有控制字符 0x07"},
      {FieldKind::Text("名称", 0), "a\x7F", "名称：不能含有控制字符 0x7F"},
      {FieldKind::Memo("备注"), "第一行\r\n第二行", ""},
      {FieldKind::Memo("备注"), "第一行\b", "备注：不能含有控制字符 0x08"},
      // 誠 is D5 5C and 發 B0 6C: trail bytes are no control characters.
      {FieldKind::Text("名称", 0), "\xD5\x5C\xB0\x6C", ""},
  };
  for (const Case& c : cases) {
    const FieldReading r = ReadField(c.kind, c.text);
    EXPECT_EQ(r.ok, c.error.empty()) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
    EXPECT_EQ(ControlCharacterRefusal(c.kind, c.text), c.error) << c.text;
  }
}

// One rule of the control characters a text holds, asked by every check:
// what a box takes while it is typed (MayBecomeField), what its save
// refuses (ControlCharacterRefusal) and what the INI writer and the table
// store refuse (FindControlCharacter) agree on every text. A memo holds its
// line breaks, CR and LF alike, and nothing else.
TEST(FieldKind, OneRuleOfControlCharactersForEveryCheck) {
  const std::string texts[] = {"a\tb",
                               "a\rb",
                               "a\nb",
                               "a\r\nb",
                               "a\x01",
                               "a\x1F",
                               "a\x7F",
                               std::string("a\0b", 3),
                               "\xD5\x5C\xB0\x6C",
                               "收款",
                               "",
                               "\x81\n",
                               "\x81\t",
                               "ab\x81\r",
                               "ab\x81",
                               "\x81\r\n",
                               "\xB0\x21",
                               "\x81\x40"};
  for (const std::string& t : texts) {
    for (const FieldKind& kind : {FieldKind::Text("名称", 0), FieldKind::KeyText("名称", 0), FieldKind::Memo("备注")}) {
      const bool memo = kind.id == FieldKindId::Memo;
      const bool holds = FindControlCharacter(t, memo) == std::string::npos;
      EXPECT_EQ(ControlCharacterRefusal(kind, t).empty(), holds) << t << " memo " << memo;
      EXPECT_EQ(MayBecomeField(kind, t), holds) << t << " memo " << memo;
    }
  }
  EXPECT_EQ(FindControlCharacter("ab\tc"), 2u);
  EXPECT_EQ(FindControlCharacter("第一行\r\n第二行", true), std::string::npos);
  EXPECT_EQ(FindControlCharacter("第一行\r\n第二行\t", true), 14u);
  // A lead byte without a trail byte is refused where it stands.
  EXPECT_EQ(FindControlCharacter("\x81\n", true), 0u);
  EXPECT_EQ(FindControlCharacter("ab\x81\r"), 2u);
  EXPECT_EQ(FindControlCharacter("ab\x81"), 2u);
  EXPECT_EQ(FindControlCharacter("\x81\x40\x81\xFE"), std::string::npos);
  EXPECT_EQ(ControlCharacterRefusal(FieldKind::Text("名称", 0), "ab\x81"), "名称：不能含有不完整的汉字（第 3 个字节）");
}

TEST(FieldKind, TheSaveReadsThroughTheSameRule) {
  EXPECT_EQ(ReadField(FieldKind::Month("月"), "13").error, "月：必须是 1 到 12 之间的整数");
  EXPECT_EQ(ReadField(FieldKind::WholeNumber("小数位数", 0, 10), "11").error, "小数位数：必须是 0 到 10 之间的整数");
  EXPECT_EQ(ReadField(FieldKind::WholeNumber("单据编号", 1, 2147483647), "1.5").error,
            "单据编号：必须是 1 到 2147483647 之间的整数");
  EXPECT_EQ(ReadField(FieldKind::Day("日"), "1.2").error, "日：必须是 1 到 31 之间的整数");
  EXPECT_FALSE(ReadField(FieldKind::Month("月"), "1.2").ok);
  EXPECT_FALSE(ReadField(FieldKind::Year("年"), "2026.1").ok);
  EXPECT_TRUE(ReadField(FieldKind::Amount("金额"), "1234.5").ok);
  EXPECT_EQ(ReadField(FieldKind::Amount("金额"), "ab1.234").error, "金额：只能是数字，最多两位小数");
  EXPECT_TRUE(ReadField(FieldKind::Amount("金额"), "").empty);
  EXPECT_EQ(ReadField(FieldKind::KeyText("档案编号", 10), " １０００１ ").stored, "10001");
  EXPECT_EQ(ReadField(FieldKind::Text("摘要", 4), "收款了").error, "摘要：最多 4 个字节");
  for (const char* date : {"19850301", "1985-03-01", "1985/3/1", "1985.3.1"}) {
    const FieldReading r = ReadField(FieldKind::Date("出生年月"), date);
    EXPECT_TRUE(r.ok) << date;
    EXPECT_EQ(r.stored, "1985-03-01") << date;
  }
  EXPECT_FALSE(ReadField(FieldKind::Date("出生年月"), "19850231").ok);
  EXPECT_FALSE(ReadField(FieldKind::Date("出生年月"), "1985-03-01 1").ok);
}

TEST(FieldKind, KeyTextsAndPastedTexts) {
  EXPECT_EQ(NormalizeKeyText("\t１０００１Ａｂ　"), "10001Ab");
  EXPECT_EQ(HalfWidthAscii("（全角）ＡＢ"), "(全角)AB");
  EXPECT_EQ(CleanPastedText("a\r\nb\nc\rd\te\x1f\x7f"), "a b c d e");
  EXPECT_EQ(CommittedFieldText(FieldKind::KeyText("档案编号", 10), " 10001 "), "10001");
  // A key box shows what the save stores: full-width signs of a name stay.
  EXPECT_EQ(CommittedFieldText(FieldKind::KeyText("科目名称", 20), "应交税费（增值税）"), "应交税费（增值税）");
  EXPECT_EQ(CommittedFieldText(FieldKind::Text("摘要", 10), " 10001 "), " 10001 ");
  // A code box shows what its save stores: half-width, no outer blanks.
  const FieldKind code = FieldKind::Code("单位编号", 4);
  EXPECT_EQ(CommittedFieldText(code, " １００２ "), "1002");
  EXPECT_EQ(CommittedFieldText(code, " １００２ "), ReadField(code, " １００２ ").stored);
}

// The wheel keeps a box within its kind's range; other kinds it leaves alone.
TEST(FieldKind, TheWheelStepsWithinTheKindsRange) {
  struct Case {
    FieldKind kind;
    const char* text;
    int steps;
    const char* result;  // nullptr: the wheel does nothing
  };
  const Case cases[] = {
      {FieldKind::Month("月"), "12", 1, "12"},      {FieldKind::Month("月"), "30", 3, "12"},
      {FieldKind::Month("月"), "0", -1, "1"},       {FieldKind::Month("月"), "x", 1, "2"},
      {FieldKind::Day("日"), "30", 5, "31"},        {FieldKind::Year("年"), "9998", 3, "9999"},
      {FieldKind::Year("年"), "", 1, "1900"},       {FieldKind::Year("年"), "2024", -1, "2023"},
      {FieldKind::WholeNumber("号", 1, 999999), "999999", 1, "999999"},
      {FieldKind::WholeNumber("差", -5, 5), "-4", -3, "-5"},
      {FieldKind::Decimal("上边距", 1, 0, 10), "2.5", 1, "3.5"},
      {FieldKind::Amount("金额"), "12", 1, nullptr},  {FieldKind::Date("日期"), "2024-01-01", 1, nullptr},
      {FieldKind::Text("摘要", 10), "1", 1, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> stepped = StepField(c.kind, c.text, c.steps);
    if (c.result) {
      EXPECT_EQ(stepped.value_or("(none)"), c.result) << c.kind.caption << " " << c.text << " " << c.steps;
    } else {
      EXPECT_FALSE(stepped) << c.kind.caption;
    }
  }
}

}  // namespace
}  // namespace yj::text
