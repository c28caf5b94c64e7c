// Fields: every type keeps its values through a close and reopen, values
// convert to the field's type on writing, a text is stored whole or refused
// with its field's name, and blank records read as empty.
#include <cmath>
#include <functional>
#include <utility>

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
      {"整数", "2024", "2024"},  // a text into a number field is read as a number
      {"整数", "12abc", "12"},
      {"整数", 3.6, "4"},
      {"字节", 255, "255"},  // the ends of each integer type's range
      {"字节", 0, "0"},
      {"短整", 32767, "32767"},
      {"短整", -32768.4, "-32768"},  // a fraction rounds to the whole number it stands for
      {"整数", "-2147483648", "-2147483648"},
      {"长整", std::int64_t{-9223372036854775807 - 1}, "-9223372036854775808"},
      {"双精度", "599.9", "599.9"},
      {"双精度", true, "1"},
      {"文本", 599.9, "599.9"},  // a number into a text field is written as text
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

// Every way a value reaches a record (a field write, a record rewrite, an
// added record, a computed replacement, an append from another table) goes
// through one writer: a text longer than its field or holding a control
// character is refused with the field's name, and the record keeps what it
// held. Nothing is stored cut or with the character.
TEST_F(TableFields, TheWriterRefusesLongTextsAndControlCharactersNamingTheField) {
  ASSERT_TRUE(CreateTable(PathOf("t.edb"), {{"名", FieldType::Text, 5}, {"说明", FieldType::Memo, 0}}));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("t.edb")));
  ASSERT_TRUE(t.AddRecord({"原值", "第一行\r\n第二行\n"}));  // a memo keeps its line breaks
  struct Case {
    const char* field;
    std::string written;
    const char* error;
  };
  const Case cases[] = {
      {"名", "abcdef", "名：最多 5 个字节，现有 6 个字节"},
      {"名", "会计科目", "名：最多 5 个字节，现有 8 个字节"},
      {"名", "a\tb", "名：不能含有制表符"},
      {"名", "a\r\n", "名：不能含有换行符"},
      {"名", "a\x01", "名：不能含有控制字符 0x01"},
      {"名", std::string("x\0y", 3), "名：不能含有控制字符 0x00"},
      {"名", "a\x7F", "名：不能含有控制字符 0x7F"},
      // A lead byte takes only a trail byte after it: one before a control
      // character, or at the end, is half a character and is refused.
      {"名", "\x81\n", "名：不能含有不完整的汉字（第 1 个字节）"},
      {"名", "\x81\t", "名：不能含有不完整的汉字（第 1 个字节）"},
      {"名", "ab\x81\r", "名：不能含有不完整的汉字（第 3 个字节）"},
      {"名", "ab\x81", "名：不能含有不完整的汉字（第 3 个字节）"},
      {"名", "\xB0\x21", "名：不能含有不完整的汉字（第 1 个字节）"},
      {"说明", "第一行\x81\r\n", "说明：不能含有不完整的汉字（第 7 个字节）"},
      {"说明", "a\tb", "说明：不能含有制表符"},
      {"说明",
       "a\x07"
       "b",
       "说明：不能含有控制字符 0x07"},
  };
  using Writer = std::function<bool(Table&, const Case&)>;
  const std::pair<const char*, Writer> writers[] = {
      {"Write", [](Table& table, const Case& c) { return table.GoFirst() && table.Write(c.field, c.written); }},
      {"WriteRecord",
       [](Table& table, const Case& c) {
         const bool name = std::string(c.field) == "名";
         return table.GoFirst() &&
                table.WriteRecord({name ? Value(c.written) : Value("原值"), name ? Value("x") : Value(c.written)});
       }},
      {"AddRecord",
       [](Table& table, const Case& c) {
         const bool name = std::string(c.field) == "名";
         return table.AddRecord({name ? Value(c.written) : Value("x"), name ? Value("x") : Value(c.written)});
       }},
      {"ReplaceWhere", [](Table& table, const Case& c) { return table.ReplaceWhere({}, c.field, c.written); }},
  };
  for (const auto& [how, write] : writers) {
    for (const Case& c : cases) {
      EXPECT_FALSE(write(t, c)) << how << " " << c.field;
      EXPECT_NE(t.LastError().find(c.error), std::string::npos) << how << ": " << t.LastError();
      EXPECT_EQ(t.RecordCount(), 1) << how;
      ASSERT_TRUE(t.GoFirst());
      EXPECT_EQ(t.Text("名"), "原值") << how;
      EXPECT_EQ(t.Text("说明"), "第一行\r\n第二行\n") << how;
    }
  }
  // Whole texts within the width are stored as given, blanks and all.
  for (const std::string fits : {"会计a", "尾 ", "", "ab会"}) {
    ASSERT_TRUE(t.GoFirst());
    ASSERT_TRUE(t.Write("名", fits)) << t.LastError();
    EXPECT_EQ(t.Text("名"), fits);
  }
  EXPECT_TRUE(TextFitsField("会计a", 5));
  EXPECT_FALSE(TextFitsField("会计科目", 5));
  EXPECT_FALSE(TextFitsField(std::string("x\0y", 3), 5));
}

// A number beyond the range of its field's type is refused through every
// way a value reaches a record, naming the field and the range, with the
// record unchanged: never stored as the nearest number the field holds.
TEST_F(TableFields, TheWriterRefusesANumberBeyondItsFieldsRange) {
  ASSERT_TRUE(CreateTable(PathOf("n.edb"), EveryType()));
  ASSERT_TRUE(CreateTable(PathOf("wide.edb"), {{"字节", FieldType::Double, 0},
                                               {"短整", FieldType::Double, 0},
                                               {"整数", FieldType::Double, 0},
                                               {"长整", FieldType::Double, 0},
                                               {"小数", FieldType::Double, 0}}));
  Table t, wide;
  ASSERT_TRUE(t.Open(PathOf("n.edb")));
  ASSERT_TRUE(wide.Open(PathOf("wide.edb")));
  ASSERT_TRUE(t.AddRecord({7, 7, 7, 7, 7.0}));
  struct Case {
    const char* field;
    Value written;
    const char* error;
  };
  const Case cases[] = {
      {"字节", 256, "字节：必须是 0 到 255 之间的整数，现有 256"},
      {"字节", -1, "字节：必须是 0 到 255 之间的整数，现有 -1"},
      {"短整", 40000, "短整：必须是 -32768 到 32767 之间的整数，现有 40000"},
      {"短整", -40000, "短整：必须是 -32768 到 32767 之间的整数，现有 -40000"},
      {"短整", 32767.5, "短整：必须是 -32768 到 32767 之间的整数"},
      {"短整", "40000", "短整：必须是 -32768 到 32767 之间的整数，现有 40000"},
      {"整数", std::int64_t{2147483648}, "整数：必须是 -2147483648 到 2147483647 之间的整数"},
      {"整数", -3e9, "整数：必须是 -2147483648 到 2147483647 之间的整数"},
      {"长整", 1e19, "长整：必须是 -9223372036854775808 到 9223372036854775807 之间的整数"},
      {"长整", -1e300, "长整：必须是 -9223372036854775808 到 9223372036854775807 之间的整数"},
      {"小数", 1e39, "小数：超出单精度数的范围"},
  };
  using Writer = std::function<bool(Table&, const Case&)>;
  auto record = [](Table& table, const Case& c) {
    std::vector<Value> values = {7, 7, 7, 7, 7.0};
    values[static_cast<std::size_t>(table.FieldPosition(c.field) - 1)] = c.written;
    return values;
  };
  const std::pair<const char*, Writer> writers[] = {
      {"Write", [](Table& table, const Case& c) { return table.GoFirst() && table.Write(c.field, c.written); }},
      {"WriteRecord",
       [&](Table& table, const Case& c) { return table.GoFirst() && table.WriteRecord(record(table, c)); }},
      {"AddRecord", [&](Table& table, const Case& c) { return table.AddRecord(record(table, c)); }},
      {"ReplaceWhere", [](Table& table, const Case& c) { return table.ReplaceWhere({}, c.field, c.written); }},
      {"AppendFrom",
       [&](Table& table, const Case& c) {
         if (!wide.Clear() || !wide.AddRecord({1, 1, 1, 1, 1}) || !wide.Write(c.field, c.written.AsNumber()))
           return true;  // (the case fails below: nothing to append from)
         return table.AppendFrom(wide).ok;
       }},
  };
  for (const auto& [how, write] : writers) {
    for (const Case& c : cases) {
      EXPECT_FALSE(write(t, c)) << how << " " << c.field << " " << c.written.AsText();
      EXPECT_NE(t.LastError().find(c.error), std::string::npos) << how << ": " << t.LastError();
      EXPECT_EQ(t.RecordCount(), 1) << how;
      ASSERT_TRUE(t.GoFirst());
      EXPECT_EQ(t.Text(c.field), "7") << how << " " << c.field;
    }
  }
  // A lookup by an index with a number its field cannot hold finds nothing.
  ASSERT_TRUE(t.GoFirst());
  ASSERT_TRUE(t.Write("短整", 32767));
  ASSERT_TRUE(t.CreateIndex(PathOf("dz.enx"), "短整"));
  const Found found = t.FindByIndex("dz", 40000);
  EXPECT_TRUE(found.ok);
  EXPECT_EQ(found.record, 0);
}

// An append into a narrower field refuses a longer text, naming the field,
// and adds nothing; the caller that has said the cut asks for it and gets
// the text cut at a whole character.
TEST_F(TableFields, AnAppendIntoANarrowerFieldCutsOnlyWhenAsked) {
  ASSERT_TRUE(CreateTable(PathOf("wide.edb"), {{"名", FieldType::Text, 10}}));
  ASSERT_TRUE(CreateTable(PathOf("narrow.edb"), {{"名", FieldType::Text, 5}}));
  Table wide, narrow;
  ASSERT_TRUE(wide.Open(PathOf("wide.edb")));
  ASSERT_TRUE(narrow.Open(PathOf("narrow.edb")));
  for (const char* name : {"abc", "会计科目", "a会计科目"}) ASSERT_TRUE(wide.AddRecord({name}));
  EXPECT_FALSE(narrow.AppendFrom(wide).ok);
  EXPECT_NE(narrow.LastError().find("名：最多 5 个字节"), std::string::npos) << narrow.LastError();
  EXPECT_EQ(narrow.RecordCount(), 0);
  ASSERT_TRUE(narrow.AppendFrom(wide, {}, TextFit::CutAtWidth).ok) << narrow.LastError();
  std::vector<std::string> stored;
  ASSERT_TRUE(narrow.Scan([&](const RecordView& r) {
    stored.push_back(r.Text("名"));
    return true;
  }));
  EXPECT_EQ(stored, (std::vector<std::string>{"abc", "会计", "a会计"}));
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
