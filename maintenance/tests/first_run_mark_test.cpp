// What the start-up reads and acts on before anything else: the mark of a
// first run cut short (setup.unfinished), acted upon only when it is this
// folder's own and every path it lists is one the setup makes, inside the
// program folder, reached without a link; the journals of saves cut short;
// the leftovers its sweep removes. The program folder lies inside a
// temporary folder with files beside it (and links from inside pointing at
// them): no mark, journal or leftover, however crafted, touches them; and
// the start under a disk refusing one call keeps the save that follows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "maintenance/data_cleanup.h"
#include "maintenance/first_run.h"
#include "maintenance/folder_identity.h"
#include "maintenance/tests/first_run_fixture.h"
#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/zip/tests/zip_test_support.h"
#include "samplebooks/pristine_tree.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/accounting_units.h"
#include "shell/books/save_recovery.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::maintenance {
namespace {

class FirstRunMarkTest : public testing::SeededFolderTest {
 protected:
  // The program folder is <temp>\prog; beside it a folder and two files the
  // program must never touch.
  void SetUp() override {
    m_program = m_folder / "prog";
    ASSERT_TRUE(fs::CreateFolder(m_program));
    fs::SetProgramFolder(m_program);
    SeededFolderTest::SetUp();
    ASSERT_TRUE(fs::CreateFolder(m_folder / "victimdir\\sub"));
    ASSERT_TRUE(fs::WriteFile(m_folder / "victimdir\\sub\\keep.txt", "keep"));
    ASSERT_TRUE(fs::WriteFile(m_folder / "victimfile.txt", "victim"));
    ASSERT_TRUE(fs::WriteFile(m_folder / "victim2.edb", "victim table"));
    Link("victimdir", "lnk");
  }
  void TearDown() override { fs::SetProgramFolder(m_folder.Path()); }

  // A link at `at` (inside the program folder) to `target` beside it.
  void Link(std::string_view target, std::string_view at) {
    std::error_code ec;
    std::filesystem::create_symlink(fs::NativePath(m_folder / target), fs::NativePath(InProgram(at)), ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  std::string InProgram(std::string_view relative) const { return fs::JoinPath(m_program, relative); }
  std::string Mark() const { return InProgram(fs::FirstRunMarkName); }
  std::string Head(std::string_view folder) const { return "YJSETUP\t2\t" + fs::ResolvedPath(folder).Value() + "\r\n"; }
  // The head of the newest form, naming this folder's identity, which a run
  // that drew it wrote in cdk\folder.ini and lists.
  std::string OwnHead() const {
    EXPECT_TRUE(fs::CreateFolder(InProgram("cdk")));
    EXPECT_TRUE(fs::WriteFile(InProgram("cdk\\folder.ini"), FolderIdentityText(OwnIdentity)));
    return "YJSETUP\t3\t" + std::string(OwnIdentity) + "\r\nF\tcdk\\folder.ini\r\n";
  }
  static constexpr std::string_view OwnIdentity = "00112233445566778899aabbccddeeff";

  // What the main window's start does: the roll-backs and the sweep, the
  // removal of a first run cut short, then the setup when the folder needs
  // one. What the start said.
  shell::Outcome Start() {
    EXPECT_TRUE(shell::RecoverAtStartup().ok);
    (void)RemoveUnfinishedFirstRun();
    if (!NeedsFirstRunSetup()) return shell::Outcome::Success();
    return testing::RunSetup(Db());
  }

  // A folder in use beside the program folder, at <temp>\other, set up by
  // the start; the program is set to it.
  void InUseBeside() {
    ASSERT_NO_FATAL_FAILURE(testing::LayOutFreshFolder(m_folder / "other", Db()));
    ASSERT_TRUE(Start().ok);
  }
  // The file changes of a whole run, counted on a copy of the program folder
  // not set up yet (at <temp>\count, where the program is left).
  std::int64_t ChangesOfAWholeRun() {
    EXPECT_TRUE(fs::CopyFolderTree(m_program, m_folder / "count"));
    fs::SetProgramFolder(m_folder / "count");
    const std::int64_t changes = testing::FileChangesOf([this] { EXPECT_TRUE(Start().ok); });
    store::CloseAllTables();
    return changes;
  }

  // Everything beside the program folder and in it (links not entered).
  std::map<std::string, std::string> Beside() const {
    std::map<std::string, std::string> all = zip::testing::Snapshot(m_folder / "victimdir");
    all["victimfile.txt"] = zip::testing::ShownContent(fs::ReadFile(m_folder / "victimfile.txt"));
    all["victim2.edb"] = zip::testing::ShownContent(fs::ReadFile(m_folder / "victim2.edb"));
    return all;
  }
  std::map<std::string, std::string> Program() const {
    std::map<std::string, std::string> all;
    for (const std::string& name : fs::ListFiles(m_program).Names())
      all[name] = zip::testing::ShownContent(fs::ReadFile(InProgram(name)));
    for (const std::string& name : fs::OwnedFolderNames()) {
      for (auto& [k, v] : zip::testing::Snapshot(InProgram(name))) all[name + "\\" + k] = v;
    }
    return all;
  }

  // A refused mark: said at the start, kept, and nothing deleted.
  void ExpectRefused(const std::string& mark, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(fs::WriteFile(Mark(), mark));
    const auto beside = Beside();
    const auto program = Program();
    const shell::Outcome said = Start();
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find("不能作为上次中断的首次运行设置处理"), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("没有删除任何文件"), std::string::npos) << said.message;
    EXPECT_EQ(fs::ReadFile(Mark()), std::optional<std::string>(mark));
    EXPECT_EQ(Beside(), beside);
    EXPECT_EQ(Program(), program);
    ASSERT_TRUE(fs::DeleteFile(Mark()));
  }

  std::string m_program;
};

// The marks of the fault report and their kin, on a folder set up and in
// use, and on a folder never set up: each is refused whole.
TEST_F(FirstRunMarkTest, AMarkNamingAPathOutsideTheFolderOrThroughALinkIsRefusedWhole) {
  const std::string outside = m_folder / "victimfile.txt";
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"a folder beside", "D\t..\\victimdir"},
      {"a file beside", "F\t..\\victimfile.txt"},
      {"a table beside", "F\t..\\victim2.edb"},
      {"the program folder itself", "D\t."},
      {"a step out and back", "F\thsk\\..\\..\\victimfile.txt"},
      {"an absolute path", "F\t" + outside},
      {"a file through a link", "F\tlnk\\sub\\keep.txt"},
      {"a folder through a link", "D\tlnk\\sub"},
      {"a name the setup never makes", "F\tcdk\\notes.txt"},
      {"a line of no kind", "X\tlsk"},
  };
  // Never set up: the fixed list, the folder and the links decide.
  for (const auto& [what, line] : lines) {
    ExpectRefused("D\tlsk\r\n" + line + "\r\nF\tcdk\\pswd.edb\r\n", "old form, " + what);
    ExpectRefused(Head(m_program) + "D\tlsk\r\n" + line + "\r\n", "named, " + what);
  }
  // A forged mark of 200,000 lines is refused unread, not walked through.
  std::string forged = Head(m_program);
  for (int i = 0; i < 200000; ++i) forged += "F\tcdk\\pswd.edb\r\n";
  ExpectRefused(forged, "200,000 lines");
  // A folder of the setup that is a link to a folder outside.
  Link("victimdir", "lsk");
  ExpectRefused(Head(m_program) + "D\tlsk\r\n", "lsk a link");
  ASSERT_TRUE(fs::DeleteFile(InProgram("lsk")));
  // The mark itself a link to a file outside.
  Link("victimfile.txt", std::string(fs::FirstRunMarkName));
  const shell::Outcome said = Start();
  EXPECT_FALSE(said.ok);
  EXPECT_NE(said.message.find("没有删除任何文件"), std::string::npos) << said.message;
  EXPECT_EQ(fs::ReadFile(m_folder / "victimfile.txt"), std::optional<std::string>("victim"));
  ASSERT_TRUE(fs::DeleteFile(Mark()));

  // Once refused marks are gone, the setup runs as ever.
  const shell::Outcome setUp = Start();
  EXPECT_TRUE(setUp.ok) << setUp.message;
  EXPECT_TRUE(fs::FileExists(InProgram("cdk\\cdk.edb")).There());
}

// A mark that is not this folder's own, or older than its data: a run cut
// short elsewhere and its mark copied in, a mark of the old form beside a
// folder set up whole. The books and the operators stay as the operator left
// them; a mark of this folder beside a folder set up whole (the run was cut
// short right after its last step) goes alone.
TEST_F(FirstRunMarkTest, AMarkOfAnotherFolderOrOfAFolderSetUpWholeRemovesNothing) {
  // Never set up, with a mark written in another folder.
  ExpectRefused(Head(m_folder / "elsewhere") + "D\tlsk\r\nD\tcdk\r\nF\tcdk\\pswd.edb\r\n", "another folder, fresh");

  ASSERT_TRUE(Start().ok);
  // The operator's work since: a second operator, a file of their own in a unit.
  ASSERT_TRUE(fs::WriteFile(InProgram("hsk\\1001\\own.txt"), "mine"));
  const std::string everything = "D\tlsk\r\nD\tbfk\r\nD\tcdk\r\nD\thsk\r\nF\tcdk\\pswd.edb\r\nF\thsk\\1001\\pz.edb\r\n";
  ExpectRefused(Head(m_folder / "elsewhere") + everything, "another folder, set up");
  ExpectRefused(everything, "old form beside a folder set up whole");
  ExpectRefused(everything + "F\tcdk\\cdk.edb\r\n", "old form listing the marker");

  // This folder's own mark beside a folder set up whole: only the mark goes.
  const auto program = Program();
  ASSERT_TRUE(fs::WriteFile(Mark(), Head(m_program) + everything));
  const shell::Outcome said = Start();
  EXPECT_TRUE(said.ok) << said.message;
  EXPECT_FALSE(fs::Exists(Mark()).There());
  EXPECT_EQ(Program(), program);
}

// A folder the cut-short run made that holds what no run makes (a unit
// added, a file put there) is no half-made first run: the mark is refused.
// A mark that holds only what the run makes is acted upon, and the setup
// runs again.
TEST_F(FirstRunMarkTest, AMarkOfThisFoldersRunCutShortRemovesOnlyWhatTheRunMakes) {
  ASSERT_TRUE(fs::CreateFolder(InProgram("lsk")));
  ASSERT_TRUE(fs::CreateFolder(InProgram("cdk")));
  ASSERT_TRUE(fs::WriteFile(InProgram("cdk\\pswd.edb"), "no table"));
  const std::string mark = OwnHead() + "D\tlsk\r\nD\tcdk\r\nF\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n";
  ExpectRefused(mark, "a file in place of the operator table that is no table");
  // The operator table as the run left it before its first record.
  ASSERT_TRUE(store::DeleteTableFiles(InProgram("cdk\\pswd.edb")));
  ASSERT_TRUE(store::CreateTable(InProgram("cdk\\pswd.edb"), shell::OperatorGroupFields(), DbText()));
  ASSERT_TRUE(fs::WriteFile(InProgram("cdk\\notes.txt"), "not the setup's"));
  ExpectRefused(mark, "a file the run does not make");
  ASSERT_TRUE(fs::DeleteFile(InProgram("cdk\\notes.txt")));

  ASSERT_TRUE(fs::WriteFile(Mark(), mark));
  const shell::Outcome said = Start();
  EXPECT_TRUE(said.ok) << said.message;
  EXPECT_FALSE(fs::Exists(Mark()).There());
  EXPECT_TRUE(fs::FileExists(InProgram("cdk\\cdk.edb")).There());
  EXPECT_EQ(shell::ReadOperatorGroups(shell::OperatorDbPath(), Db()).size(), 1u);
  EXPECT_EQ(fs::ReadFile(m_folder / "victimdir\\sub\\keep.txt"), std::optional<std::string>("keep"));
}

// A folder the run made is removed only when its listing shows nothing but
// what the mark lists: with the disk refusing any one look or listing of the
// judgement, the mark is refused or unread, kept, and nothing is deleted
// (the file the mark does not list above all).
TEST_F(FirstRunMarkTest, ARefusedLookOrListingOfAMarkedFolderDeletesNothing) {
  ASSERT_TRUE(fs::CreateFolder(InProgram("lsk")));
  ASSERT_TRUE(fs::CreateFolder(InProgram("cdk")));
  ASSERT_TRUE(fs::WriteFile(InProgram("cdk\\pswd.edb"), "half made"));
  ASSERT_TRUE(fs::WriteFile(InProgram("cdk\\notes.txt"), "not the setup's"));
  ASSERT_TRUE(fs::WriteFile(Mark(), OwnHead() + "D\tlsk\r\nD\tcdk\r\nF\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n"));
  const auto program = Program();
  const std::uint64_t first = fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat);
  ASSERT_FALSE(RemoveUnfinishedFirstRun().ok);  // the notes are none of the run's
  const std::int64_t looks = std::int64_t(fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat) - first);
  ASSERT_GT(looks, 0);
  int unread = 0;
  for (std::int64_t look = 1; look <= looks; ++look) {
    SCOPED_TRACE("look " + std::to_string(look) + " of " + std::to_string(looks) + " refused");
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, look);
    const shell::Outcome said = RemoveUnfinishedFirstRun();
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    EXPECT_FALSE(said.ok);
    EXPECT_EQ(Program(), program) << said.message;
    if (said.message.find("不能查看（磁盘读写错误）") != std::string::npos) ++unread;
  }
  EXPECT_GT(unread, 0);
}

// A failure of a table beside the program folder left behind on the thread:
// one another program holds, its reason the system's word for a lock it
// cannot take. That reason.
std::string LeaveAnOlderFailure(const std::string& table, const shell::PasswordEntry& db) {
  const int fd = ::open(fs::NativePath(table).c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  store::Table locked;
  EXPECT_FALSE(locked.Open(table, shell::DecipherPassword(db)));
  ::close(fd);
  return store::LastStoreSystemError();
}

// The removal of a run cut short (the operator table it left before its
// first record) with each look of the start refused in turn, an older
// failure of another table left on the thread before each: a table that
// cannot be deleted, or whose records cannot be read, is said with that
// call's own reason (the disk's), never the older one.
TEST_F(FirstRunMarkTest, ARemovalThatFailsNamesItsOwnReasonNeverAnOlderOne) {
  const std::string held = m_folder / "held.edb";
  ASSERT_TRUE(store::CreateTable(held, shell::OperatorGroupFields(), DbText()));
  const auto lay = [&] {
    store::CloseAllTables();
    (void)fs::DeleteFolder(InProgram("lsk"));
    (void)fs::DeleteFolder(InProgram("cdk"));
    ASSERT_TRUE(fs::CreateFolder(InProgram("lsk")));
    ASSERT_TRUE(fs::WriteFile(Mark(), OwnHead() + "D\tlsk\r\nD\tcdk\r\nF\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n"));
    ASSERT_TRUE(store::CreateTable(InProgram("cdk\\pswd.edb"), shell::OperatorGroupFields(), DbText()));
  };
  ASSERT_NO_FATAL_FAILURE(lay());
  const std::uint64_t first = fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat);
  const shell::Outcome whole = RemoveUnfinishedFirstRun();
  ASSERT_TRUE(whole.ok) << whole.message;
  const std::int64_t looks = std::int64_t(fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat) - first);
  ASSERT_GT(looks, 0);
  int named = 0;
  for (std::int64_t look = 1; look <= looks; ++look) {
    SCOPED_TRACE("look " + std::to_string(look) + " of " + std::to_string(looks) + " refused");
    ASSERT_NO_FATAL_FAILURE(lay());
    const std::string older = LeaveAnOlderFailure(held, Db());
    ASSERT_FALSE(older.empty());
    ASSERT_EQ(older.find("磁盘读写错误"), std::string::npos) << older;
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, look);
    const shell::Outcome said = RemoveUnfinishedFirstRun();
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    if (said.ok) continue;
    EXPECT_EQ(said.message.find(older), std::string::npos) << said.message;
    if (said.message.find("不能删除（") != std::string::npos || said.message.find("不能读取（") != std::string::npos) {
      ++named;
      EXPECT_NE(said.message.find("磁盘读写错误"), std::string::npos) << said.message;
    }
  }
  EXPECT_GT(named, 0) << "no refused look reached a deletion or a read of a table";
  store::CloseAllTables();
}

// A first run killed near its end, and tables the run did not write copied
// in over the ones it made (the operators and units of a folder in use,
// with a unit of their own): the start refuses the mark, keeps it and those
// tables, and says so. With the mark deleted as well, the folder is still
// not set up (it has no cdk\cdk.edb): the start lays no setup over those
// tables and lets nobody in.
TEST_F(FirstRunMarkTest, TablesTheRunCutShortDidNotWriteAreKeptAndTheFolderIsNotTakenAsSetUp) {
  // The operators and units of a folder in use.
  ASSERT_NO_FATAL_FAILURE(InUseBeside());
  ASSERT_TRUE(shell::CreateAccountingUnit({"1002", "第二单位", "", "", ""}, Db()).ok);
  store::CloseAllTables();
  const std::int64_t changes = ChangesOfAWholeRun();
  ASSERT_GT(changes, 3);
  fs::SetProgramFolder(m_program);
  // This folder's run, killed three file changes before its end.
  ASSERT_NO_FATAL_FAILURE(testing::RunSetupKilledAt(Db(), changes - 3));
  ASSERT_TRUE(fs::FileExists(Mark()).There());
  ASSERT_FALSE(fs::Exists(InProgram("cdk\\cdk.edb")).There());
  std::map<std::string, std::string> theirs;
  for (const char* name : {"cdk\\pswd.edb", "cdk\\pswd.edt", "cdk\\hsdw.edb", "cdk\\hsdw.edt"}) {
    if (!fs::FileExists(fs::JoinPath(m_folder / "other", name)).There()) continue;  // a table without memo texts
    ASSERT_TRUE(fs::CopyFile(fs::JoinPath(m_folder / "other", name), InProgram(name))) << name;
    theirs[name] = fs::ReadFile(InProgram(name)).value_or("");
  }
  const auto kept = [&] {
    for (const auto& [name, bytes] : theirs) EXPECT_EQ(fs::ReadFile(InProgram(name)), bytes) << name;
    EXPECT_EQ(shell::ReadAccountingUnits(Db()).size(), 2u);
    store::CloseAllTables();
  };
  const std::string mark = fs::ReadFile(Mark()).value_or("");
  const shell::Outcome refused = Start();
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("不能作为上次中断的首次运行设置处理"), std::string::npos) << refused.message;
  EXPECT_NE(refused.message.find("已不是首次运行设置写下的"), std::string::npos) << refused.message;
  EXPECT_EQ(fs::ReadFile(Mark()), std::optional<std::string>(mark));
  kept();

  ASSERT_TRUE(fs::DeleteFile(Mark()));
  const shell::Outcome notSetUp = Start();
  EXPECT_FALSE(notSetUp.ok);
  EXPECT_NE(notSetUp.message.find("没有设置完毕"), std::string::npos) << notSetUp.message;
  const Result<bool> whole = FolderSetUpWhole();
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_FALSE(*whole);
  kept();
}

// The start-up's sweep of leftovers removes the work folders qlk.new,
// qlk.old and lsk\dwxj only where they are reached without a link: a link
// there, or at lsk, leads out of the program folder, and what it points to
// stays.
TEST_F(FirstRunMarkTest, TheStartUpSweepNeverReachesThroughALink) {
  ASSERT_TRUE(Start().ok);
  ASSERT_TRUE(fs::CreateFolder(m_folder / "victimdir\\dwxj"));
  ASSERT_TRUE(fs::WriteFile(m_folder / "victimdir\\dwxj\\pz.edb", "theirs"));
  ASSERT_TRUE(fs::DeleteFolder(InProgram("lsk")));
  Link("victimdir", "lsk");
  Link("victimdir\\sub", std::string(fs::CleanupStoreNewFolderName));
  Link("victimdir\\dwxj", std::string(fs::CleanupStoreOldFolderName));
  ASSERT_TRUE(fs::WriteFile(m_folder / "victimdir\\.pswd.edb.tmp1-2", "theirs too"));
  const auto beside = Beside();
  ASSERT_TRUE(Start().ok);
  EXPECT_EQ(Beside(), beside);
  EXPECT_EQ(fs::ReadFile(m_folder / "victimdir\\dwxj\\pz.edb"), std::optional<std::string>("theirs"));

  // The same folders standing as real folders are removed.
  for (std::string_view link : {std::string_view("lsk"), fs::CleanupStoreNewFolderName, fs::CleanupStoreOldFolderName})
    ASSERT_TRUE(fs::DeleteFile(InProgram(link)));
  for (const char* work : {"lsk\\dwxj", "qlk.new", "qlk.old"}) {
    ASSERT_TRUE(fs::CreateFolder(InProgram(work)));
    ASSERT_TRUE(fs::WriteFile(fs::JoinPath(InProgram(work), "pz.edb"), "left"));
  }
  ASSERT_TRUE(Start().ok);
  for (const char* work : {"lsk\\dwxj", "qlk.new", "qlk.old"})
    EXPECT_FALSE(fs::Exists(InProgram(work)).There()) << work;
  EXPECT_EQ(Beside(), beside);
}

// A save cut short in a unit's folder whose journal, by the next start,
// leads through a link out of the program folder (its sub-folder replaced
// by a link to a folder beside it): the start's roll-back sets the journal
// aside and says so; the file beside the program folder that the roll-back
// would have deleted stays.
TEST_F(FirstRunMarkTest, AJournalLeadingThroughALinkIsSetAsideAtTheStartTouchingNothingOutside) {
  ASSERT_TRUE(Start().ok);
  const std::string unit = InProgram("hsk\\1001");
  ASSERT_TRUE(fs::CreateFolder(fs::JoinPath(unit, "sub")));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    store::ChangeSet change;
    const std::string made = fs::JoinPath(unit, "sub\\keep.txt");
    const bool ok = change.Begin(unit) && change.EnlistNewFile(made) && fs::WriteFile(made, "made");
    ::_exit(ok ? 0 : 1);  // stops before the commit, as a kill would
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(store::HasInterruptedChange(unit));
  ASSERT_TRUE(fs::DeleteFolder(fs::JoinPath(unit, "sub")));
  Link("victimdir\\sub", "hsk\\1001\\sub");
  const auto beside = Beside();

  const shell::Outcome said = shell::RecoverAtStartup();
  EXPECT_NE(said.message.find("change.ecs.refused"), std::string::npos) << said.message;
  EXPECT_EQ(Beside(), beside);
  EXPECT_EQ(fs::ReadFile(m_folder / "victimdir\\sub\\keep.txt"), std::optional<std::string>("keep"));
  EXPECT_FALSE(store::HasInterruptedChange(unit));
}

// The disk refusing one call of the start's first steps (the roll-backs, the
// sweep of leftovers, the removal of a first run cut short: a write, a sync,
// a rename, a removal, a folder made, a look at a file, an open, a read),
// and stretches of calls in a row reaching into the setup, the start going
// on as the program goes on: said done, an operator's save (a unit added)
// outlives the next start; said failed, the disk named and nothing changed,
// or what the start began left for the next one, which completes it.
TEST_F(FirstRunMarkTest, AStartWithTheDiskRefusingOneCallOfItsFirstStepsKeepsTheSaveThatFollows) {
  // A first run cut short (its mark, two of its folders, a table half made
  // with a temporary file beside it), and the leftovers of the sweep.
  ASSERT_TRUE(fs::CreateFolder(InProgram("lsk")));
  ASSERT_TRUE(fs::CreateFolder(InProgram("cdk")));
  ASSERT_TRUE(store::CreateTable(InProgram("cdk\\pswd.edb"), shell::OperatorGroupFields(), DbText()));
  ASSERT_TRUE(fs::WriteFile(InProgram("cdk\\.pswd.edb.tmp12-34"), "half"));
  ASSERT_TRUE(fs::WriteFile(InProgram(".vedi.ini.tmp5-6"), "half"));
  ASSERT_TRUE(fs::CreateFolder(InProgram("qlk.new\\hsk")));
  ASSERT_TRUE(fs::WriteFile(InProgram("qlk.new\\hsk\\pz.edb"), "left"));
  ASSERT_TRUE(
      fs::WriteFile(Mark(), OwnHead() + "D\tlsk\r\nD\tbfk\r\nD\tcdk\r\nF\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n"));

  yj::testing::StartFailureCheck check;
  check.folder = m_program;
  check.steps = [] {
    // As the main window: a roll-back that fails ends the start, and so
    // does a recovery of work cut short; the removal's failure is said by
    // the setup, which removes the run cut short first.
    const shell::Outcome recovered = shell::RecoverAtStartup();
    if (!recovered.ok) return yj::testing::RoutineEnd{false, recovered.message};
    const shell::Outcome work = RecoverInterruptedWork();
    return yj::testing::RoutineEnd{work.ok, recovered.message + work.message};
  };
  check.rest = [this] {
    if (!NeedsFirstRunSetup()) return yj::testing::RoutineEnd{true, ""};
    const shell::Outcome done = testing::RunSetup(Db());
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  check.userSave = [this] {
    const shell::Outcome added = shell::CreateAccountingUnit({"1002", "第二单位", "", "", ""}, Db());
    EXPECT_TRUE(added.ok) << added.message;
  };
  // Every file of the program folder but the pristine tree and the
  // leftovers the sweep removes (the work folder of a unit's addition
  // among them), byte for byte, and the operators and units
  // as the program reads them.
  check.snapshot = [this] {
    std::string all = fs::FileExists(Mark()).There() ? "mark\n" : "";
    for (const auto& [name, content] : Program()) {
      if (name.rfind("ys\\", 0) == 0 || name.find(".tmp") != std::string::npos || name.rfind("qlk.new", 0) == 0 ||
          name.rfind("lsk\\dwxj", 0) == 0)
        continue;
      all += name + "=" + content + "\n";
    }
    for (const auto& group : shell::ReadOperatorGroups(shell::OperatorDbPath(), Db()))
      all += group.groupPath + ":" + std::to_string(group.members.size()) + "\n";
    for (const auto& unit : shell::ReadAccountingUnits(Db())) all += unit.CodeText() + " " + unit.name + "\n";
    return all;
  };
  // Once a start went through: the files it leaves by name (the operator's
  // hash is salted afresh by each setup), the operators and the units.
  check.settled = [this] {
    std::string all = fs::FileExists(Mark()).There() ? "mark\n" : "";
    for (const auto& [name, content] : Program()) {
      if (name.rfind("ys\\", 0) != 0) all += name + "\n";
    }
    for (const auto& group : shell::ReadOperatorGroups(shell::OperatorDbPath(), Db()))
      all += group.groupPath + ":" + std::to_string(group.members.size()) + "\n";
    for (const auto& unit : shell::ReadAccountingUnits(Db())) all += unit.CodeText() + " " + unit.name + "\n";
    return all;
  };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheStartOnce(check));
  EXPECT_EQ(Beside(), (std::map<std::string, std::string>{{"sub\\", "<folder>"},
                                                          {"sub\\keep.txt", "keep"},
                                                          {"victim2.edb", "victim table"},
                                                          {"victimfile.txt", "victim"}}));
}

// A first run killed early (while it writes the operators or copies ys),
// then the operators, units and vouchers of a folder in use copied in: the
// start refuses the mark, keeps those tables and says so; the run had not
// reached the step that writes the vouchers, so they are not its own.
TEST_F(FirstRunMarkTest, TablesCopiedInBeforeTheKilledRunReachedThemAreKept) {
  ASSERT_NO_FATAL_FAILURE(InUseBeside());
  store::CloseAllTables();
  ASSERT_TRUE(fs::CopyFolderTree(m_program, m_folder / "fresh"));
  const std::int64_t changes = ChangesOfAWholeRun();
  ASSERT_GT(changes, 30);
  for (const std::int64_t killAt : {changes / 30, changes / 10, changes / 5}) {
    SCOPED_TRACE("killed at change " + std::to_string(killAt) + " of " + std::to_string(changes));
    const std::string program = m_folder / ("killed" + std::to_string(killAt));
    ASSERT_TRUE(fs::CopyFolderTree(m_folder / "fresh", program));
    fs::SetProgramFolder(program);
    ASSERT_NO_FATAL_FAILURE(testing::RunSetupKilledAt(Db(), killAt));
    ASSERT_TRUE(fs::FileExists(fs::InProgramFolder(fs::FirstRunMarkName)).There());
    std::map<std::string, std::string> theirs;
    for (const char* name : {"cdk\\pswd.edb", "cdk\\hsdw.edb", "hsk\\1001\\pz.edb"}) {
      ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(fs::InProgramFolder(name))));
      ASSERT_TRUE(fs::CopyFile(fs::JoinPath(m_folder / "other", name), fs::InProgramFolder(name))) << name;
      theirs[name] = fs::ReadFile(fs::InProgramFolder(name)).value_or("");
    }
    const shell::Outcome said = Start();
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find("不是首次运行设置写下的"), std::string::npos) << said.message;
    for (const auto& [name, bytes] : theirs)
      EXPECT_EQ(fs::ReadFile(fs::InProgramFolder(name)), std::optional<std::string>(bytes)) << name;
    store::CloseAllTables();
  }
}

// A folder in use (a second operator, the vouchers of unit 1001) that lost
// only its 0-byte cdk\cdk.edb, beside a first-run mark of each form the
// program has written (no head line; "YJSETUP<TAB>2<TAB><this folder>";
// the newest, naming this folder's identity, at no stage and with the stage
// and fingerprints of another run) listing its operator table and its
// vouchers: the start deletes nothing, keeps the mark and says so; the way
// forward it gives, followed literally (the mark deleted, the marker made
// again), starts the folder with all its data.
TEST_F(FirstRunMarkTest, AMarkOfEveryFormBesideAFolderInUseThatLostItsMarkerDeletesNothing) {
  ASSERT_TRUE(Start().ok);
  {
    store::Table operators;
    const shell::StoredPermissionTexts rights = shell::DefaultPermissionTexts(shell::EditionCode);
    ASSERT_TRUE(operators.Open(shell::OperatorDbPath(), shell::DecipherPassword(Db())));
    ASSERT_TRUE(operators.AddRecord(
        {"出纳", "第二操作员", cipher::HashPassword("123"), rights.names, rights.flags, store::Value::Bytes({}),
         shell::JoinMemberUnits({{std::string(SampleUnitName), std::string(SampleUnitCode)}})}));
    ASSERT_TRUE(operators.Close());
  }
  const std::string vouchers = "hsk\\1001\\pz.edb";
  std::int64_t voucherCount = 0;
  {
    // A voucher line typed since: the sample's first one again.
    store::Table table;
    ASSERT_TRUE(table.Open(InProgram(vouchers), shell::DecipherPassword(Db())));
    ASSERT_TRUE(table.GoFirst());
    std::vector<store::Value> line;
    for (int field = 1; field <= table.FieldCount(); ++field) line.push_back(table.Get(field));
    ASSERT_TRUE(table.AddRecord(line));
    voucherCount = table.RecordCount();
    ASSERT_TRUE(table.Close());
  }
  ASSERT_GT(voucherCount, 0);
  store::CloseAllTables();
  const std::string identity = fs::ReadFile(InProgram("cdk\\folder.ini")).value_or("");
  const std::string id = identity.substr(identity.find('\t') + 1, 32);
  ASSERT_TRUE(fs::DeleteFile(InProgram("cdk\\cdk.edb")));
  const std::string listed = "D\tlsk\r\nF\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\nF\t" + vouchers + "\r\n";
  const std::string print = "H\t5\t" + std::string(64, 'a') + "\tcdk\\pswd.edb\r\n";
  const std::string operators = "F\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n";
  const std::string newest = "YJSETUP\t3\t" + id + "\r\n";
  const std::pair<const char*, std::string> marks[] = {
      {"the first form, no head line", listed},
      {"the first form, the operators only", "F\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n"},
      // The reason names the table where the user's records stand, not a
      // settings file listed before it.
      {"the first form, a settings file first", "F\tcdk\\cdk.ini\r\nF\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n"},
      {"the second form", Head(m_program) + listed},
      {"the second form, the operators only", Head(m_program) + "F\tcdk\\pswd.edb\r\nF\tcdk\\pswd.edt\r\n"},
      {"the newest form", "YJSETUP\t3\t" + id + "\r\n" + listed},
      {"the newest form, another run's fingerprints", "YJSETUP\t3\t" + id + "\r\n" + listed + "S\t1\r\n" + print},
      // The step under way, which writes the tables listed: what they hold tells.
      {"the newest form, the operators only", newest + operators},
      {"the newest form, the operators only, after the identity", newest + "F\tcdk\\folder.ini\r\n" + operators},
      {"the newest form, the vouchers while ys is copied", newest + "F\t" + vouchers + "\r\nS\t1\r\n"},
      {"the newest form, the vouchers while the dates shift",
       newest + "F\t" + vouchers + "\r\nS\t2\r\nH\t5\t" + std::string(64, 'a') + "\t" + vouchers + "\r\n"},
  };
  const auto program = Program();
  for (const auto& [what, mark] : marks) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(fs::WriteFile(Mark(), mark));
    const shell::Outcome said = Start();
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find("没有删除任何文件"), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("建立一个空文件 cdk.edb"), std::string::npos) << said.message;
    EXPECT_EQ(said.message.find("cdk.ini"), std::string::npos) << said.message;
    EXPECT_EQ(fs::ReadFile(Mark()), std::optional<std::string>(mark));
    ASSERT_TRUE(fs::DeleteFile(Mark()));
    EXPECT_EQ(Program(), program);
  }
  // Without a mark the setup refuses to write over the data, saying the way.
  const shell::Outcome refused = Start();
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("请在 " + fs::ShownPath(InProgram("cdk")) + " 中建立一个空文件 cdk.edb"),
            std::string::npos)
      << refused.message;
  EXPECT_EQ(Program(), program);
  // Followed literally: the folder starts as it was.
  ASSERT_TRUE(fs::WriteFile(InProgram("cdk\\cdk.edb"), ""));
  ASSERT_TRUE(Start().ok);
  std::size_t members = 0;
  for (const auto& group : shell::ReadOperatorGroups(shell::OperatorDbPath(), Db())) members += group.members.size();
  EXPECT_EQ(members, 2u);
  store::Table table;
  ASSERT_TRUE(table.Open(InProgram(vouchers), shell::DecipherPassword(Db())));
  EXPECT_EQ(table.RecordCount(), voucherCount);
}

}  // namespace
}  // namespace yj::maintenance
