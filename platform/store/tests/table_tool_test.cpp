// The yanji-table routine: info and dump of a table the test makes, in
// UTF-8, with clear failures for a wrong password and a damaged file.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "platform/store/store_file_io.h"
#include "platform/store/table_tool.h"
#include "platform/store/tests/store_test_support.h"
#include "platform/text/gbk.h"

namespace yj::store::testing {
namespace {

// Builds an enciphered table t.edb with password 口令 holding two records, the second flagged
// deleted, so every test starts from the same files.
class TableTool : public StoreTest {
 protected:
  struct Run {
    int code;
    std::string out, err;
  };

  // Runs the tool in-process by handing RunTableTool string streams, so one call yields the exit
  // code and both outputs without spawning a process. The codes these tests expect: 0 for success,
  // 1 for a table that cannot be read, 2 for bad arguments.
  Run Tool(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunTableTool(args, out, err);
    return {code, out.str(), err.str()};
  }

  // The tool takes the native path string on its command line, while Table calls take PathOf.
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
    // The memo holds a newline and the ByteSet two bytes, so dump must quote the memo and print
    // the bytes as hex 01ff.
    ASSERT_TRUE(t.AddRecord({1, "现金", "2024-01-05", "第一行\n第二行", Value::Bytes("\x01\xff")}));
    // A comma and quotes in the text test CSV quoting: a,"b" is written "a,""b""". The fields not
    // given come out empty.
    ASSERT_TRUE(t.AddRecord({2, "a,\"b\""}));
    // Flags the record just added, record 2, which dump marks with * in its first column.
    ASSERT_TRUE(t.MarkDeleted());
  }

  // The tool reads and writes UTF-8, and the test treats its literals as GBK, so expected text and
  // the password argument go through this first.
  static std::string U8(const std::string& gbk) { return text::GbkToUtf8(gbk); }

  // Every file of the test folder, name -> bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(NativeOf("t.edb").parent_path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = ReadRaw(e.path().filename().string());
    return files;
  }
  // Removes every file first, so a journal left by an earlier run cannot survive into the next
  // one.
  void PutFiles(const std::map<std::string, std::string>& files) const {
    for (const auto& e : std::filesystem::directory_iterator(NativeOf("t.edb").parent_path()))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : files) WriteRaw(name, bytes);
  }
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
  // A leading deleted column: empty for live record 1, * for record 2, whose date, memo and byte
  // fields are empty.
  const std::string expected = "deleted," + U8("编号,名称,日期,备注,图") + "\n" +  //
                               ",1," + U8("现金") + ",2024-01-05,\"" + U8("第一行\n第二行") + "\",01ff\n" +
                               "*,2,\"a,\"\"b\"\"\",,,\n";
  EXPECT_EQ(r.out, expected);
}

TEST_F(TableTool, FailsClearlyOnBadInput) {
  // Wrong password gives code 1 with 密码错误. No password on an enciphered table gives 有密码.
  Run r = Tool({"dump", File(), "--password", "wrong"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(U8("密码错误")), std::string::npos) << r.err;
  r = Tool({"info", File()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(U8("有密码")), std::string::npos);
  // Keeping only the first 200 bytes leaves the table incomplete, reported as 不完整.
  WriteRaw("t.edb", ReadRaw("t.edb").substr(0, 200));
  r = Tool({"info", File(), "--password", U8("口令")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(U8("不完整")), std::string::npos) << r.err;
  // Argument errors give code 2: no file, an unknown command, --password with no value.
  EXPECT_EQ(Tool({"info"}).code, 2);
  EXPECT_EQ(Tool({"list", File()}).code, 2);
  EXPECT_EQ(Tool({"dump", File(), "--password"}).code, 2);
}

// A table killed in the middle of a change keeps its journal beside it. The
// tool says so, shows what a normal open would settle it to (the last
// commit), and leaves every file of the folder as it was.
TEST_F(TableTool, ShowsTheLastCommitOfATableWithAnUnfinishedChangeAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<bool(Table&)> change;
  };
  const std::vector<Case> cases = {
      {"in place", [](Table& t) { return t.GoTo(1) && t.Write("名称", Value("改过")) && t.Flush(); }},
      {"rewrite", [](Table& t) { return t.Purge(); }},
  };
  // Taken once, so every kill point of every case starts from SetUp's files.
  const auto pristine = Files();
  for (const auto& c : cases) {
    // Kills the change after `countdown` file changes; true when it ran to
    // its end instead.
    auto runUntil = [&](std::int64_t countdown) {
      PutFiles(pristine);
      // Flushes stdio buffers so the forked child cannot write the parent's pending output a
      // second time.
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      // The child arms the kill point and runs the change. _exit gives 2 when the open fails, 3
      // when the change fails and 0 when it runs to its end.
      if (pid == 0) {
        Table t;
        if (!t.Open(PathOf("t.edb"), "口令")) ::_exit(2);
        detail::SetKillPointForTesting(countdown, false);
        ::_exit(c.change(t) ? 0 : 3);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    // The last kill point that leaves the journal: the change is furthest on.
    std::int64_t lastPending = 0;
    // Raises the countdown until the change runs to its end, capped at 500. Example: if t.ejn
    // remains after kills at 3 to 7 and countdown 9 completes, lastPending is 7.
    for (std::int64_t countdown = 1; countdown < 500 && !runUntil(countdown); ++countdown)
      if (std::filesystem::exists(NativeOf("t.ejn"))) lastPending = countdown;
    ASSERT_GT(lastPending, 0) << c.name;
    // Runs again, because the loop's final run finished the change and left no journal.
    runUntil(lastPending);
    ASSERT_TRUE(std::filesystem::exists(NativeOf("t.ejn"))) << c.name;
    const auto before = Files();

    // What a normal open settles the table to, from a copy elsewhere.
    std::filesystem::create_directory(NativeOf("settled"));
    for (const auto& [name, bytes] : before) WriteRaw("settled/" + name, bytes);
    {
      Table t;
      ASSERT_TRUE(t.Open(PathOf("settled/t.edb"), "口令")) << c.name << ": " << t.LastError();
    }
    const Run expected = Tool({"dump", NativeOf("settled/t.edb").string(), "--password", U8("口令")});
    ASSERT_EQ(expected.code, 0) << expected.err;
    EXPECT_EQ(expected.err.find(U8("有未完成的修改")), std::string::npos);
    std::filesystem::remove_all(NativeOf("settled"));

    const Run dump = Tool({"dump", File(), "--password", U8("口令")});
    EXPECT_EQ(dump.code, 0) << c.name << ": " << dump.err;
    // On the original folder dump still succeeds but warns on stderr, and its CSV equals the
    // settled copy's.
    EXPECT_NE(dump.err.find(U8("有未完成的修改")), std::string::npos) << c.name << ": " << dump.err;
    EXPECT_EQ(dump.out, expected.out) << c.name;
    const Run info = Tool({"info", File(), "--password", U8("口令")});
    EXPECT_EQ(info.code, 0) << c.name << ": " << info.err;
    EXPECT_NE(info.err.find(U8("有未完成的修改")), std::string::npos) << c.name;
    // Compares every file's bytes, journal included, to show the tool wrote nothing.
    EXPECT_TRUE(Files() == before) << c.name << ": the tool changed the folder";
  }
}

}  // namespace
}  // namespace yj::store::testing
