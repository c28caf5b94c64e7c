// The start-up's put-back of a demo database cut short, and 清理库恢复, on
// the files they trust: the mark demo.unfinished and the clean-up store qlk
// with its stamp. A mark or a store the program folder cannot trust is
// refused whole, kept and said, and nothing changes, inside the program
// folder or beside it; a put-back is said done only with its mark gone, so
// the next start never puts the store back over work done since.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "maintenance/cleanup_store.h"
#include "maintenance/data_cleanup.h"
#include "maintenance/folder_identity.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/resolved_path.h"
#include "shell/books/save_recovery.h"
#include "shell/session/password_material.h"
#include "testing/disk_failure.h"
#include "testing/linked_places.h"
#include "testing/temp_program_folder.h"

namespace yj::maintenance {
namespace {

constexpr char PutBackSaid[] = "上次加载演示数据被中断，数据已恢复到加载之前";

// A program folder as a demo database cut short leaves it: each folder the
// load changes holds the half-made demo ("demo"), the store of the load
// holds them as they were ("then"), stamped, and the mark names that store.
// A folder beside the program folder holds files nothing may touch.
class DemoPutBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& name : DemoDatabaseFolders()) {
      Write(name + "\\t.edb", name + " demo");
      Write("qlk\\" + name + "\\t.edb", name + " then");
    }
    Write("hsk\\1001\\pz.edb", "lines demo");
    Write("qlk\\hsk\\1001\\pz.edb", "lines then");
    const Result<std::string> token = StampCleanupStore(m_folder / "qlk");
    ASSERT_TRUE(token.ok()) << token.error();
    m_token = *token;
    ASSERT_TRUE(WriteDemoDatabaseMark(m_token));
    m_beside = fs::MakeTempFolder("beside");
    ASSERT_TRUE(fs::CreateFolder(fs::JoinPath(m_beside, "gzk")));
    ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_beside, "gzk\\t.edb"), "beside"));
    ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_beside, "demo.unfinished"), fs::ReadFile(Mark()).value_or("")));
  }
  void TearDown() override { fs::DeleteFolder(m_beside); }
  // The database password 清理库恢复 reads the store's tables under.
  shell::PasswordEntry Db() const { return m_material.DatabasePassword(); }

  void Write(const std::string& relative, const std::string& content) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(m_folder / relative)));
    ASSERT_TRUE(fs::WriteFile(m_folder / relative, content));
  }
  std::string Mark() const { return m_folder / "demo.unfinished"; }
  // This folder's data identity, as its cdk\folder.ini holds it.
  std::string Identity() const {
    const FolderIdentityRead read = ReadFolderIdentity();
    EXPECT_EQ(read.state, fs::RecordFile::State::Read) << read.why;
    return read.id;
  }
  void Link(const std::string& target, const std::string& relative, bool folder) {
    std::error_code ec;
    if (folder)
      std::filesystem::create_directory_symlink(fs::NativePath(target), fs::NativePath(m_folder / relative), ec);
    else
      std::filesystem::create_symlink(fs::NativePath(target), fs::NativePath(m_folder / relative), ec);
    ASSERT_FALSE(ec) << ec.message();
  }

  // Every file of the program folder and beside it, with its contents (the
  // work folder lsbf of a put-back aside), and the program folder's links.
  std::string State() const {
    std::string all;
    for (const std::string& top : {m_folder.Path(), m_beside}) {
      for (const std::string& path : ListFolderFiles(top, {}, true).Names()) {
        if (path.find("\\lsbf\\") != std::string::npos) continue;
        all += path + "=" + fs::ReadFile(path).value_or("unreadable") + "\n";
      }
    }
    return all;
  }
  // The data the start leaves for the operator: the folders the load
  // changes and the mark.
  std::string Data() const {
    std::string all = fs::Exists(Mark()).There() ? "marked\n" : "";
    std::vector<std::string> folders = DemoDatabaseFolders();
    folders.push_back("qlk");
    for (const std::string& name : folders) {
      for (const std::string& path : ListFolderFiles(m_folder / name, {}, true).Names())
        all += path + "=" + fs::ReadFile(path).value_or("unreadable") + "\n";
    }
    return all;
  }

  yj::testing::TempProgramFolder m_folder;
  std::string m_token;
  std::string m_beside;
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
};

// The start as the main window runs it: the interrupted saves rolled back,
// then the put-back of a demo database cut short.
shell::Outcome Start() {
  const shell::Outcome recovered = shell::RecoverAtStartup();
  if (!recovered.ok) return recovered;  // the start ends there
  return RecoverInterruptedDemoDatabase();
}

// A trusted mark over its whole store: the folders as stored, the mark and
// the work folder gone. A live folder that is a link to a folder beside the
// program folder is set aside and removed as a link: what it led to stays.
TEST_F(DemoPutBackTest, ATrustedMarkPutsTheStoreBackAndGoesWithIt) {
  ASSERT_TRUE(fs::DeleteFolder(m_folder / "gyk"));
  Link(fs::JoinPath(m_beside, "gzk"), "gyk", true);
  const shell::Outcome put = Start();
  ASSERT_TRUE(put.ok) << put.message;
  EXPECT_EQ(put.message, PutBackSaid);
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
  EXPECT_EQ(fs::ReadFile(m_folder / "tck\\t.edb"), "tck then");
  EXPECT_EQ(fs::ReadFile(m_folder / "gyk\\t.edb"), "gyk then");
  EXPECT_FALSE(fs::Exists(Mark()).There());
  EXPECT_FALSE(fs::Exists(m_folder / "lsbf").There());
  EXPECT_EQ(fs::ReadFile(fs::JoinPath(m_beside, "gzk\\t.edb")), "beside");
}

// A mark the program folder cannot trust: the start says why, keeps the
// mark and the data as they are, and ends there (the data beside it may be
// half loaded): nobody works until the operator has removed the mark, and
// the way back to the data as before the load is said.
TEST_F(DemoPutBackTest, AMarkThatCannotBeTrustedIsRefusedWholeKeptAndSaid) {
  const std::string good = fs::ReadFile(Mark()).value_or("");
  const std::string line1 = "演示数据加载中：数据可从 qlk 恢复\r\n";
  const std::string otherToken = "清理库\t0123456789abcdef0123456789abcdef\r\n";
  const std::string here = "程序目录\t" + fs::ResolvedPath(m_folder.Path()) + "\r\n";
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* why;
  };
  const Case cases[] = {
      {"garbage", [&] { Write("demo.unfinished", "x\n"); }, "不是本程序写下的"},
      {"empty", [&] { Write("demo.unfinished", ""); }, "不是本程序写下的"},
      {"the first line only", [&] { Write("demo.unfinished", line1); }, "不是本程序写下的"},
      {"a line more", [&] { Write("demo.unfinished", good + "D\t..\r\n"); }, "不是本程序写下的"},
      {"no line end", [&] { Write("demo.unfinished", good.substr(0, good.size() - 2)); }, "不是本程序写下的"},
      {"a token cut short", [&] { Write("demo.unfinished", line1 + "清理库\tabc\r\n" + here); }, "不是本程序写下的"},
      {"another store", [&] { Write("demo.unfinished", line1 + otherToken + here); }, "已不是这次加载所建的"},
      {"another program folder, the older form",
       [&] { Write("demo.unfinished", line1 + "清理库\t" + m_token + "\r\n程序目录\t" + m_beside + "\r\n"); },
       "属于另一个程序目录"},
      {"another folder's data",
       [&] {
         Write("demo.unfinished", line1 + "清理库\t" + m_token + "\r\n数据标识\t0123456789abcdef0123456789abcdef\r\n");
       },
       "属于另一个程序目录的数据"},
      {"a forged mark of many lines", [&] { Write("demo.unfinished", std::string(200000, '\n')); },
       "不是程序目录中的文件"},
      {"a folder",
       [&] {
         ASSERT_TRUE(fs::DeleteFile(Mark()));
         ASSERT_TRUE(fs::CreateFolder(Mark()));
       },
       "不是程序目录中的文件"},
      {"a link to a mark beside",
       [&] {
         ASSERT_TRUE(fs::DeleteFile(Mark()));
         Link(fs::JoinPath(m_beside, "demo.unfinished"), "demo.unfinished", false);
       },
       "不是程序目录中的文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::DeleteFolder(Mark());
    ASSERT_TRUE(fs::DeleteFile(Mark()));
    Write("demo.unfinished", good);
    c.plant();
    const std::string before = State();
    const shell::Outcome said = Start();
    EXPECT_FALSE(said.ok);  // nothing is put back, and nobody works over what it stands beside
    EXPECT_EQ(said.icon, shell::ErrorIcon);
    EXPECT_NE(said.message.find(c.why), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("数据保持现状，标记保留"), std::string::npos) << said.message;
    // The way back: the mark deleted, 清理库恢复 puts back the store the load
    // made first.
    EXPECT_NE(said.message.find("请删除 " + fs::ShownPath(Mark()) + "，再启动程序，然后在数据清理中按 清理库恢复"),
              std::string::npos)
        << said.message;
    EXPECT_TRUE(DemoDatabaseLeftUnfinished());
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(fs::Exists(Mark()).There());
  }
}

// The folder's identity read through a linked folder (cdk led to a copy of
// it beside) is another folder's record: the mark naming it is refused, the
// start ends, and nothing is put back or changed.
TEST_F(DemoPutBackTest, AnIdentityReachedThroughALinkedFolderIsRefused) {
  ASSERT_TRUE(fs::CopyFolderTree(m_folder / "cdk", fs::JoinPath(m_beside, "cdk")));
  ASSERT_TRUE(fs::DeleteFolder(m_folder / "cdk"));
  Link(fs::JoinPath(m_beside, "cdk"), "cdk", true);
  const std::string before = State();
  const shell::Outcome said = Start();
  EXPECT_FALSE(said.ok) << said.message;
  EXPECT_NE(said.message.find("路径中有链接"), std::string::npos) << said.message;
  EXPECT_NE(said.message.find("demo.unfinished"), std::string::npos) << said.message;
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(fs::Exists(Mark()).There());
}

// A trusted mark over a store that is not the one it names or does not hold
// what it is to put back (the store of another program folder, a store
// lacking a folder or a file, one through which a link leads elsewhere):
// refused, kept, said, nothing changed; before, every folder the store
// lacked was emptied.
TEST_F(DemoPutBackTest, AStoreThatDoesNotHoldWhatItIsToPutBackIsRefused) {
  const std::string stamp = m_folder / "qlk\\qlk.stamp";
  const std::string good = fs::ReadFile(stamp).value_or("");
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* why;
  };
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    Write("qlk\\qlk.stamp", text);
  };
  const Case cases[] = {
      {"no store", [&] { ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk")); }, "清理库 qlk 不存在"},
      {"no stamp", [&] { ASSERT_TRUE(fs::DeleteFile(stamp)); }, "清理库没有标记"},
      {"a damaged stamp", [&] { Write("qlk\\qlk.stamp", good.substr(0, 40)); }, "已损坏"},
      {"a stamp listing a path out", [&] { replaced("F\t8\thsk\\t.edb", "F\t8\thsk\\..\\..\\x"); }, "已损坏"},
      {"a folder of the store gone", [&] { ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk\\gyk")); }, "清理库缺少 gyk"},
      {"a file of the store gone", [&] { ASSERT_TRUE(fs::DeleteFile(m_folder / "qlk\\hsk\\1001\\pz.edb")); },
       "清理库缺少 hsk\\1001\\pz.edb"},
      {"a file of the store cut", [&] { Write("qlk\\gzk\\t.edb", "gzk"); }, "清理库缺少 gzk\\t.edb"},
      {"a store without the folders of the load",
       [&] {
         replaced("D\tgyk\r\n", "");
         ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk\\gyk"));
       },
       "清理库缺少 gyk"},
      {"another folder's store (its data identity)",
       [&] { replaced("数据标识\t" + Identity(), "数据标识\t0123456789abcdef0123456789abcdef"); },
       "属于另一个程序目录的数据"},
      {"another program folder's store of the older form",
       [&] { replaced("数据标识\t" + Identity(), "程序目录\t" + fs::ResolvedPath(m_beside)); }, "属于另一个程序目录"},
      {"a store folder linked beside",
       [&] {
         ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk\\gzk"));
         Link(fs::JoinPath(m_beside, "gzk"), "qlk\\gzk", true);
         Write("qlk\\qlk.stamp", good);
         replaced("F\t8\tgzk\\t.edb", "F\t6\tgzk\\t.edb");
       },
       "是一个链接"},
      {"a store file linked beside",
       [&] {
         ASSERT_TRUE(fs::DeleteFile(m_folder / "qlk\\gzk\\t.edb"));
         Link(fs::JoinPath(m_beside, "gzk\\t.edb"), "qlk\\gzk\\t.edb", false);
         replaced("F\t8\tgzk\\t.edb", "F\t6\tgzk\\t.edb");
       },
       "是一个链接"},
      {"the store linked beside",
       [&] {
         ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk"));
         Link(m_beside, "qlk", true);
       },
       "清理库 qlk 是一个链接"},
      {"the store a link that leads nowhere",
       [&] {
         ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk"));
         Link(fs::JoinPath(m_beside, "nowhere"), "qlk", true);
       },
       "清理库 qlk 是一个链接"},
      {"a store folder a link that leads nowhere",
       [&] {
         ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk\\gyk"));
         Link(fs::JoinPath(m_beside, "nowhere"), "qlk\\gyk", true);
       },
       "清理库中的 gyk 是一个链接"},
      {"a store file a link that leads nowhere",
       [&] {
         ASSERT_TRUE(fs::DeleteFile(m_folder / "qlk\\hsk\\1001\\pz.edb"));
         Link(fs::JoinPath(m_beside, "nowhere.edb"), "qlk\\hsk\\1001\\pz.edb", false);
       },
       "清理库中的 hsk\\1001\\pz.edb 是一个链接"},
  };
  const std::string kept = fs::MakeTempFolder("store-before");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder / "qlk", kept));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    const std::string before = State();
    const shell::Outcome said = Start();
    EXPECT_FALSE(said.ok);
    EXPECT_EQ(said.icon, shell::ErrorIcon);
    EXPECT_NE(said.message.find(c.why), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("demo.unfinished"), std::string::npos) << said.message;
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(fs::Exists(Mark()).There());
    // 清理库恢复 judges the store the same way: refused, nothing changed.
    const shell::Outcome restored = RestoreCleanupStore(Db());
    EXPECT_FALSE(restored.ok) << restored.message;
    EXPECT_EQ(State(), before);
    // The store back as it was for the next case (a link is removed, never
    // what it leads to).
    if (!fs::DeleteFolder(m_folder / "qlk")) std::filesystem::remove(fs::NativePath(m_folder / "qlk"));
    ASSERT_TRUE(fs::CopyFolderTree(kept, m_folder / "qlk"));
  }
  fs::DeleteFolder(kept);
}

// A link that leads nowhere standing where the program folder's change
// journal goes: every start ends naming it and the way forward, nothing
// changed; moved out, the next start puts the data back.
TEST_F(DemoPutBackTest, AJournalPlaceThatIsALinkLeadingNowhereIsNamedWithTheWayForward) {
  const std::string journal = m_folder / "change.ecs";
  Link(fs::JoinPath(m_beside, "nowhere.ecs"), "change.ecs", false);
  const std::string before = State();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    const shell::Outcome said = Start();
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find(fs::ShownPath(journal) + " 是一个链接"), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("请把它移出程序目录"), std::string::npos) << said.message;
    EXPECT_EQ(State(), before);
  }
  std::error_code ec;
  std::filesystem::remove(fs::NativePath(journal), ec);
  const shell::Outcome put = Start();
  EXPECT_TRUE(put.ok) << put.message;
  EXPECT_EQ(put.message.rfind(PutBackSaid, 0), 0u) << put.message;
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
}

// 清理库恢复 over a store that holds only an empty hsk (no stamp), or whose
// stamp lists files it lacks: refused, the live books as they are.
TEST_F(DemoPutBackTest, ARestoreFromAStoreThatLacksWhatItListsIsRefused) {
  ASSERT_TRUE(fs::DeleteFile(Mark()));
  ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk"));
  ASSERT_TRUE(fs::CreateFolder(m_folder / "qlk\\hsk"));
  std::string before = State();
  shell::Outcome restored = RestoreCleanupStore(Db());
  EXPECT_FALSE(restored.ok);
  EXPECT_EQ(restored.message, "清理库不能用于恢复（清理库没有标记 qlk.stamp，不是本程序所建或已不完整），数据没有改变");
  EXPECT_EQ(State(), before);
  ASSERT_TRUE(StampCleanupStore(m_folder / "qlk").ok());
  Write("qlk\\qlk.stamp", fs::ReadFile(m_folder / "qlk\\qlk.stamp").value_or("") + "F\t10\thsk\\1001\\pz.edb\r\n");
  before = State();
  restored = RestoreCleanupStore(Db());
  EXPECT_FALSE(restored.ok);
  EXPECT_NE(restored.message.find("清理库缺少 hsk\\1001\\pz.edb"), std::string::npos) << restored.message;
  EXPECT_EQ(State(), before);
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines demo");
}

// The disk refusing one call of the start, or a stretch of calls in a row
// (each call in turn: a write, a sync, a rename, a removal, a folder made, a
// look at a file, an open, a read, a size read and a listing read of the
// mark, the stamp, the store or the folder's identity; the retirement of
// the mark among them), then working. A mark that could not be read is no
// mark refused: the start ends, so nobody works over data the next start,
// reading it, puts the store back over. Said done, the data are as the store held
// them, the mark is gone, and after a save of the operator the next start
// changes nothing. Said failed, the disk is named, the start goes no
// further (not ok), the data and the mark are as before (or, the roll-back
// refused too, said half written); the next start puts the store back, and
// the start after that keeps what was saved.
TEST_F(DemoPutBackTest, EveryRefusedCallOfThePutBackIsSaidAsItEndedAndNoStartUndoesASave) {
  using fs::detail::FileOp;
  // A sync still counts (and fails when asked) without reaching the disk.
  struct FastSyncs {
    FastSyncs() { fs::detail::SetSyncsForTesting(false); }
    ~FastSyncs() { fs::detail::SetSyncsForTesting(true); }
  } fast;
  const std::string kept = fs::MakeTempFolder("put-back-before");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder.Path(), kept));
  const auto putBack = [&] { return fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path()); };
  const std::string before = Data();
  const auto start = [&] {
    const shell::Outcome done = Start();
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(start, calls).ok);
  const std::string after = Data();
  ASSERT_NE(before, after);
  ASSERT_GT(calls[FileOp::Rename], 0);
  ASSERT_GT(calls[FileOp::Read], 0);  // the mark, the stamp and the identity read
  // The operator's save, and the start that must keep it.
  const auto saveAndStartAgain = [&](const std::string& at) {
    ASSERT_TRUE(fs::WriteFile(m_folder / "hsk\\1001\\pz.edb", "lines then and a voucher added"));
    const std::string saved = Data();
    const shell::Outcome again = Start();
    EXPECT_TRUE(again.ok && again.message.empty()) << at << again.message;
    EXPECT_EQ(Data(), saved) << at << "a start undid a save";
  };
  int done = 0, failed = 0;
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& first) {
    const std::string at = refused.Named();
    if (first.ok) {
      ++done;
      EXPECT_EQ(first.said.rfind(PutBackSaid, 0), 0u) << at << first.said;
      EXPECT_EQ(Data(), after) << at << "said done: " << first.said;
    } else {
      ++failed;
      EXPECT_NE(first.said.find("磁盘读写错误"), std::string::npos) << at << first.said;
      // Ended by the roll-backs before the put-back (the units' folders
      // unlisted, or a folder's journal not looked at), or by the put-back,
      // which says so.
      const bool beforePutBack = first.said.rfind("不能确认上次保存是否都已完成", 0) == 0 ||
                                 first.said.rfind("上次保存被中断，撤销未完成的修改失败", 0) == 0;
      EXPECT_TRUE(beforePutBack || first.said.find(DemoDatabaseLeftUnfinishedText) != std::string::npos)
          << at << first.said;
      // A stretch that refuses the roll-back's calls too leaves the tables
      // half written, said so, for the next start.
      if (first.said.find("撤销修改也失败") == std::string::npos)
        EXPECT_EQ(Data(), before) << at << "said failed: " << first.said;
      const shell::Outcome second = Start();
      EXPECT_TRUE(second.ok) << at << second.message;
      EXPECT_EQ(second.message, PutBackSaid) << at;
      EXPECT_EQ(Data(), after) << at;
    }
    saveAndStartAgain(at);
  };
  std::vector<yj::testing::Refusals> plan = yj::testing::EveryCallOf(yj::testing::ChangeKinds);
  for (const yj::testing::Refusals& look : yj::testing::EveryCallOf(yj::testing::LookKinds)) plan.push_back(look);
  ASSERT_GT(yj::testing::RefuseOnceAtEachCall(calls, plan, putBack, start, judge), 0);
  std::printf("put-back: %d runs said done, %d said failed\n", done, failed);
  EXPECT_GT(failed, 0);
  fs::DeleteFolder(kept);
}

// A link in the store that leads nowhere, and lsbf (the put-back's work
// folder) a link to a folder beside: every start used to fail without
// naming the file. Each start now names it and says what to do (move it
// out of the program folder), the mark and the data kept and nothing beside
// touched; that done, the next start puts the data back.
TEST_F(DemoPutBackTest, ALinkInTheStoreOrItsWorkFolderIsNamedWithTheWayForward) {
  Link(fs::JoinPath(m_beside, "nowhere.edb"), "qlk\\hsk\\gone.edb", false);
  ASSERT_TRUE(fs::CreateFolder(fs::JoinPath(m_beside, "lsbf")));
  ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_beside, "lsbf\\keep.txt"), "keep"));
  Link(fs::JoinPath(m_beside, "lsbf"), "lsbf", true);
  const std::string before = Data();
  for (const std::string& link : {std::string("hsk\\gone.edb"), fs::ShownPath(m_folder / "lsbf")}) {
    SCOPED_TRACE(link);
    const shell::Outcome said = Start();
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find(link), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("移出程序目录"), std::string::npos) << said.message;
    EXPECT_EQ(Data(), before);
    EXPECT_EQ(fs::ReadFile(fs::JoinPath(m_beside, "lsbf\\keep.txt")), "keep");
    yj::testing::RemovePlace(link == "hsk\\gone.edb" ? m_folder / "qlk\\hsk\\gone.edb" : m_folder / "lsbf");
  }
  const shell::Outcome put = Start();
  EXPECT_TRUE(put.ok) << put.message;
  EXPECT_EQ(put.message, PutBackSaid);
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
}

}  // namespace
}  // namespace yj::maintenance
