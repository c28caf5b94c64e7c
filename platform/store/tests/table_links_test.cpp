// No table file below the program folder is written through a link: a table
// file that is a link, or reached through a folder that is one, is read as
// ever, and every write, rewrite, copy, creation and deletion through it is
// refused with the reason, leaving what the link points to as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/store/tests/store_test_support.h"
#include "testing/linked_places.h"

namespace yj::store {
namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view LinkReason = "路径中有链接，程序目录中的文件不经链接写入";

class TableLinksTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    m_outside = fs::MakeTempFolder("yj-beside");
    ASSERT_FALSE(m_outside.empty());
  }
  void TearDown() override {
    CloseAllTables();
    fs::DeleteFolder(m_outside);
  }
  // 编号 int, 名称 text(10): three records.
  static void MakeTable(const std::string& path) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(path)));
    ASSERT_TRUE(CreateTable(path, {{"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 10}}));
    Table t;
    ASSERT_TRUE(t.Open(path));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(t.AddRecord({Value(i), Value("甲")}));
    ASSERT_TRUE(t.Close());
  }
  std::string m_outside;
};

// The table of cases: where the link stands, and every write of the store
// through it. The target keeps its bytes; reads go on.
TEST_F(TableLinksTest, NoTableIsWrittenThroughALinkBelowTheProgramFolder) {
  struct Layout {
    const char* what;
    std::function<void()> lay;  // lays the link to "unit\t.edb", made before
    std::string target;         // the folder whose files must stay as they are
  };
  const std::string table = PathOf("unit\\t.edb");
  const Layout layouts[] = {
      {"a table file that is a link to a file outside",
       [&] { ASSERT_TRUE(yj::testing::LinkTableElsewhere(table, m_outside)); }, m_outside},
      {"a unit folder that is a link",
       [&] { ASSERT_TRUE(yj::testing::LinkFolderElsewhere(PathOf("unit"), m_outside + "\\unit")); }, m_outside},
      {"a link to a table in another folder of the program folder",
       [&] { ASSERT_TRUE(yj::testing::LinkTableElsewhere(table, PathOf("other"))); }, PathOf("other")},
  };
  struct Write {
    const char* what;
    std::function<bool()> run;
  };
  const Write writes[] = {
      {"an added record",
       [&] {
         Table t;
         return t.Open(table) && t.AddRecord({Value(4), Value("乙")}) && t.Close();
       }},
      {"a written field",
       [&] {
         Table t;
         return t.Open(table) && t.Write("名称", Value("乙")) && t.Close();
       }},
      {"a purge",
       [&] {
         Table t;
         return t.Open(table) && t.MarkDeleted() && t.Purge() && t.Close();
       }},
      {"a clear",
       [&] {
         Table t;
         return t.Open(table) && t.Clear();
       }},
      {"a change set",
       [&] {
         ChangeSet change;
         Table t;
         return change.Begin(PathOf("unit")) && t.Open(table) && change.Enlist(t) &&
                t.DeleteWhere([](const RecordView&) { return true; }) && t.Close() && change.Commit();
       }},
      {"a table created over it",
       [&] {
         return CreateTable(table, {{"x", FieldType::Int, 0}});
       }},
      {"a copy onto it",
       [&] {
         MakeTable(PathOf("copy.edb"));
         return CopyTableFiles(PathOf("copy.edb"), table);
       }},
      {"a scratch copy onto it",
       [&] {
         MakeTable(PathOf("copy.edb"));
         return CopyTableFiles(PathOf("copy.edb"), table, {}, CopyDurability::Scratch);
       }},
  };
  for (const Layout& layout : layouts) {
    for (const Write& write : writes) {
      SCOPED_TRACE(std::string(layout.what) + ", " + write.what);
      CloseAllTables();
      for (const std::string& place : {m_outside, PathOf("unit"), PathOf("other")}) yj::testing::RemovePlace(place);
      ASSERT_TRUE(fs::CreateFolder(m_outside));
      MakeTable(table);
      layout.lay();
      const std::string before = yj::testing::FilesBelow(layout.target);
      const std::string unitBefore = yj::testing::FilesBelow(PathOf("unit"));
      const bool wrote = write.run();
      const std::string why = LastStoreError();
      CloseAllTables();
      EXPECT_FALSE(wrote);
      EXPECT_NE(why.find(LinkReason), std::string::npos) << why;
      EXPECT_EQ(yj::testing::FilesBelow(layout.target), before);
      EXPECT_EQ(yj::testing::FilesBelow(PathOf("unit")), unitBefore);  // no work file or journal left
      // The table still reads through its link, whole.
      Table t;
      OpenOptions readOnly;
      readOnly.readOnly = true;
      ASSERT_TRUE(t.Open(table, readOnly)) << t.LastError();
      EXPECT_EQ(t.RecordCount(), 3);
      EXPECT_FALSE(HasInterruptedChange(PathOf("unit")));
    }
  }
}

// A table file that has a second name outside (a hard link) takes no write
// in place: each write is refused or leaves the other name's bytes as they
// were, and the table reads whole.
TEST_F(TableLinksTest, ATableWithASecondNameOutsideIsNeverWrittenInPlace) {
  const std::string table = PathOf("unit\\t.edb");
  const std::string outside = m_outside + "\\t.edb";
  const std::function<bool()> writes[] = {
      [&] {
        Table t;
        return t.Open(table) && t.AddRecord({Value(4), Value("乙")}) && t.Close();
      },
      [&] {
        Table t;
        return t.Open(table) && t.Write("名称", Value("乙")) && t.Close();
      },
      [&] {
        Table t;
        return t.Open(table) && t.Clear();
      },
      [&] {
        return CreateTable(table, {{"x", FieldType::Int, 0}});
      },
  };
  for (std::size_t i = 0; i < std::size(writes); ++i) {
    SCOPED_TRACE(i);
    CloseAllTables();
    for (const std::string& place : {m_outside, PathOf("unit")}) yj::testing::RemovePlace(place);
    ASSERT_TRUE(fs::CreateFolder(m_outside));
    MakeTable(table);
    std::error_code ec;
    stdfs::create_hard_link(NativeOf("unit\\t.edb"), fs::NativePath(outside), ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string before = yj::testing::FilesBelow(m_outside);
    (void)writes[i]();
    CloseAllTables();
    EXPECT_EQ(yj::testing::FilesBelow(m_outside), before);
  }
}

// A table open under one name and opened again under another (a link to
// its file), the disk refusing the read that tells it is the same file (its
// open or its fstat): the second open fails naming the disk, never
// a second state of the table whose writes the first would not see.
TEST_F(TableLinksTest, ASecondNameWhoseIdentityTheDiskWillNotTellIsNotOpened) {
  const std::string table = PathOf("unit\\t.edb");
  MakeTable(table);
  std::error_code ec;
  stdfs::create_symlink(NativeOf("unit\\t.edb"), NativeOf("unit\\other.edb"), ec);
  ASSERT_FALSE(ec) << ec.message();
  Table first;
  ASSERT_TRUE(first.Open(table));
  using fs::detail::FileOp;
  for (const FileOp op : {FileOp::Open, FileOp::Size}) {
    SCOPED_TRACE(static_cast<int>(op));
    fs::detail::FailOnceForTesting(op, 1);
    Table second;
    const bool opened = second.Open(PathOf("unit\\other.edb"));
    fs::detail::FailOnceForTesting(op, 0);
    EXPECT_FALSE(opened);
    EXPECT_NE(second.LastError().find("磁盘读写错误"), std::string::npos) << second.LastError();
  }
  // Told, it is the table open already.
  Table second;
  ASSERT_TRUE(second.Open(PathOf("unit\\other.edb")));
  ASSERT_TRUE(second.Write("名称", Value("乙")));
  EXPECT_EQ(first.Text("名称"), "乙");
}

// A linked folder takes no new table, and no table is deleted through it; a
// table file that is a link is removed itself, never what it points to.
TEST_F(TableLinksTest, ALinkedFolderTakesNoNewTableAndLosesNone) {
  MakeTable(PathOf("unit\\t.edb"));
  MakeTable(PathOf("own\\t.edb"));
  ASSERT_TRUE(yj::testing::LinkFolderElsewhere(PathOf("unit"), m_outside + "\\unit"));
  ASSERT_TRUE(yj::testing::LinkTableElsewhere(PathOf("own\\t.edb"), m_outside + "\\own"));
  const std::string before = yj::testing::FilesBelow(m_outside);
  EXPECT_FALSE(CreateTable(PathOf("unit\\n.edb"), {{"x", FieldType::Int, 0}}));
  EXPECT_NE(LastStoreError().find(LinkReason), std::string::npos) << LastStoreError();
  EXPECT_FALSE(DeleteTableFiles(PathOf("unit\\t.edb")));
  EXPECT_NE(LastStoreError().find("路径中有链接，程序目录中的文件不经链接删除或移动"), std::string::npos)
      << LastStoreError();
  EXPECT_TRUE(DeleteTableFiles(PathOf("own\\t.edb")));
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(NativeOf("own\\t.edb"))));
  EXPECT_EQ(yj::testing::FilesBelow(m_outside), before);
}

}  // namespace
}  // namespace yj::store
