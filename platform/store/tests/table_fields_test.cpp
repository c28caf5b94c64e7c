// Fields: every type keeps its values through a close and reopen, values
// convert to the field's type on writing, texts are cut at a character
// boundary, and blank records read as empty.
#include <cmath>

#include "platform/store/tests/store_test_support.h"
#include "platform/text/date_time.h"

namespace yj::store::testing {
namespace {

class TableFields : public StoreTest {
 protected:
  static std::vector<FieldSpec> EveryType() {
    return {{"字节", FieldType::Byte, 0},     {"短整", FieldType::Short, 0},  {"整数", FieldType::Int, 0},
            {"长整", FieldType::Long, 0},     {"小数", FieldType::Single, 0}, {"双精度", FieldType::Double, 0},
            {"逻辑", FieldType::Bool, 0},     {"日期", FieldType::DateTime, 0}, {"文本", FieldType::Text, 8},
            {"字节集", FieldType::ByteSet, 0}, {"备注", FieldType::Memo, 0}};
  }
};

TEST_F(TableFields, EveryTypeRoundTripsThroughTheFile) {
  const double when = text::DateSerial({2024, 2, 29, 8, 30, 0});
  const std::string bytes("\x00\xff\x10zz", 5);
  const std::string memo(70000, 'm');
  ASSERT_TRUE(CreateTable(PathOf("all.edb"), EveryType())) << LastStoreError();
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("all.edb")));
    ASSERT_TRUE(t.AddRecord({200, -32000, 2000000000, std::int64_t{9000000000000}, 0.1, 1234567.891, true,
                             Value::Date(when), "账簿", Value::Bytes(bytes), memo}))
        << t.LastError();
    ASSERT_TRUE(t.AddBlankRecord());
    ASSERT_TRUE(t.Close());
  }
  Table t;
  ASSERT_TRUE(t.Open(PathOf("all.edb")));
  ASSERT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.Int("字节"), 200);
  EXPECT_EQ(t.Int("短整"), -32000);
  EXPECT_EQ(t.Int("整数"), 2000000000);
  EXPECT_EQ(t.Int("长整"), 9000000000000);
  EXPECT_EQ(t.Text("长整"), "9000000000000");
  EXPECT_DOUBLE_EQ(t.Number("小数"), 0.1);  // single precision reads as its short decimal
  EXPECT_EQ(t.Text("小数"), "0.1");
  EXPECT_DOUBLE_EQ(t.Number("双精度"), 1234567.891);
  EXPECT_TRUE(t.Bool("逻辑"));
  EXPECT_EQ(t.Text("逻辑"), "真");
  EXPECT_DOUBLE_EQ(t.Date("日期"), when);
  EXPECT_EQ(t.Text("日期"), "2024-02-29 08:30:00");
  EXPECT_EQ(t.Text("文本"), "账簿");
  EXPECT_EQ(t.Bytes("字节集"), bytes);
  EXPECT_EQ(t.Get("字节集"), Value::Bytes(bytes));
  EXPECT_EQ(t.Text("备注"), memo);

  ASSERT_TRUE(t.GoNext());  // the blank record: every value empty
  for (int i = 1; i <= t.FieldCount(); ++i) {
    if (t.FieldTypeAt(i) == FieldType::Bool) {
      EXPECT_EQ(t.Text(i), "假");
    } else if (IsNumberType(t.FieldTypeAt(i))) {
      EXPECT_EQ(t.Text(i), "0") << i;
    } else {
      EXPECT_EQ(t.Text(i), "") << i;
    }
  }
  EXPECT_TRUE(t.Get("日期").IsEmpty());
  EXPECT_DOUBLE_EQ(t.Date("日期"), 0);
}

TEST_F(TableFields, StructureIsReportedByPosition) {
  ASSERT_TRUE(CreateTable(PathOf("s.edb"), EveryType()));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("s.edb")));
  ASSERT_EQ(t.FieldCount(), 11);
  EXPECT_EQ(t.FieldName(9), "文本");
  EXPECT_EQ(t.FieldTypeAt(9), FieldType::Text);
  EXPECT_EQ(t.FieldWidth(9), 8u);
  EXPECT_EQ(t.FieldWidth(3), 4u);
  EXPECT_EQ(t.FieldWidth(11), 0u);
  EXPECT_EQ(static_cast<int>(t.FieldTypeAt(8)), 8);
  EXPECT_EQ(t.FieldPosition("备注"), 11);
  EXPECT_EQ(t.FieldPosition("没有"), 0);
  EXPECT_EQ(t.FieldName(0), "");
  EXPECT_EQ(t.FieldName(12), "");
}

TEST_F(TableFields, WritingConvertsToTheFieldType) {
  ASSERT_TRUE(CreateTable(PathOf("c.edb"), EveryType()));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("c.edb")));
  ASSERT_TRUE(t.AddBlankRecord());
  struct Case {
    std::string field;
    Value written;
    std::string text;
  };
  const Case cases[] = {
      {"整数", "2024", "2024"},          // a text into a number field is read as a number
      {"整数", "12abc", "12"},
      {"整数", 3.6, "4"},
      {"字节", 300, "255"},              // held within the type's range
      {"字节", -5, "0"},
      {"短整", 40000, "32767"},
      {"双精度", "599.9", "599.9"},
      {"双精度", true, "1"},
      {"文本", 599.9, "599.9"},          // a number into a text field is written as text
      {"文本", false, "假"},
      {"逻辑", "真", "真"},
      {"逻辑", "0", "假"},
      {"日期", "2024-1-5", "2024-01-05"},
      {"日期", "no date", ""},
      {"日期", 45000, "2023-03-15"},
      {"备注", 12.5, "12.5"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t.Write(c.field, c.written)) << c.field;
    EXPECT_EQ(t.Text(c.field), c.text) << c.field << " <- " << c.written.AsText();
  }
}

TEST_F(TableFields, LongTextsAreCutAtACharacterBoundary) {
  ASSERT_TRUE(CreateTable(PathOf("t.edb"), {{"名", FieldType::Text, 5}}));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("t.edb")));
  struct Case {
    std::string written;
    std::string stored;
  };
  const Case cases[] = {
      {"abcdefg", "abcde"},
      {"会计科目", "会计"},       // 4 bytes fit; the third character would be split
      {"a会计科目", "a会计"},
      {"ab会计", "ab会"},
      {"尾 ", "尾 "},             // trailing blanks are kept
      {std::string("x\0y", 3), "x"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t.AddRecord({c.written}));
    EXPECT_EQ(t.Text(1), c.stored);
    // What a duplicate test compares and what a save checks: the same cut,
    // and "fits" exactly when the text reads back as written.
    EXPECT_EQ(StoredText(c.written, 5), c.stored);
    EXPECT_EQ(TextFitsField(c.written, 5), c.written == c.stored) << c.written;
  }
  EXPECT_TRUE(TextFitsField("会计a", 5));
  EXPECT_TRUE(TextFitsField("", 5));
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(t.Open(PathOf("t.edb")));
  ASSERT_TRUE(t.GoTo(2));
  EXPECT_EQ(t.Text("名"), "会计");
}

TEST_F(TableFields, UnknownFieldsReadEmptyAndRefuseWrites) {
  ASSERT_TRUE(CreateTable(PathOf("u.edb"), SimpleFields()));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("u.edb")));
  ASSERT_TRUE(t.AddRecord({1, "甲"}));
  EXPECT_EQ(t.Text("不存在"), "");
  EXPECT_EQ(t.Number(99), 0);
  EXPECT_FALSE(t.Write("不存在", "x"));
  EXPECT_NE(t.LastError().find("字段不存在"), std::string::npos);
  EXPECT_EQ(LastStoreError(), t.LastError());
  EXPECT_EQ(t.Text("名称"), "甲");
  // Field names match without regard to ASCII case.
  ASSERT_TRUE(CreateTable(PathOf("v.edb"), {{"Code", FieldType::Int, 0}}));
  Table v;
  ASSERT_TRUE(v.Open(PathOf("v.edb")));
  ASSERT_TRUE(v.AddRecord({7}));
  EXPECT_EQ(v.Int("CODE"), 7);
}

TEST_F(TableFields, AddingAndRewritingInFieldOrder) {
  ASSERT_TRUE(CreateTable(PathOf("o.edb"), SimpleFields()));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("o.edb")));
  ASSERT_TRUE(t.AddRecord({1, "甲", 10.5}));  // fields not given stay empty
  EXPECT_EQ(t.RecordNumber(), 1);
  EXPECT_EQ(t.Text("日期"), "");
  ASSERT_TRUE(t.AddRecord({2, "乙", 20, Value::Date(45000), "备注文字", "ignored beyond the last field"}));
  EXPECT_EQ(t.RecordNumber(), 2);
  ASSERT_TRUE(t.GoFirst());
  ASSERT_TRUE(t.WriteRecord({5, "戊"}));  // fields beyond the values keep theirs
  EXPECT_EQ(t.Int("编号"), 5);
  EXPECT_EQ(t.Text("名称"), "戊");
  EXPECT_DOUBLE_EQ(t.Number("金额"), 10.5);
}

TEST_F(TableFields, CreationRefusesBadFieldLists) {
  struct Case {
    std::vector<FieldSpec> fields;
    std::string error;
  };
  const Case cases[] = {
      {{}, "至少需要一个字段"},
      {{{"", FieldType::Int, 0}}, "字段名不能为空"},
      {{{"甲", FieldType::Text, 0}}, "宽度"},
      {{{"甲", FieldType::Text, 70000}}, "宽度"},
      {{{"甲", FieldType::Int, 0}, {"甲", FieldType::Text, 2}}, "字段名重复"},
      {{{"Ab", FieldType::Int, 0}, {"aB", FieldType::Text, 2}}, "字段名重复"},
      {{{"甲", static_cast<FieldType>(9), 0}}, "字段类型无效"},
      {{{std::string(65, 'n'), FieldType::Int, 0}}, "字段名太长"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CreateTable(PathOf("bad.edb"), c.fields));
    EXPECT_NE(LastStoreError().find(c.error), std::string::npos) << LastStoreError();
  }
  EXPECT_FALSE(std::filesystem::exists(NativeOf("bad.edb")));
}

}  // namespace
}  // namespace yj::store::testing
