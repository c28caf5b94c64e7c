// The maintenance routines that write the books (大清理, 凭证清理, 数据修复)
// write nothing through a link standing in the program folder: a table file
// that is a link to a file outside, a unit folder that is a link to a folder
// outside, a table file that is a link to a file of another folder the
// program owns. Each run is refused with its reason, what the link leads to
// keeps its bytes, and the next start finds nothing to undo or set aside.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "maintenance/data_cleanup.h"
#include "maintenance/data_repair.h"
#include "maintenance/first_run.h"
#include "maintenance/tests/first_run_fixture.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/save_recovery.h"
#include "testing/linked_places.h"

namespace yj::maintenance {
namespace {

class LinkRefusalTest : public testing::SetUpFolderTest {
 protected:
  LinkRefusalTest() : SetUpFolderTest(11) {}
  void SetUp() override {
    SetUpFolderTest::SetUp();
    {
      // A goods record the repair mends, so that it has a record to write.
      store::Table goods = Open("spk\\spkc.edb");
      ASSERT_TRUE(goods.GoTo(1));
      ASSERT_TRUE(goods.Write("扩展方式", "7|0|0|0|0|0|0|0"));
    }
    store::CloseAllTables();
    ASSERT_GT(Open("hsk\\1001\\pz.edb").RecordCount(), 0);
    m_kept = fs::MakeTempFolder("yj-kept");
    ASSERT_TRUE(fs::CopyFolderTree(m_folder.Path(), m_kept));
  }
  void TearDown() override {
    store::CloseAllTables();
    fs::DeleteFolder(m_kept);
    fs::DeleteFolder(m_outside);
  }
  // The program folder as SetUp left it, and a fresh folder beside it.
  void PutBack() {
    store::CloseAllTables();
    ASSERT_TRUE(fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(m_kept, m_folder.Path()));
    fs::DeleteFolder(m_outside);
    m_outside = fs::MakeTempFolder("yj-beside");
    ASSERT_FALSE(m_outside.empty());
  }
  std::string m_kept;
  std::string m_outside;
};

TEST_F(LinkRefusalTest, NoRoutineOfTheCleanUpOrTheRepairWritesThroughALink) {
  const double today = text::Today();
  struct Routine {
    const char* what;
    const char* table;  // the table it writes, where the link is laid
    std::function<shell::Outcome()> run;
    // How it names the link: 大清理 looks for links before it changes
    // anything; the others meet the link at the write.
    const char* said = "路径中有链接，程序目录中的文件不经链接写入";
  };
  const Routine routines[] = {
      {"大清理", "hsk\\1001\\pz.edb", [&] { return MakeBlankDatabase(Db()); },
       " 是一个链接，程序不经链接读写：没有清理，数据没有改变"},
      {"凭证清理", "hsk\\1001\\pz.edb", [&] { return CleanVoucherLines(Db(), "1001", VoucherCleanup::All, 0, 0); }},
      {"删除凭证", "hsk\\1001\\pz.edb",
       [&] { return CleanVoucherLines(Db(), "1001", VoucherCleanup::ByDateRange, today - 40, today + 40); }},
      {"数据修复", "spk\\spkc.edb", [&] { return RunDataRepair(Db()).outcome; }},
  };
  struct Layout {
    const char* what;
    // Lays the link for the table; gives the folder it leads into.
    std::function<std::string(const std::string& table)> lay;
  };
  const Layout layouts[] = {
      {"the table a link to a file outside",
       [&](const std::string& table) {
         EXPECT_TRUE(yj::testing::LinkTableElsewhere(Path(table), m_outside + "\\t"));
         return m_outside + "\\t";
       }},
      {"its folder a link to a folder outside",
       [&](const std::string& table) {
         EXPECT_TRUE(yj::testing::LinkFolderElsewhere(fs::ParentFolder(Path(table)), m_outside + "\\f"));
         return m_outside + "\\f";
       }},
      {"the table a link to a file of another owned folder",
       [&](const std::string& table) {
         EXPECT_TRUE(yj::testing::LinkTableElsewhere(Path(table), Path("xsk\\linked")));
         return Path("xsk\\linked");
       }},
  };
  for (const Routine& routine : routines) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(routine.what) + ", " + layout.what);
      PutBack();
      const std::string target = layout.lay(routine.table);
      const std::string before = yj::testing::FilesBelow(target);
      const shell::Outcome done = routine.run();
      store::CloseAllTables();
      EXPECT_FALSE(done.ok) << done.message;
      EXPECT_NE(done.message.find(routine.said), std::string::npos) << done.message;
      EXPECT_EQ(yj::testing::FilesBelow(target), before);
      const shell::Outcome start = shell::RecoverAtStartup();
      EXPECT_TRUE(start.ok && start.message.empty()) << start.message;
    }
  }
}

}  // namespace
}  // namespace yj::maintenance
