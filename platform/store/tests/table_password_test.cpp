// Passwords: an enciphered table opens only with its password, shows none of
// its texts on disk (memo file and indexes included), and keeps its password
// through rewrites, copies and sorts.
#include <thread>

#include "platform/cipher/key_derivation.h"
#include "platform/store/tests/store_test_support.h"

namespace yj::store::testing {
namespace {

class TablePassword : public StoreTest {
 protected:
  static constexpr const char* Password = "库密码-8630";

  void MakeSecretTable() {
    ASSERT_TRUE(CreateTable(PathOf("gz.edb"), SimpleFields(), Password));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("gz.edb"), Password));
    EXPECT_TRUE(t.HasPassword());
    ASSERT_TRUE(t.AddRecord({7, "SECRETNAME", 1234.5, Value::Date(45000), "MEMOSECRET 备注机密"}));
    ASSERT_TRUE(t.CreateIndex("mc.enx", "名称"));
    ASSERT_TRUE(t.Close());
  }

  static bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
  }
};

TEST_F(TablePassword, OpensOnlyWithItsPassword) {
  MakeSecretTable();
  struct Case {
    std::string password;
    std::string error;
  };
  const Case cases[] = {{"", "有密码"}, {"wrong", "密码错误"}, {"库密码-863", "密码错误"}};
  for (const auto& c : cases) {
    Table t;
    EXPECT_FALSE(t.Open(PathOf("gz.edb"), c.password)) << c.password;
    EXPECT_TRUE(Contains(t.LastError(), c.error)) << t.LastError();
    EXPECT_EQ(t.RecordCount(), 0);
  }
  Table t;
  ASSERT_TRUE(t.Open(PathOf("gz.edb"), Password));
  EXPECT_EQ(t.Text("名称"), "SECRETNAME");
  EXPECT_EQ(t.Text("备注"), "MEMOSECRET 备注机密");
  // A second opener of the open table is held to the same password.
  Table second;
  EXPECT_FALSE(second.Open(PathOf("gz.edb"), "wrong"));
  EXPECT_TRUE(second.Open(PathOf("gz.edb"), Password));
}

TEST_F(TablePassword, AFailedOpenKeepsThePathItWasAskedFor) {
  MakeSecretTable();
  ASSERT_TRUE(CreateTable(PathOf("other.edb"), SimpleFields()));
  // A failed open names the file it could not open, even on a table that
  // held another one, so a message built from the table still says which.
  Table t;
  ASSERT_TRUE(t.Open(PathOf("other.edb")));
  for (const std::string& file : {std::string("gz.edb"), std::string("none.edb")}) {
    EXPECT_FALSE(t.Open(PathOf(file), "wrong")) << file;
    EXPECT_FALSE(t.IsOpen());
    EXPECT_EQ(t.Path(), PathOf(file));
  }
  ASSERT_TRUE(t.Close());
  EXPECT_EQ(t.Path(), "");
  ASSERT_TRUE(t.Open(PathOf("gz.edb"), Password));
  EXPECT_EQ(t.Path(), PathOf("gz.edb"));
  ASSERT_TRUE(t.Close());
  EXPECT_EQ(t.Path(), "");
}

TEST_F(TablePassword, NothingReadableLiesOnDisk) {
  MakeSecretTable();
  for (const char* file : {"gz.edb", "gz.edt", "mc.enx"}) {
    const std::string raw = ReadRaw(file);
    ASSERT_FALSE(raw.empty()) << file;
    for (const char* secret : {"SECRETNAME", "MEMOSECRET", "备注机密", "名称", "金额"})
      EXPECT_FALSE(Contains(raw, secret)) << file << " shows " << secret;
  }
  // The clear table shows the same texts, so the test would see them.
  ASSERT_TRUE(CreateTable(PathOf("clear.edb"), SimpleFields()));
  Table c;
  ASSERT_TRUE(c.Open(PathOf("clear.edb")));
  ASSERT_TRUE(c.AddRecord({7, "SECRETNAME", 1, Value(), "MEMOSECRET"}));
  EXPECT_TRUE(c.Close());
  EXPECT_TRUE(Contains(ReadRaw("clear.edb"), "SECRETNAME"));
  EXPECT_TRUE(Contains(ReadRaw("clear.edt"), "MEMOSECRET"));
}

TEST_F(TablePassword, ARecordRewrittenInPlaceIsEncipheredAfresh) {
  // Were the keystream used again, the XOR of the two versions on disk would
  // give the XOR of the two plaintexts; each write takes a fresh tag instead.
  MakeSecretTable();
  const std::string before = ReadRaw("gz.edb");
  Table t;
  ASSERT_TRUE(t.Open(PathOf("gz.edb"), Password));
  ASSERT_TRUE(t.Write("名称", "SECRETNAME"));  // the same value again
  ASSERT_TRUE(t.Close());
  const std::string after = ReadRaw("gz.edb");
  ASSERT_EQ(before.size(), after.size());
  // The one record is the file's tail: tag, flags, 编号, 名称, 金额, 日期,
  // 备注 and seal. Count the bytes that stayed as they were.
  const std::size_t tail = 12 + 1 + 4 + 10 + 8 + 8 + 12 + 4;
  std::size_t same = 0;
  for (std::size_t i = after.size() - tail; i < after.size(); ++i) same += before[i] == after[i];
  EXPECT_LT(same, tail / 4);
  ASSERT_TRUE(t.Open(PathOf("gz.edb"), Password));
  EXPECT_EQ(t.Text("名称"), "SECRETNAME");
}

TEST_F(TablePassword, APasswordIsGivenChangedAndRemoved) {
  ASSERT_TRUE(CreateTable(PathOf("s.edb"), SimpleFields()));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("s.edb"), "ignored by a table without one"));
  ASSERT_TRUE(t.AddRecord({1, "PLAINNAME", 0, Value(), "PLAINMEMO"}));
  ASSERT_TRUE(t.SetPassword(Password));
  EXPECT_TRUE(t.HasPassword());
  EXPECT_EQ(t.Text("名称"), "PLAINNAME");
  ASSERT_TRUE(t.AddRecord({2, "LATERNAME"}));
  ASSERT_TRUE(t.Close());
  EXPECT_FALSE(Contains(ReadRaw("s.edb"), "PLAINNAME"));
  EXPECT_FALSE(Contains(ReadRaw("s.edb"), "LATERNAME"));
  EXPECT_FALSE(Contains(ReadRaw("s.edt"), "PLAINMEMO"));
  EXPECT_FALSE(t.Open(PathOf("s.edb")));
  ASSERT_TRUE(t.Open(PathOf("s.edb"), Password));
  EXPECT_EQ(t.RecordCount(), 2);
  ASSERT_TRUE(t.SetPassword("新密码"));
  ASSERT_TRUE(t.Close());
  EXPECT_FALSE(t.Open(PathOf("s.edb"), Password));
  ASSERT_TRUE(t.Open(PathOf("s.edb"), "新密码"));
  ASSERT_TRUE(t.SetPassword(""));
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(t.Open(PathOf("s.edb")));
  EXPECT_FALSE(t.HasPassword());
  EXPECT_EQ(t.Text("备注"), "PLAINMEMO");
}

TEST_F(TablePassword, CopiesSortsAndStructureCopiesKeepThePassword) {
  MakeSecretTable();
  Table t;
  ASSERT_TRUE(t.Open(PathOf("gz.edb"), Password));
  ASSERT_TRUE(t.CopyTo(PathOf("copy.edb")));
  ASSERT_TRUE(t.SortTo(PathOf("sorted.edb"), "名称"));
  ASSERT_TRUE(CreateTableLike(PathOf("like.edb"), t));
  for (const char* name : {"copy.edb", "sorted.edb", "like.edb"}) {
    Table c;
    EXPECT_FALSE(c.Open(PathOf(name)));
    ASSERT_TRUE(c.Open(PathOf(name), Password)) << name << c.LastError();
    EXPECT_TRUE(c.HasPassword());
    EXPECT_FALSE(Contains(ReadRaw(name), "SECRETNAME"));
  }
}

TEST_F(TablePassword, ThePasswordIsDerivedOncePerRunNotPerTable) {
  const std::string password = "每次运行只派生一次";
  const std::uint64_t before = cipher::KeyDerivationsRun();
  for (const char* name : {"a.edb", "b.edb", "c.edb"}) {
    ASSERT_TRUE(CreateTable(PathOf(name), SimpleFields(), password));
    for (int i = 0; i < 3; ++i) {
      Table t;
      ASSERT_TRUE(t.Open(PathOf(name), password)) << t.LastError();
      ASSERT_TRUE(t.AddRecord({i}));
    }
  }
  Table wrong;
  EXPECT_FALSE(wrong.Open(PathOf("a.edb"), "wrong-once"));
  EXPECT_EQ(cipher::KeyDerivationsRun(), before + 2);
}

TEST_F(TablePassword, AKeyDerivedAheadOnAWorkerServesTheFirstOpen) {
  const std::string password = "启动时提前派生";
  const std::uint64_t before = cipher::KeyDerivationsRun();
  std::thread worker([&password] { EXPECT_TRUE(DeriveTableKeyAhead(password)); });
  // An open that comes while the worker derives waits for that one derivation.
  ASSERT_TRUE(CreateTable(PathOf("ahead.edb"), SimpleFields(), password));
  worker.join();
  Table t;
  ASSERT_TRUE(t.Open(PathOf("ahead.edb"), password)) << t.LastError();
  EXPECT_EQ(cipher::KeyDerivationsRun(), before + 1);
}

}  // namespace
}  // namespace yj::store::testing
