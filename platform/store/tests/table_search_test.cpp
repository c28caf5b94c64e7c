// Table::FindFirst, FindByIndex, Count, Sum and Max: "none" and "zero" are
// answers only when the whole table was read. A table that is not open, or
// whose file fails a read after it opened, gives a failed answer with its
// reason, never record 0 taken for "none" or a total of 0.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/fs/native_path.h"
#include "platform/store/read_faults.h"
#include "platform/store/table.h"
#include "platform/store/tests/store_test_support.h"

namespace yj::store::testing {
namespace {

class TableSearch : public StoreTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTable(PathOf("pz.edb"), {{"号", FieldType::Int, 0}, {"总账科目", FieldType::Text, 20}}));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("pz.edb")));
    for (const char* account : {"现金", "银行存款", "现金", "应收账款"}) ASSERT_TRUE(t.AddRecord({1, account}));
    ASSERT_TRUE(t.GoTo(4));
    ASSERT_TRUE(t.MarkDeleted());
    ASSERT_TRUE(t.Close());
  }
  static RecordTest Account(const std::string& name) {
    return [name](const RecordView& r) { return r.Text("总账科目") == name; };
  }
};

TEST_F(TableSearch, TellsAFailedReadFromNone) {
  Table t;
  const Found closed = t.FindFirst(Account("现金"));
  EXPECT_FALSE(closed.ok);
  EXPECT_FALSE(closed.error.empty());

  ASSERT_TRUE(t.Open(PathOf("pz.edb")));
  struct Case {
    const char* account;
    std::int64_t from, record;
  };
  // A flagged record is none, as FindFirst has it.
  for (const Case& c : {Case{"现金", 1, 1}, Case{"现金", 2, 3}, Case{"无此科目", 1, 0}, Case{"应收账款", 1, 0}}) {
    const Found found = t.FindFirst(Account(c.account), c.from);
    EXPECT_TRUE(found.ok) << c.account;
    EXPECT_EQ(found.record, c.record) << c.account << " from " << c.from;
  }

  ASSERT_TRUE(t.Close());
  Table unread;
  ASSERT_TRUE(unread.Open(PathOf("pz.edb")));
  FailReadsForTesting(PathOf("pz.edb"));
  const Found none = unread.FindFirst(Account("无此科目"));
  const Found some = unread.FindFirst(Account("现金"));
  FailReadsForTesting("");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.record, 0);
  EXPECT_FALSE(none.error.empty());
  EXPECT_FALSE(some.ok);
  EXPECT_EQ(some.record, 0);
  // The table that met the refused read stays failed until it is closed.
  EXPECT_FALSE(unread.FindFirst(Account("现金"), 2).ok);
  ASSERT_TRUE(unread.Open(PathOf("pz.edb")));
  EXPECT_EQ(unread.FindFirst(Account("现金"), 2).record, 3);
}

// The totals and the index lookup over a table that fails to read: each
// fails with a reason instead of answering 0 or none; read again once the
// table is opened anew, they agree.
TEST_F(TableSearch, TotalsTellAFailedReadFromZero) {
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("pz.edb")));
    ASSERT_TRUE(t.CreateIndex(PathOf("kmbh.enx"), "总账科目"));
    ASSERT_TRUE(t.Close());
  }
  OpenOptions options;
  options.indexFiles = {"kmbh.enx"};
  Table t;
  struct Case {
    const char* what;
    std::function<Status()> answer;
  };
  const Case cases[] = {
      {"count", [&]() -> Status { return t.Count(Account("现金")); }},
      {"count of none", [&]() -> Status { return t.Count(Account("无此科目")); }},
      {"sum", [&]() -> Status { return t.Sum("号"); }},
      {"max", [&]() -> Status { return t.Max("号", Account("无此科目")); }},
      {"index", [&]() -> Status { return t.FindByIndex("kmbh", "银行存款"); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(t.Open(PathOf("pz.edb"), options)) << t.LastError();
    FailReadsForTesting(PathOf("pz.edb"));
    const Status unread = c.answer();
    FailReadsForTesting("");
    EXPECT_FALSE(unread.ok) << c.what;
    EXPECT_FALSE(unread.error.empty()) << c.what;
    ASSERT_TRUE(t.Open(PathOf("pz.edb"), options)) << t.LastError();
    EXPECT_TRUE(c.answer().ok) << c.what;
  }
  EXPECT_EQ(t.Count(Account("现金")).count, 2);
  EXPECT_DOUBLE_EQ(t.Sum("号").sum, 3.0);
  EXPECT_FALSE(t.Max("号", Account("无此科目")).value.has_value());
  EXPECT_EQ(t.FindByIndex("kmbh", "银行存款").record, 2);
}

// A scan large enough to be read on worker threads whose read the disk
// refuses says the disk's reason, noted on the worker, never the reason of
// an older failure left on the calling thread (a table another program
// held). Bounded: one table just past the size read in parallel.
TEST_F(TableSearch, AScanReadOnWorkersSaysItsOwnReasonNeverAnOlderOne) {
  ASSERT_TRUE(CreateTable(PathOf("big.edb"), {{"号", FieldType::Int, 0}, {"摘要", FieldType::Text, 250}}));
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("big.edb")));
    const std::string text(240, 'x');
    for (int i = 0; i < 36000; ++i) ASSERT_TRUE(t.AddRecord({i, text}));
    ASSERT_TRUE(t.Close());
  }
  ASSERT_TRUE(CreateTable(PathOf("held.edb"), {{"号", FieldType::Int, 0}}));
  const int fd = ::open(fs::NativePath(PathOf("held.edb")).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  Table held;
  EXPECT_FALSE(held.Open(PathOf("held.edb")));
  ::close(fd);
  const std::string older = LastStoreSystemError();
  ASSERT_FALSE(older.empty());
  ASSERT_EQ(older.find("磁盘读写错误"), std::string::npos) << older;

  Table t;
  ASSERT_TRUE(t.Open(PathOf("big.edb")));
  FailReadsForTesting(PathOf("big.edb"));
  const bool scanned = t.Scan([](const RecordView&) { return true; });
  FailReadsForTesting("");
  EXPECT_FALSE(scanned);
  EXPECT_NE(t.LastError().find("磁盘读写错误"), std::string::npos) << t.LastError();
  EXPECT_EQ(t.LastError().find(older), std::string::npos) << t.LastError();
}

}  // namespace
}  // namespace yj::store::testing
