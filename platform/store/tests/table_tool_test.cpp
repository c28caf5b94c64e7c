// The yanji-table routine: info and dump of a table the test makes, in
// UTF-8, with clear failures for a wrong password and a damaged file.
#include <sstream>

#include "platform/store/table_tool.h"
#include "platform/store/tests/store_test_support.h"
#include "platform/text/gbk.h"

namespace yj::store::testing {
namespace {

class TableTool : public StoreTest {
 protected:
  struct Run {
    int code;
    std::string out, err;
  };

  Run Tool(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunTableTool(args, out, err);
    return {code, out.str(), err.str()};
  }

  std::string File() const { return NativeOf("t.edb").string(); }

  void SetUp() override {
    ASSERT_TRUE(CreateTable(PathOf("t.edb"), {{"编号", FieldType::Int, 0},
                                              {"名称", FieldType::Text, 20},
                                              {"日期", FieldType::DateTime, 0},
                                              {"备注", FieldType::Memo, 0},
                                              {"图", FieldType::ByteSet, 0}},
                            "口令"));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("t.edb"), "口令"));
    ASSERT_TRUE(t.AddRecord({1, "现金", "2024-01-05", "第一行\n第二行", Value::Bytes("\x01\xff")}));
    ASSERT_TRUE(t.AddRecord({2, "a,\"b\""}));
    ASSERT_TRUE(t.MarkDeleted());
  }

  static std::string U8(const std::string& gbk) { return text::GbkToUtf8(gbk); }
};

TEST_F(TableTool, InfoListsFieldsAndRecordCount) {
  const Run r = Tool({"info", File(), "--password", U8("口令")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("records: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("fields: 5\n"), std::string::npos);
  EXPECT_NE(r.out.find("2\t" + U8("名称") + "\t" + U8("文本型") + "\t10\t20\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3\t" + U8("日期") + "\t" + U8("日期时间型") + "\t8\t8\n"), std::string::npos);
}

TEST_F(TableTool, DumpWritesCsvWithDeletedMarks) {
  const Run r = Tool({"dump", File(), "--password", U8("口令")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string expected = "deleted," + U8("编号,名称,日期,备注,图") + "\n" +  //
                               ",1," + U8("现金") + ",2024-01-05,\"" + U8("第一行\n第二行") + "\",01ff\n" +
                               "*,2,\"a,\"\"b\"\"\",,,\n";
  EXPECT_EQ(r.out, expected);
}

TEST_F(TableTool, FailsClearlyOnBadInput) {
  Run r = Tool({"dump", File(), "--password", "wrong"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(U8("密码错误")), std::string::npos) << r.err;
  r = Tool({"info", File()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(U8("有密码")), std::string::npos);
  WriteRaw("t.edb", ReadRaw("t.edb").substr(0, 200));
  r = Tool({"info", File(), "--password", U8("口令")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(U8("不完整")), std::string::npos) << r.err;
  EXPECT_EQ(Tool({"info"}).code, 2);
  EXPECT_EQ(Tool({"list", File()}).code, 2);
  EXPECT_EQ(Tool({"dump", File(), "--password"}).code, 2);
}

}  // namespace
}  // namespace yj::store::testing
