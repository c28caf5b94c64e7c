// The clean-up window's work on a first-run program folder: demo database
// (with partners and commission), blank database, taking them back, voucher
// clean-up, also killed half way; a failed safety copy changes nothing.
#include "maintenance/data_cleanup.h"
#include "maintenance/cleanup_store.h"
#include "maintenance/demo_personnel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "accounts/account_tables.h"
#include "maintenance/demo_partners.h"
#include "maintenance/first_run.h"
#include "maintenance/folder_identity.h"
#include "maintenance/tests/first_run_fixture.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/store/change_set.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/zip/tests/zip_test_support.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "shell/session/password_material.h"
#include "testing/damaged_records.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "testing/temp_program_folder.h"

namespace yj::maintenance {
namespace {

class DataCleanupTest : public testing::SetUpFolderTest {
 protected:
  DataCleanupTest() : SetUpFolderTest(11) {}
  std::int64_t Count(std::string_view relative) const { return Open(relative).RecordCount(); }
  std::mt19937 m_random{5};
};

TEST_F(DataCleanupTest, DemoDatabaseFillsPartnersAndCommissionAndCanBeTakenBack) {
  const std::int64_t vouchers = Count("hsk\\1001\\pz.edb");
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\mine.txt"), "mine"));
  const shell::Outcome loaded = LoadDemoDatabase(Db(), FullDemoMode, m_random);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_EQ(loaded.message, "加载完成");
  EXPECT_EQ(Count("gyk\\gysz.edb"), 2000);
  EXPECT_EQ(Count("khk\\khsz.edb"), 1500);
  EXPECT_EQ(Count("gyk\\gyfl.edb"), 110);
  EXPECT_EQ(Count("khk\\fqsz.edb"), 5);
  EXPECT_EQ(Count("tck\\fcbl.edb"), 5);
  EXPECT_EQ(Count("tck\\glyg.edb"), 9);
  EXPECT_EQ(Count("tck\\tcb.edb"), 3);
  {
    store::Table customers = Open("khk\\khsz.edb");
    ASSERT_TRUE(customers.GoTo(3));  // trade word 3
    EXPECT_EQ(customers.Text(1), "800002");
    EXPECT_EQ(customers.Text(4), "三级会员");
    EXPECT_EQ(customers.Text(11), "西区");
    EXPECT_EQ(customers.Text(15), "0.85");
    store::Table details = Open("hsk\\slkm.edb");
    EXPECT_EQ(details.Count([](const store::RecordView& r) { return text::Trim(r.Text("总账科目")) == "应付账款"; }).count, 2000);
    EXPECT_EQ(details.Count([](const store::RecordView& r) {
      return text::Trim(r.Text("总账科目")) == "应收账款" && r.Text("方向") == "真";
    }).count, 1500);
    store::Table goods = Open("tck\\tcb.edb");
    ASSERT_TRUE(goods.GoTo(2));
    EXPECT_TRUE(goods.Bool("方式"));
    EXPECT_EQ(text::SplitText(goods.Text("提成比例"), "/").size(), 5u);
  }
  // A second run adds no commission employee twice.
  const std::int64_t employees = Count("rsk\\tcyg.edb");
  EXPECT_GT(employees, 0);
  ASSERT_TRUE(GenerateDemoCommission(Db(), m_random).ok);
  EXPECT_EQ(Count("rsk\\tcyg.edb"), employees);

  // Taking it back brings the first-run vouchers; twice switches back again.
  store::CloseAllTables();
  const shell::Outcome restored = RestoreCleanupStore(Db());
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(Count("hsk\\1001\\pz.edb"), vouchers);
  EXPECT_EQ(Count("gyk\\gysz.edb"), 0);
  EXPECT_EQ(fs::ReadFile(Path("hsk\\mine.txt")), "mine");
  {
    const shell::Outcome again = RestoreCleanupStore(Db());
    ASSERT_TRUE(again.ok) << again.message;
  }
  EXPECT_EQ(Count("gyk\\gysz.edb"), 2000);
}

TEST_F(DataCleanupTest, BlankDatabaseEmptiesTablesOfSubFoldersAndKeepsOperators) {
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\a.b"), "x"));
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\noext"), "x"));
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\keep.ini"), "x"));
  const std::int64_t operators = Count("cdk\\pswd.edb");
  const shell::Outcome blank = MakeBlankDatabase(Db());
  ASSERT_TRUE(blank.ok) << blank.message;
  EXPECT_EQ(blank.message, "清理完成");
  EXPECT_EQ(Count("hsk\\1001\\pz.edb"), 0);
  EXPECT_EQ(Count("rsk\\hmc.edb"), 0);
  EXPECT_EQ(Count("cdk\\pswd.edb"), operators);
  EXPECT_FALSE(fs::FileExists(Path("gzk\\a.b")).There());
  EXPECT_FALSE(fs::FileExists(Path("gzk\\noext")).There());
  EXPECT_TRUE(fs::FileExists(Path("gzk\\keep.ini")).There());
  EXPECT_TRUE(fs::FileExists(Path("qlk\\hsk\\1001\\pz.edb")).There());
  {
    const shell::Outcome again = RestoreCleanupStore(Db());
    ASSERT_TRUE(again.ok) << again.message;
  }
  EXPECT_GT(Count("hsk\\1001\\pz.edb"), 0);
}

// qlk standing as a link (to an empty folder elsewhere, or to nothing):
// 大清理 and 演示数据库 say it is a link and change nothing; the link stays
// where the user put it, never moved aside unsaid for a new store.
TEST_F(DataCleanupTest, AStoreThatIsALinkIsNamedAsOneAndStaysWhereItIs) {
  const std::string beside = fs::MakeTempFolder("qlk-beside");
  for (const std::string& target : {beside, fs::JoinPath(beside, "nowhere")}) {
    SCOPED_TRACE(target);
    std::error_code ec;
    std::filesystem::create_directory_symlink(fs::NativePath(target), fs::NativePath(Path("qlk")), ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::int64_t vouchers = Count("hsk\\1001\\pz.edb");
    for (const shell::Outcome& refused : {MakeBlankDatabase(Db()), LoadDemoDatabase(Db(), FullDemoMode, m_random)}) {
      EXPECT_FALSE(refused.ok);
      EXPECT_NE(refused.message.find(fs::ShownPath(Path("qlk")) + " 是一个链接"), std::string::npos) << refused.message;
      EXPECT_NE(refused.message.find("数据没有改变"), std::string::npos) << refused.message;
    }
    EXPECT_EQ(Count("hsk\\1001\\pz.edb"), vouchers);
    EXPECT_TRUE(std::filesystem::is_symlink(fs::NativePath(Path("qlk"))));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(fs::NativePath(Path("qlk.old")))));
    EXPECT_TRUE(fs::ListFiles(beside).Names().empty());
    std::filesystem::remove(fs::NativePath(Path("qlk")), ec);
  }
  fs::DeleteFolder(beside);
}

// cdk\folder.ini lost the three ways a user loses it: deleted, damaged, or
// brought in from another installation with its operators.
struct IdentityLoss {
  const char* what;
  std::function<void(const std::string& file)> plant;
  bool damaged;  // the start refuses it, saying to delete it
};
const IdentityLoss IdentityLosses[] = {
    {"deleted", [](const std::string& file) { ASSERT_TRUE(fs::DeleteFile(file)); }, false},
    {"garbled", [](const std::string& file) { ASSERT_TRUE(fs::WriteFile(file, "数据标识\t12\r\n")); }, true},
    {"another installation's",
     [](const std::string& file) {
       ASSERT_TRUE(fs::WriteFile(file, FolderIdentityText("0123456789abcdef0123456789abcdef")));
     },
     false},
};

// Follows the start's advice over a damaged identity: said at the start,
// with the way forward (delete it), which is then taken.
void ExpectDamagedIdentityRefusedAtTheStart(const std::string& file) {
  const shell::Outcome start = RecoverInterruptedWork();
  EXPECT_FALSE(start.ok);
  ASSERT_NE(start.message.find("请删除 " + fs::ShownPath(file)), std::string::npos) << start.message;
  ASSERT_TRUE(fs::DeleteFile(file));
}

// 大清理 (the books into qlk), then the folder's identity lost: neither a
// second 大清理 nor 演示数据库 empties or overwrites the store; each says the
// way to its data, 清理库恢复, which asks first, naming the store's date and
// contents, and puts the books back. Followed literally, no voucher is lost,
// and the clean-up works again after.
TEST_F(DataCleanupTest, AStoreTheFolderCannotPlaceIsNeverOverwrittenAndComesBackOnceAsked) {
  const std::int64_t vouchers = Count("hsk\\1001\\pz.edb");
  ASSERT_GT(vouchers, 0);
  const std::string identity = Path("cdk\\folder.ini");
  for (const IdentityLoss& loss : IdentityLosses) {
    SCOPED_TRACE(loss.what);
    ASSERT_TRUE(MakeBlankDatabase(Db()).ok);
    ASSERT_EQ(Count("hsk\\1001\\pz.edb"), 0);
    loss.plant(identity);
    if (loss.damaged) {
      ASSERT_NO_FATAL_FAILURE(ExpectDamagedIdentityRefusedAtTheStart(identity));
    }
    ASSERT_TRUE(RecoverInterruptedWork().ok);
    const auto store = zip::testing::Snapshot(Path("qlk"));
    for (const shell::Outcome& again : {MakeBlankDatabase(Db()), LoadDemoDatabase(Db(), FullDemoMode, m_random)}) {
      EXPECT_FALSE(again.ok);
      EXPECT_NE(again.message.find("没有改变"), std::string::npos) << again.message;
      EXPECT_NE(again.message.find("请按 清理库恢复"), std::string::npos) << again.message;
      EXPECT_EQ(zip::testing::Snapshot(Path("qlk")), store);
    }
    EXPECT_EQ(Count("gyk\\gysz.edb"), 0);  // no demo data loaded either
    // Without the operator's word it is refused; asked and declined, too.
    EXPECT_FALSE(RestoreCleanupStore(Db()).ok);
    std::vector<std::string> asked;
    const shell::Outcome declined = RestoreCleanupStore(Db(), [&](std::string_view q) {
      asked.emplace_back(q);
      return false;
    });
    EXPECT_FALSE(declined.ok);
    EXPECT_EQ(Count("hsk\\1001\\pz.edb"), 0);
    EXPECT_EQ(zip::testing::Snapshot(Path("qlk")), store);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("保存于 " + text::DateText(text::Today())), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("核算单位 1001 的帐簿"), std::string::npos) << asked[0];
    const shell::Outcome restored = RestoreCleanupStore(Db(), [](std::string_view) { return true; });
    ASSERT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(Count("hsk\\1001\\pz.edb"), vouchers);
    // The store left is this folder's: the clean-up goes on as ever.
    ASSERT_TRUE(MakeBlankDatabase(Db()).ok);
    const shell::Outcome back = RestoreCleanupStore(Db());
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(Count("hsk\\1001\\pz.edb"), vouchers);
    store::CloseAllTables();
  }
}

// 大清理 over a store of another installation's identity, with each look at
// the disk refused once in turn (the walk that judges qlk for links among
// them): every run is refused naming the disk's failure, none says the store
// is a link, and the store and the books stay as they were.
TEST_F(DataCleanupTest, ARefusedLookAtAStoreOfAnotherIdentityIsSaidAsOneNeverAsALink) {
  ASSERT_TRUE(MakeBlankDatabase(Db()).ok);
  IdentityLosses[2].plant(Path("cdk\\folder.ini"));
  ASSERT_TRUE(RecoverInterruptedWork().ok);
  const auto store = zip::testing::Snapshot(Path("qlk"));
  const auto books = zip::testing::Snapshot(Path("hsk"));
  const auto run = [this] {
    const shell::Outcome done = MakeBlankDatabase(Db());
    store::CloseAllTables();
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  yj::testing::CallCounts calls;
  const yj::testing::RoutineEnd sound = yj::testing::CountCalls(run, calls);
  ASSERT_FALSE(sound.ok);
  ASSERT_NE(sound.said.find("请按 清理库恢复"), std::string::npos) << sound.said;
  const std::string unlookedStore = "不能查看（磁盘读写错误） " + fs::ShownPath(Path("qlk")) + "；数据没有改变";
  int saidOfTheStore = 0;
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
    EXPECT_FALSE(end.ok) << refused.Named() << end.said;
    EXPECT_NE(end.said.find("磁盘读写错误"), std::string::npos) << refused.Named() << end.said;
    EXPECT_EQ(end.said.find("链接"), std::string::npos) << refused.Named() << end.said;
    EXPECT_EQ(zip::testing::Snapshot(Path("qlk")), store) << refused.Named();
    EXPECT_EQ(zip::testing::Snapshot(Path("hsk")), books) << refused.Named();
    if (end.said.ends_with(unlookedStore)) ++saidOfTheStore;
  };
  const fs::detail::FileOp looks[] = {fs::detail::FileOp::Stat};
  EXPECT_GT(yj::testing::RefuseOnceAtEachCall(
                calls, yj::testing::EveryCallOf(looks), [] { return true; }, run, judge),
            0);
  // Each look at qlk itself was refused once: whether a link stands there,
  // whether it is an empty folder (a look and two listings), whether the
  // store is a folder, and the walk that judges it for links.
  EXPECT_GE(saidOfTheStore, 6);
}

// A 演示数据库 load killed part way, then the folder's identity lost: the
// start keeps the mark and the data as they are, and its advice followed
// literally (delete the mark, start, 清理库恢复) brings the books back;
// 大清理 and 演示数据库 in between overwrite nothing.
TEST_F(DataCleanupTest, ADemoLoadKilledInAFolderThatLostItsIdentityLeadsTheStartBackToTheBooks) {
  const std::int64_t vouchers = Count("hsk\\1001\\pz.edb");
  const std::string identity = Path("cdk\\folder.ini"), mark = Path("demo.unfinished");
  // Where a kill lands well inside the load: counted on a whole load, which
  // 清理库恢复 then takes back.
  const std::int64_t changes =
      testing::FileChangesOf([this] { ASSERT_TRUE(LoadDemoDatabase(Db(), FullDemoMode, m_random).ok); });
  ASSERT_TRUE(RestoreCleanupStore(Db()).ok);
  ASSERT_EQ(Count("hsk\\1001\\pz.edb"), vouchers);
  for (const IdentityLoss& loss : IdentityLosses) {
    SCOPED_TRACE(loss.what);
    store::CloseAllTables();
    testing::InAChildThatDies([this, changes] {
      yj::testing::KillAtFileChange(changes * 3 / 4, false);
      (void)LoadDemoDatabase(Db(), FullDemoMode, m_random);
    });
    ASSERT_TRUE(fs::FileExists(mark).There());
    loss.plant(identity);
    if (loss.damaged) {
      ASSERT_NO_FATAL_FAILURE(ExpectDamagedIdentityRefusedAtTheStart(identity));
    }
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    const shell::Outcome start = RecoverInterruptedWork();
    EXPECT_FALSE(start.ok);
    ASSERT_NE(start.message.find("请删除 " + fs::ShownPath(mark) + "，再启动程序，然后在数据清理中按 清理库恢复"),
              std::string::npos)
        << start.message;
    EXPECT_TRUE(fs::FileExists(mark).There());
    ASSERT_TRUE(fs::DeleteFile(mark));
    ASSERT_TRUE(RecoverInterruptedWork().ok);
    const auto store = zip::testing::Snapshot(Path("qlk"));
    for (const shell::Outcome& again : {MakeBlankDatabase(Db()), LoadDemoDatabase(Db(), FullDemoMode, m_random)}) {
      EXPECT_FALSE(again.ok);
      EXPECT_EQ(zip::testing::Snapshot(Path("qlk")), store);
    }
    const shell::Outcome restored = RestoreCleanupStore(Db(), [](std::string_view) { return true; });
    ASSERT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(Count("hsk\\1001\\pz.edb"), vouchers);
    EXPECT_EQ(Count("gyk\\gysz.edb"), 0);
  }
}

TEST_F(DataCleanupTest, AnEmptyOrMissingStoreIsRefused) {
  EXPECT_FALSE(RestoreCleanupStore(Db()).ok);
  ASSERT_TRUE(fs::CreateFolder(Path("qlk")));
  EXPECT_FALSE(RestoreCleanupStore(Db()).ok);
  EXPECT_FALSE(fs::FolderExists(Path("lsbf")).There());
}

TEST_F(DataCleanupTest, VoucherCleanupByRangeAndAll) {
  const std::int64_t vouchers = Count("hsk\\1001\\pz.edb");
  ASSERT_GT(vouchers, 0);
  const double today = text::Today();
  struct Case {
    double from, to;
    std::int64_t left;
  };
  const Case cases[] = {{today + 1, today + 30, vouchers}, {today, today - 1, vouchers}, {today - 40, today + 40, 0}};
  for (const Case& c : cases) {
    const shell::Outcome done = CleanVoucherLines(Db(), "1001", VoucherCleanup::ByDateRange, c.from, c.to);
    EXPECT_EQ(done.message, "删除成功");
    EXPECT_EQ(Count("hsk\\1001\\pz.edb"), c.left);
  }
  EXPECT_EQ(Count("lsk\\pzbf.edb"), vouchers);
  EXPECT_EQ(CleanVoucherLines(Db(), "1001", VoucherCleanup::All, 0, 0).message, "清理成功");
  const std::string refused = CleanVoucherLines(Db(), "9999", VoucherCleanup::All, 0, 0).message;
  EXPECT_EQ(refused.rfind("备份失败（", 0), 0u) << refused;  // with the copy's reason
}

TEST_F(DataCleanupTest, AVoucherCleanupThatDeletesNothingKeepsTheLastSafetyCopy) {
  const std::int64_t vouchers = Count("hsk\\1001\\pz.edb");
  ASSERT_GT(vouchers, 0);
  const double today = text::Today();
  ASSERT_EQ(CleanVoucherLines(Db(), "1001", VoucherCleanup::ByDateRange, today - 40, today + 40).message, "删除成功");
  ASSERT_EQ(Count("hsk\\1001\\pz.edb"), 0);
  const std::string copy = *fs::ReadFile(Path("lsk\\pzbf.edb"));
  struct Case {
    const char* what;
    VoucherCleanup kind;
    double from, to;
    const char* message;
  };
  const Case cases[] = {
      {"a range that ends before it starts", VoucherCleanup::ByDateRange, today, today - 1, "删除成功"},
      {"a range without lines", VoucherCleanup::ByDateRange, today + 1, today + 30, "删除成功"},
      {"everything of an empty table", VoucherCleanup::All, 0, 0, "清理成功"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanVoucherLines(Db(), "1001", c.kind, c.from, c.to).message, c.message) << c.what;
    EXPECT_EQ(fs::ReadFile(Path("lsk\\pzbf.edb")), std::optional<std::string>(copy)) << c.what;
    EXPECT_EQ(Count("lsk\\pzbf.edb"), vouchers) << c.what;
  }
}

// A damaged line of pz.edb cannot be tested by the range, nor deleted by
// condition: the clean-up is refused before its safety copy, naming the
// table, and writes nothing (even for a range that no readable line is in).
TEST_F(DataCleanupTest, AVoucherCleanupOverADamagedLineIsRefusedWithNothingWritten) {
  const double today = text::Today();
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path("hsk\\1001\\pz.edb"), 1, true);
  const std::string lines = *fs::ReadFile(Path("hsk\\1001\\pz.edb"));
  struct Case {
    const char* what;
    VoucherCleanup kind;
    double from, to;
    const char* refused;
  };
  const Case cases[] = {
      {"every line's range", VoucherCleanup::ByDateRange, today - 40, today + 40, "不能删除"},
      {"a range without a readable line", VoucherCleanup::ByDateRange, today + 1, today + 30, "不能删除"},
      {"everything", VoucherCleanup::All, 0, 0, "不能清理"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const shell::Outcome done = CleanVoucherLines(Db(), "1001", c.kind, c.from, c.to);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.message, std::string("pz.edb 有 1 行已损坏，") + c.refused + "（请用数据修复）");
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(Path("hsk\\1001\\pz.edb")) == lines) << "pz.edb changed";
    EXPECT_FALSE(fs::FileExists(Path("lsk\\pzbf.edb")).There());
  }
}

// A failure of another table left behind on the thread: a table another
// program holds, its reason the system's word for a lock it cannot take.
// That reason.
std::string LeaveAnOlderFailure(const std::string& table, const std::string& copy, const shell::PasswordEntry& db) {
  EXPECT_TRUE(store::CopyTableFiles(table, copy));
  const int fd = ::open(fs::NativePath(copy).c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  store::Table locked;
  EXPECT_FALSE(locked.Open(copy, shell::DecipherPassword(db)));
  ::close(fd);
  return store::LastStoreSystemError();
}

// The clean-up window's routines with looks at the disk refused once in
// turn, the older failure above left on the thread before each run: a run
// kept whose tidying of a table failed (a refused look at the table's path
// leaves its rewrite refused with no system reason of its own) names that
// failure's own reason (the disk's), never the older one. 凭证清理's 删除 by
// date range (pz.edb): every look; 大清理 (the tables it empties, last the
// purge of spk's): every other look of its last 20, where the purges are.
TEST_F(DataCleanupTest, ATidyingThatFailsAfterTheChangeWasKeptNamesItsOwnReason) {
  const double today = text::Today();
  const std::string older = LeaveAnOlderFailure(Path("hsk\\1001\\pz.edb"), m_folder / "held.edb", Db());
  ASSERT_FALSE(older.empty());
  ASSERT_EQ(older.find("磁盘读写错误"), std::string::npos) << older;
  struct Case {
    const char* what;
    std::function<shell::Outcome()> routine;
    int last;  // the looks tried: of the last this many (0: every one)
    int step;  // every step-th of them
  };
  const Case cases[] = {
      {"凭证清理", [&] { return CleanVoucherLines(Db(), "1001", VoucherCleanup::ByDateRange, today - 40, today); }, 0,
       1},
      {"大清理", [&] { return MakeBlankDatabase(Db()); }, 20, 2},
  };
  // The folders the routines change, kept aside and put back before each run.
  const std::vector<std::string> changed{"hsk", "lsk", "qlk", "gzk", "rsk", "khk", "gyk", "spk", "xsk", "cgk", "tck"};
  const std::string kept = fs::MakeTempFolder("tidy-before");
  store::CloseAllTables();
  for (const std::string& name : changed) {
    if (fs::FolderExists(Path(name)).There()) ASSERT_TRUE(fs::CopyFolderTree(Path(name), fs::JoinPath(kept, name)));
  }
  const auto putBack = [&] {
    store::CloseAllTables();
    for (const std::string& name : changed) {
      (void)fs::DeleteFolder(Path(name));
      if (fs::FolderExists(fs::JoinPath(kept, name)).There() &&
          !fs::CopyFolderTree(fs::JoinPath(kept, name), Path(name)))
        return false;
    }
    return LeaveAnOlderFailure(Path("hsk\\1001\\pz.edb"), m_folder / "held.edb", Db()) == older;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = [&] {
      const shell::Outcome done = c.routine();
      store::CloseAllTables();
      return yj::testing::RoutineEnd{done.ok, done.message};
    };
    ASSERT_TRUE(putBack());
    yj::testing::CallCounts calls;
    ASSERT_TRUE(yj::testing::CountCalls(run, calls).ok);
    const int looks = calls[fs::detail::FileOp::Stat];
    int untidied = 0;
    for (int call = c.last == 0 ? 1 : std::max(1, looks - c.last + 1); call <= looks; call += c.step) {
      ASSERT_TRUE(putBack());
      fs::detail::FailStretchForTesting(fs::detail::FileOp::Stat, call, 1);
      const yj::testing::RoutineEnd end = run();
      fs::detail::FailStretchForTesting(fs::detail::FileOp::Stat, 0, 0);
      const std::string at = yj::testing::RefusedCall{fs::detail::FileOp::Stat, call, looks}.Named();
      const std::size_t note = end.said.find("未能整理（");
      if (note == std::string::npos) continue;
      ++untidied;
      const std::string reason = end.said.substr(note);
      EXPECT_EQ(reason.find(older), std::string::npos) << at << end.said;
      EXPECT_NE(reason.find("磁盘读写错误"), std::string::npos) << at << end.said;
    }
    EXPECT_GT(untidied, 0) << "no refused look reached the tidying";
  }
  ASSERT_TRUE(putBack());
  fs::DeleteFolder(kept);
}

// A pz.edb that does not open (its header garbled, or no table at all) is
// refused with the store's reason before the safety copy is made: lsk\pzbf.edb
// stays the copy of the last good table, the way back from that clean-up.
TEST_F(DataCleanupTest, AVoucherCleanupOfATableThatDoesNotOpenKeepsTheLastSafetyCopy) {
  const double today = text::Today();
  ASSERT_EQ(CleanVoucherLines(Db(), "1001", VoucherCleanup::ByDateRange, today - 40, today + 40).message, "删除成功");
  store::CloseAllTables();
  ASSERT_TRUE(fs::FileExists(Path("lsk\\pzbf.edb")).There());
  const std::string copy = *fs::ReadFile(Path("lsk\\pzbf.edb"));
  const std::string lines = *fs::ReadFile(Path("hsk\\1001\\pz.edb"));
  struct Case {
    const char* what;
    std::string damaged;  // what pz.edb holds
  };
  std::string garbledHeader = lines;
  for (std::size_t i = 0; i < 64 && i < garbledHeader.size(); ++i) garbledHeader[i] = char(garbledHeader[i] ^ 0x5A);
  const Case cases[] = {{"a garbled header", garbledHeader}, {"no table", "no table"}};
  for (const Case& c : cases) {
    for (VoucherCleanup kind : {VoucherCleanup::ByDateRange, VoucherCleanup::All}) {
      SCOPED_TRACE(std::string(c.what) + (kind == VoucherCleanup::All ? ", everything" : ", by range"));
      ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), c.damaged));
      const shell::Outcome done = CleanVoucherLines(Db(), "1001", kind, today - 40, today + 40);
      store::CloseAllTables();
      EXPECT_FALSE(done.ok);
      EXPECT_EQ(done.message.rfind(kind == VoucherCleanup::All ? "清理失败：" : "删除失败：", 0), 0u) << done.message;
      EXPECT_GT(done.message.size(), std::string("删除失败：").size()) << "no reason named";
      EXPECT_TRUE(fs::ReadFile(Path("lsk\\pzbf.edb")) == copy) << "the safety copy was replaced";
      EXPECT_TRUE(fs::ReadFile(Path("hsk\\1001\\pz.edb")) == c.damaged) << "pz.edb changed";
    }
  }
}

// A demo step whose table holds a damaged record is refused before it
// writes that table: the record may hold a name the step would add again,
// a row it would drop from a copy, or a detail account its deletion by
// condition cannot test.
TEST_F(DataCleanupTest, ADemoStepOverADamagedRecordIsRefusedNamingItsTable) {
  ASSERT_TRUE(LoadDemoDatabase(Db(), FullDemoMode, m_random).ok);
  struct Case {
    const char* table;
    std::function<shell::Outcome()> step;
  };
  const Case cases[] = {
      {"rsk\\tcyg.edb", [&] { return GenerateDemoCommission(Db(), m_random); }},
      {"rsk\\hmc.edb", [&] { return GenerateDemoCommission(Db(), m_random); }},
      {"spk\\spkc.edb", [&] { return GenerateDemoCommission(Db(), m_random); }},
      {"hsk\\slkm.edb", [&] { return GenerateDemoSuppliers(Db(), m_random); }},
      {"rsk\\rsbm.edb", [&] { return GenerateDemoRoster(Db(), m_random); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    store::CloseAllTables();
    const std::string kept = *fs::ReadFile(Path(c.table));
    yj::testing::DamageRecordOnDisk(Path(c.table), 1, true);
    const std::string damaged = *fs::ReadFile(Path(c.table));
    const shell::Outcome done = c.step();
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.message, fs::FileName(c.table) + " 有 1 行已损坏，不能加载演示数据（请用数据修复）");
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(Path(c.table)) == damaged) << "the table changed";
    ASSERT_TRUE(fs::WriteFile(Path(c.table), kept));
  }
}

// Killed at every file change and at random moments, a voucher clean-up
// leaves every line of the unit or exactly the lines it keeps, once the unit
// is opened again (the safety copy in lsk is the program's own file, not
// part of the books).
TEST_F(DataCleanupTest, EveryKillOfAVoucherCleanupLeavesTheLinesBeforeOrAfter) {
  const double today = text::Today();
  struct Case {
    const char* what;
    VoucherCleanup kind;
    double from, to;
  };
  const Case cases[] = {
      {"by date range", VoucherCleanup::ByDateRange, today - 40, today + 40},
      {"everything", VoucherCleanup::All, 0, 0},
  };
  const std::string unitFolder = Path("hsk\\1001");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    yj::testing::KillCheck check;
    check.folder = unitFolder;
    // The harness puts back only the unit folder: each run first removes
    // what an earlier run left of the safety copy, so that every run makes
    // the same file changes.
    check.routine = [&] {
      store::DeleteTableFiles(Path("lsk\\pzbf.edb"));
      return CleanVoucherLines(Db(), "1001", c.kind, c.from, c.to).ok;
    };
    check.recover = [&] {
      const shell::Outcome recovered = shell::RecoverInterruptedSaves({unitFolder});
      EXPECT_TRUE(recovered.ok) << recovered.message;
    };
    check.snapshot = [&] { return yj::testing::LiveRecords(Open("hsk\\1001\\pz.edb")); };
    check.randomKills = 10;
    yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
  }
}

// A disk that fails at each of the last file changes of a voucher clean-up:
// a run kept past its commit point says its success and how many lines it
// deleted beside what it left for the next start, never 清理失败 (the
// operator would clean again); a run that failed before it names the disk
// and leaves every line.
using DataCleanupKillTest = DataCleanupTest;

TEST_F(DataCleanupKillTest, ADiskFailingPastTheCommitPointSaysTheLinesWereDeleted) {
  const double today = text::Today();
  struct Case {
    const char* what;
    VoucherCleanup kind;
    double from, to;
    const char* success;
  };
  const Case cases[] = {
      {"by date range", VoucherCleanup::ByDateRange, today - 40, today + 40, "删除成功"},
      {"everything", VoucherCleanup::All, 0, 0, "清理成功"},
  };
  const std::string unitFolder = Path("hsk\\1001");
  const std::string lines = std::to_string(Count("hsk\\1001\\pz.edb"));
  // Each case starts from the lines as they are now (the check leaves the
  // unit as its last run did).
  const std::string unitNow = Path("unit-now");
  ASSERT_TRUE(fs::CopyFolderTree(unitFolder, unitNow));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::CloseAllTables();
    ASSERT_TRUE(fs::DeleteFolder(unitFolder) && fs::CopyFolderTree(unitNow, unitFolder));
    std::vector<std::string> notes;  // what each run kept with a note said
    yj::testing::DiskFailureCheck check;
    check.refuseLooks = true;  // every look, open and read of the routine is judged
    check.folder = unitFolder;
    check.routine = [&] {
      store::DeleteTableFiles(Path("lsk\\pzbf.edb"));  // every run makes the same file changes
      const shell::Outcome done = CleanVoucherLines(Db(), "1001", c.kind, c.from, c.to);
      if (done.ok && done.message != c.success) notes.push_back(done.message);
      return yj::testing::RoutineEnd{done.ok, done.message};
    };
    check.recover = [&] {
      const shell::Outcome recovered = shell::RecoverInterruptedSaves({unitFolder});
      EXPECT_TRUE(recovered.ok) << recovered.message;
    };
    check.snapshot = [&] { return yj::testing::LiveRecords(Open("hsk\\1001\\pz.edb")); };
    check.success = c.success;
    check.failureNamesTheDisk = true;
    check.onceRuns = 100000;  // the disk failing once at every call
    yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
    for (const std::string& note : notes)
      EXPECT_EQ(note.rfind(std::string(c.success) + "：已删除 " + lines + " 条凭证纪录；", 0), 0u) << note;
  }
}

// A voucher clean-up said failed leaves no journal of its own behind, also
// when the disk refuses a call of its roll-back too: change.ecs left in the
// unit folder would be taken up by the next start against a pz.edb written
// since (a voucher posted meanwhile), refused and set aside, and the start
// would advise a restore that loses that voucher. The disk refuses one sync
// of the run and then one of the last writes or removals that follow it
// (the roll-back); after each run said failed a voucher line is posted and
// the program starts again.
TEST_F(DataCleanupKillTest, AFailedVoucherCleanupLeavesNoJournalAlsoWhenItsRollBackIsRefused) {
  using fs::detail::FileOp;
  const std::string unitFolder = Path("hsk\\1001");
  const std::int64_t lines = Count("hsk\\1001\\pz.edb");
  const std::string kept = fs::MakeTempFolder("unit-kept");
  ASSERT_TRUE(fs::CopyFolderTree(unitFolder, kept));
  fs::detail::SetSyncsForTesting(false);
  const auto putBack = [&] {
    store::CloseAllTables();
    return fs::DeleteFolder(unitFolder) && fs::CopyFolderTree(kept, unitFolder);
  };
  const auto run = [&](std::vector<std::pair<FileOp, int>> refused) {
    store::DeleteTableFiles(Path("lsk\\pzbf.edb"));  // every run makes the same calls
    for (const auto& [op, call] : refused) fs::detail::FailOnceForTesting(op, call);
    const shell::Outcome done = CleanVoucherLines(Db(), "1001", VoucherCleanup::All, 0, 0);
    for (const auto& [op, call] : refused) fs::detail::FailOnceForTesting(op, 0);
    store::CloseAllTables();
    return done;
  };
  const std::uint64_t syncsBefore = fs::detail::FileOpsForTesting(FileOp::Sync);
  ASSERT_TRUE(run({}).ok);
  const int syncs = static_cast<int>(fs::detail::FileOpsForTesting(FileOp::Sync) - syncsBefore);
  int failed = 0;
  for (int sync = 1; sync <= syncs; ++sync) {
    ASSERT_TRUE(putBack());
    // The calls of each kind a run refused at this sync makes, its roll-back last.
    std::uint64_t callsBefore[2] = {fs::detail::FileOpsForTesting(FileOp::Write),
                                    fs::detail::FileOpsForTesting(FileOp::Remove)};
    if (run({{FileOp::Sync, sync}}).ok) continue;  // refused past the commit point: kept
    const int calls[2] = {int(fs::detail::FileOpsForTesting(FileOp::Write) - callsBefore[0]),
                          int(fs::detail::FileOpsForTesting(FileOp::Remove) - callsBefore[1])};
    for (int kind = 0; kind < 2; ++kind) {
      const FileOp second = kind == 0 ? FileOp::Write : FileOp::Remove;
      for (int call = std::max(1, calls[kind] - 5); call <= calls[kind]; ++call) {
        SCOPED_TRACE("sync " + std::to_string(sync) + ", then " + (kind == 0 ? "write " : "removal ") +
                     std::to_string(call));
        ASSERT_TRUE(putBack());
        const shell::Outcome done = run({{FileOp::Sync, sync}, {second, call}});
        if (done.ok) continue;
        ++failed;
        EXPECT_FALSE(store::HasInterruptedChange(unitFolder)) << done.message;
        {
          store::Table pz = Open("hsk\\1001\\pz.edb");
          ASSERT_TRUE(pz.AddBlankRecord() && pz.Close()) << pz.LastError();
        }
        const shell::Outcome start = shell::RecoverInterruptedSaves({unitFolder});
        EXPECT_TRUE(start.ok && start.message.empty()) << start.message;
        EXPECT_FALSE(store::HasSetAsideChange(unitFolder));
        EXPECT_EQ(Count("hsk\\1001\\pz.edb"), lines + 1) << done.message;
      }
    }
  }
  fs::detail::SetSyncsForTesting(true);
  fs::DeleteFolder(kept);
  EXPECT_GT(failed, 0);
}

// The disk refusing one call at each call of a blank database (大清理),
// then working: said failed, every table of gzk hsk rsk spk is as before at
// the next start (none emptied on its own), the disk named; said done, every
// one is empty.
// The disk refusing one call of a demo database (演示数据) and then working,
// at calls spread over all of them (the run makes over a thousand): said
// failed, every table of the folders it changes is as before at the next
// start, the disk named; said done, as after.
TEST_F(DataCleanupKillTest, ADemoDatabaseSaidFailedOnADiskRefusingOneCallLeavesEveryTableAsBefore) {
  const auto tables = [this] {
    std::string all;
    for (const std::string& folder : DemoDatabaseFolders()) {
      for (const std::string& path : ListFolderFiles(Path(folder), "*.edb", true).Names()) {
        shell::BookTable opened = shell::OpenBookTable(path, Db());
        all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
      }
    }
    return all;
  };
  yj::testing::DiskFailureCheck check;
  check.refuseLooks = true;  // every look, open and read of the routine is judged
  check.folder = m_folder.Path();
  check.routine = [this] {
    std::mt19937 random(5);  // every run draws the same values
    const shell::Outcome done = LoadDemoDatabase(Db(), FullDemoMode, random);
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  // The next start: its recovery, then the put-back of a load whose own
  // put-back the disk refused too (the mark it left).
  check.recover = [] {
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    const shell::Outcome put = RecoverInterruptedDemoDatabase();
    ASSERT_TRUE(put.ok) << put.message;
  };
  check.snapshot = tables;
  check.lastSteps = 0;  // the disk failing once only
  const yj::testing::DiskFailureOutcome out = yj::testing::FailTheDiskPastTheCommit(check);
  ASSERT_EQ(out.error, "");
  std::printf("failed once at %d of %d calls\n", out.onceRun, out.onceCalls);
  EXPECT_GT(out.onceRun, 0);
  for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
}

// Killed at every file change and at random moments, a demo database leaves,
// once the program starts again (its recovery, then the put-back of a load
// cut short), every table of the folders it changes as before it or as a
// whole load leaves them: never some tables replaced and others not.
TEST_F(DataCleanupKillTest, EveryKillOfADemoDatabaseLeavesEveryTableBeforeOrAfter) {
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] {
    std::mt19937 random(5);  // every run draws the same values
    return LoadDemoDatabase(Db(), FullDemoMode, random).ok;
  };
  std::vector<std::string> said;  // what the put-backs said
  check.recover = [&] {
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    const shell::Outcome put = RecoverInterruptedDemoDatabase();
    ASSERT_TRUE(put.ok) << put.message;
    if (!put.message.empty()) said.push_back(put.message);
  };
  check.snapshot = [this] {
    std::string all = fs::FileExists(Path("demo.unfinished")).There() ? "marked\n" : "";
    for (const std::string& folder : DemoDatabaseFolders()) {
      for (const std::string& path : ListFolderFiles(Path(folder), "*.edb", true).Names()) {
        shell::BookTable opened = shell::OpenBookTable(path, Db());
        all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
      }
    }
    return all;
  };
  check.randomKills = 5;
  // The put-back is killed at every step of its own below, on a small folder.
  check.rollBackLevels = 0;
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
  // A load put back is said (the runs in workers said it there).
  for (const std::string& message : said) EXPECT_EQ(message, "上次加载演示数据被中断，数据已恢复到加载之前");
}

// A small program folder (a table or two in each folder the blank database
// empties), so that every call of it is tried in a sane time.
class BlankDatabaseDiskFailureTest : public testing::SeededFolderTest {
 protected:
  void SetUp() override {
    SeededFolderTest::SetUp();
    for (const char* table : {"hsk\\1001\\pz.edb", "hsk\\slkm.edb", "rsk\\hmc.edb", "spk\\spkc.edb"}) {
      ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(Path(table))));
      ASSERT_TRUE(store::CopyTableFiles(Path(std::string("ys\\") + table), Path(table))) << table;
    }
    ASSERT_TRUE(fs::CreateFolder(Path("gzk")));
  }
};

TEST_F(BlankDatabaseDiskFailureTest, ABlankDatabaseSaidFailedOnADiskRefusingOneCallLeavesEveryTableAsBefore) {
  // A payroll work file, which goes once the tables are emptied: one left is
  // said beside the success, naming the disk.
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\a.b"), "x"));
  const auto tables = [this] {
    std::string all;
    for (const std::string& folder : BlankDatabaseFolders()) {
      for (const std::string& path : ListFolderFiles(Path(folder), "*.edb", true).Names()) {
        shell::BookTable opened = shell::OpenBookTable(path, Db());
        all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
      }
    }
    return all;
  };
  yj::testing::DiskFailureCheck check;
  check.refuseLooks = true;  // every look, open and read of the routine is judged
  check.folder = m_folder.Path();
  check.routine = [this] {
    const shell::Outcome done = MakeBlankDatabase(Db());
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = tables;
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

// Killed at every file change and at random moments, a blank database
// leaves, once the program starts again, every table of gzk hsk rsk spk and
// the payroll work files of gzk as before it or as after it: no table
// emptied on its own, no work file gone while the tables stand.
using BlankDatabaseKillTest = BlankDatabaseDiskFailureTest;

TEST_F(BlankDatabaseKillTest, EveryKillOfABlankDatabaseLeavesTheTablesAndWorkFilesBeforeOrAfter) {
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\a.b"), "x"));
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\noext"), "x"));
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return MakeBlankDatabase(Db()).ok; };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = [this] {
    std::string all;
    for (const std::string& path : PayrollPatternFiles().Names()) all += path + "\n";
    for (const std::string& folder : BlankDatabaseFolders()) {
      for (const std::string& path : ListFolderFiles(Path(folder), "*.edb", true).Names()) {
        shell::BookTable opened = shell::OpenBookTable(path, Db());
        all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
      }
    }
    return all;
  };
  check.randomKills = 10;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

// A file's contents; the stamp of a store on one line and without its
// token and the time it was made, both new for every store made, so that
// two runs that made the same store compare equal.
std::string Contents(const std::string& path) {
  std::string text = fs::ReadFile(path).value_or("unreadable");
  if (fs::FileName(path) != CleanupStoreStampName || text.size() <= 41) return text;
  text.replace(7, 32, "<token>");
  if (const std::size_t saved = text.find("保存于\t"); saved != std::string::npos)
    text.replace(saved, text.find("\r\n", saved) - saved, "保存于\t<time>");
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " | ");
  return text;
}

// 清理库恢复 on a small program folder of plain files: the data as they are
// now, and the store qlk as the last clean-up left it.
class CleanupStoreRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, const char*> files[] = {
        {"hsk\\1001\\pz.edb", "lines now"},         {"hsk\\1001\\zzkm.edb", "chart now"},
        {"gzk\\gzjl.edb", "wages now"},             {"rsk\\added.edb", "made after the clean-up"},
        {"qlk\\hsk\\1001\\pz.edb", "lines then"},   {"qlk\\hsk\\1001\\zzkm.edb", "chart then"},
        {"qlk\\gzk\\gzjl.edb", "wages then"},       {"qlk\\spk\\spzl.edb", "goods then"},
    };
    for (const auto& [path, content] : files) {
      ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(m_folder / path)));
      ASSERT_TRUE(fs::WriteFile(m_folder / path, content));
    }
    Stamp();
  }
  // The store stamped as the clean-up stamps what it makes; its token.
  std::string Stamp() {
    const Result<std::string> token = StampCleanupStore(m_folder / "qlk");
    EXPECT_TRUE(token.ok()) << token.error();
    return token.ok() ? *token : std::string();
  }

  // The files of the data folders and of the store with their contents;
  // work files named with "#" are none of them.
  // With `withAside`, the data files a restore set aside (#old) too.
  std::string State(bool withAside = false) const {
    std::string all;
    std::vector<std::string> tops = CleanupRestoreFolders();
    tops.push_back("qlk");
    for (const std::string& top : tops) {
      for (const std::string& path : ListFolderFiles(m_folder / top, {}, true).Names()) {
        if (!withAside && path.find('#') != std::string::npos) continue;
        all += path.substr(m_folder.Path().size()) + "=" + Contents(path) + "\n";
      }
    }
    return all;
  }
  // The database password the restore reads the store's tables under.
  shell::PasswordEntry Db() const { return m_material.DatabasePassword(); }

  yj::testing::TempProgramFolder m_folder;
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
};

// Killed at every file change and at random moments: once the program starts
// again, the data folders and the store are both as before the restore or
// both as after it (the data as the store had them, the store as the data
// were), and no data file it set aside is left once it was kept.
TEST_F(CleanupStoreRestoreTest, EveryKillLeavesTheDataAndTheStoreBeforeOrAfter) {
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return RestoreCleanupStore(Db()).ok; };
  check.recover = [] {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return State(true); };
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

// A disk that fails at each of the last file changes of the restore: kept
// past its commit point it says 恢复成功！ with what it left for the next
// start (a second restore would switch the data back); failed before it, it
// names the disk and leaves the data and the store as they were.
using CleanupStoreRestoreKillTest = CleanupStoreRestoreTest;

TEST_F(CleanupStoreRestoreKillTest, ADiskFailingPastTheCommitPointSaysTheRestoreWasKept) {
  yj::testing::DiskFailureCheck check;
  check.refuseLooks = true;  // every look, open and read of the routine is judged
  check.folder = m_folder.Path();
  check.routine = [this] {
    const shell::Outcome done = RestoreCleanupStore(Db());
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  check.recover = [] {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return State(true); };
  check.success = "恢复成功！";
  check.failureNamesTheDisk = true;
  check.onceRuns = 100000;  // the disk failing once at every call
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

// The store is the way back from a blank or demo database: the copy taken
// first replaces the store in the change that empties the tables, so a kill
// at any moment of a blank database leaves, after the next start, the store
// as it was or the new copy whole, never no store (or half of one).
TEST_F(CleanupStoreRestoreTest, EveryKillOfABlankDatabaseLeavesTheOldStoreOrTheNewCopy) {
  // The data files here are no tables: named as none, the blank database has
  // nothing to empty and goes through (a failed one keeps the old store).
  for (const char* path : {"hsk\\1001\\pz.edb", "hsk\\1001\\zzkm.edb", "gzk\\gzjl.edb", "rsk\\added.edb"})
    ASSERT_TRUE(fs::RenameFile(m_folder / path, m_folder / (std::string(path) + ".txt")));
  const auto storeState = [this] {
    std::string all;
    for (const std::string& path : ListFolderFiles(m_folder / "qlk", {}, true).Names())
      all += path.substr(m_folder.Path().size()) + "=" + Contents(path) + "\n";
    return all;
  };
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [] {
    (void)MakeBlankDatabase(shell::PasswordEntry{});
    return true;
  };
  check.recover = [] {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = storeState;
  check.randomKills = 10;
  const yj::testing::KillOutcome outcome = yj::testing::KillAtEveryStep(check);
  EXPECT_NE(outcome.before, outcome.after);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(outcome);
}

// The put-back of a demo database cut short (its mark found at the start),
// killed at every file change and at random moments (and its own recovery
// killed too): the folders of the demo database are as the load left them
// or as the store holds them, the store untouched; the mark, which goes
// last, has the next start finish it.
TEST_F(CleanupStoreRestoreTest, EveryKillOfAPutBackOfADemoDatabaseLeavesTheFoldersAsLeftOrAsStored) {
  // The store of the load holds every folder the load changes.
  for (const std::string& name : DemoDatabaseFolders()) ASSERT_TRUE(fs::CreateFolder(m_folder / ("qlk\\" + name)));
  ASSERT_TRUE(WriteDemoDatabaseMark(Stamp()));
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [] { return RecoverInterruptedDemoDatabase().ok; };
  check.recover = [] {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return State(true); };
  check.randomKills = 10;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
  // Whole, it leaves the folders as stored and the mark gone.
  const shell::Outcome put = RecoverInterruptedDemoDatabase();
  ASSERT_TRUE(put.ok) << put.message;
  EXPECT_EQ(put.message, "上次加载演示数据被中断，数据已恢复到加载之前");
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
  EXPECT_EQ(fs::ReadFile(m_folder / "qlk\\hsk\\1001\\pz.edb"), "lines then");
  EXPECT_FALSE(fs::Exists(m_folder / "demo.unfinished").There());
  EXPECT_FALSE(fs::Exists(m_folder / "lsbf").There());
}

// A file of the store that cannot take its place (a folder of that name
// stands there) fails the restore after other files have moved: they all go
// back, and a second try after the obstacle is gone goes through.
TEST_F(CleanupStoreRestoreTest, AFailedMovePutsEveryFileBack) {
  ASSERT_TRUE(fs::CreateFolder(m_folder / "qlk\\rsk"));
  ASSERT_TRUE(fs::WriteFile(m_folder / "qlk\\rsk\\档案", "roster then"));
  Stamp();
  ASSERT_TRUE(fs::CreateFolder(m_folder / "rsk\\档案"));
  const std::string before = State();
  const shell::Outcome failed = RestoreCleanupStore(Db());
  EXPECT_FALSE(failed.ok);
  // It says why: the place is taken.
  EXPECT_EQ(failed.message, "恢复失败：文件已存在：" + fs::ShownPath(m_folder / "rsk\\档案") + "。数据没有改变。");
  EXPECT_EQ(State(), before);
  // Its copy of the data as they were goes with the failure: nothing stays
  // behind in lsbf to be taken for something to keep.
  EXPECT_FALSE(fs::Exists(m_folder / "lsbf").There());
  ASSERT_TRUE(fs::DeleteFolder(m_folder / "rsk\\档案"));
  const shell::Outcome restored = RestoreCleanupStore(Db());
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
  EXPECT_EQ(fs::ReadFile(m_folder / "qlk\\hsk\\1001\\pz.edb"), "lines now");
  // rsk is a saved folder here: the table made after the clean-up goes
  // into the store with the rest of the data as they were.
  EXPECT_FALSE(fs::Exists(m_folder / "rsk\\added.edb").There());
  EXPECT_EQ(fs::ReadFile(m_folder / "qlk\\rsk\\added.edb"), "made after the clean-up");
  EXPECT_FALSE(fs::FileExists(m_folder / "hsk\\1001\\pz.edb#old").There());
  EXPECT_FALSE(fs::Exists(m_folder / "lsbf").There());
}

// lsbf, the restore's work folder, standing as a link (to a folder beside
// the program folder, or to nothing): 清理库恢复 says it is a link, names it
// and says to move it out; nothing is deleted or written through it, and
// once it is gone the restore goes through.
TEST_F(CleanupStoreRestoreTest, AWorkFolderThatIsALinkIsNamedAsOneAndNothingGoesThroughIt) {
  const std::string beside = fs::MakeTempFolder("lsbf-beside");
  ASSERT_TRUE(fs::WriteFile(fs::JoinPath(beside, "keep.txt"), "keep"));
  for (const std::string& target : {beside, fs::JoinPath(beside, "nowhere")}) {
    SCOPED_TRACE(target);
    std::error_code ec;
    std::filesystem::create_directory_symlink(fs::NativePath(target), fs::NativePath(m_folder / "lsbf"), ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string before = State();
    const shell::Outcome said = RestoreCleanupStore(Db());
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find(fs::ShownPath(m_folder / "lsbf") + " 是一个链接"), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("请把它移出程序目录"), std::string::npos) << said.message;
    EXPECT_EQ(State(), before);
    EXPECT_EQ(fs::ReadFile(fs::JoinPath(beside, "keep.txt")), "keep");
    EXPECT_EQ(fs::ListFiles(beside).Names(), std::vector<std::string>{"keep.txt"});
    std::filesystem::remove(fs::NativePath(m_folder / "lsbf"), ec);
  }
  const shell::Outcome restored = RestoreCleanupStore(Db());
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
  fs::DeleteFolder(beside);
}

// 清理库恢复 with the disk refusing one look or listing, each in turn: the
// listings of the store and of the data folders decide what moves and what
// steps aside, so one refused is never taken for an empty folder, and a
// size refused while the data are stamped is never listed in the stamp.
// Said failed: the data and the store as before, the disk's reason said;
// said done: the data and the store as a restore on a sound disk leaves
// them, and the store the restore made is one the next 清理库恢复 takes.
TEST_F(CleanupStoreRestoreTest, ARefusedLookOrListingMovesNothingItDidNotSee) {
  const std::string pristine = fs::MakeTempFolder("yj-store-pristine");
  ASSERT_TRUE(!pristine.empty() && fs::CopyFolderTree(m_folder.Path(), pristine));
  const auto putBack = [&] {
    for (const std::string& top : CleanupRestoreFolders()) ASSERT_TRUE(fs::DeleteFolder(m_folder / top));
    ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk"));
    ASSERT_TRUE(fs::CopyFolderTree(pristine, m_folder.Path()));
  };
  const std::string before = State(true);
  const std::uint64_t first = fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat);
  ASSERT_TRUE(RestoreCleanupStore(Db()).ok);
  const std::int64_t looks = std::int64_t(fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat) - first);
  const std::string after = State(true);
  ASSERT_GT(looks, 0);
  int refused = 0;
  for (std::int64_t look = 1; look <= looks; ++look) {
    SCOPED_TRACE("look " + std::to_string(look) + " of " + std::to_string(looks) + " refused");
    putBack();
    ASSERT_EQ(State(true), before);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, look);
    const shell::Outcome said = RestoreCleanupStore(Db());
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    if (said.ok) {
      // What a refused look kept from removal past the commit is said, and
      // the next start clears it.
      if (said.message.find("下次启动时清理") != std::string::npos) {
        const shell::Outcome start = shell::RecoverAtStartup();
        EXPECT_TRUE(start.ok) << start.message;
      }
      EXPECT_EQ(State(true), after) << said.message;
      const Judged<CleanupStoreStamp> next = UsableCleanupStore({});
      EXPECT_TRUE(next) << next.why;
      continue;
    }
    ++refused;
    EXPECT_NE(said.message.find("磁盘读写错误"), std::string::npos) << said.message;
    EXPECT_EQ(State(true), before) << said.message;
  }
  EXPECT_GT(refused, 0);
  ASSERT_TRUE(fs::DeleteFolder(pristine));
}

// Each saved folder comes back exactly as saved: files and folders made
// since (a unit, a table of the demo database) leave it for the store, and a
// second restore brings them back. Folders the store does not hold, and a
// journal left for the recovery of its folder, stay as they are.
TEST_F(CleanupStoreRestoreTest, SavedFoldersComeBackExactlyAndASecondRestoreSwitchesBack) {
  const std::pair<const char*, const char*> made[] = {
      {"hsk\\1002\\pz.edb", "a unit made since"},
      {"hsk\\1002\\ftk\\x.edb", "its scratch"},
      {"gzk\\demo.edb", "made by the demo database"},
      {"spk\\pictures\\a.jpg", "a goods picture"},
  };
  for (const auto& [path, content] : made) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(m_folder / path)));
    ASSERT_TRUE(fs::WriteFile(m_folder / path, content));
  }
  ASSERT_TRUE(fs::WriteFile(m_folder / "hsk\\1001\\change.ecs", "a journal"));
  const std::string before = State();

  const shell::Outcome restored = RestoreCleanupStore(Db());
  ASSERT_TRUE(restored.ok) << restored.message;
  for (const auto& [path, content] : made) {
    EXPECT_FALSE(fs::Exists(m_folder / path).There()) << path;
    EXPECT_EQ(fs::ReadFile(m_folder / ("qlk\\" + std::string(path))), content) << path;
  }
  EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1002").There());
  EXPECT_FALSE(fs::Exists(m_folder / "spk\\pictures").There());
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
  EXPECT_EQ(fs::ReadFile(m_folder / "spk\\spzl.edb"), "goods then");
  EXPECT_EQ(fs::ReadFile(m_folder / "rsk\\added.edb"), "made after the clean-up");  // rsk was not saved
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\change.ecs"), "a journal");
  // The saved folders hold exactly what the store held.
  std::vector<std::string> hsk;
  for (const std::string& path : ListFolderFiles(m_folder / "hsk", {}, true).Names())
    hsk.push_back(path.substr(m_folder.Path().size() + 1));
  EXPECT_EQ(hsk, (std::vector<std::string>{"hsk\\1001\\change.ecs", "hsk\\1001\\pz.edb", "hsk\\1001\\zzkm.edb"}));

  const shell::Outcome again = RestoreCleanupStore(Db());
  ASSERT_TRUE(again.ok) << again.message;
  // The data are as before the first restore, every made file back; the
  // store holds what the first restore brought in.
  const auto dataOnly = [](const std::string& state) {
    std::string data, line;
    for (std::istringstream lines(state); std::getline(lines, line);) {
      if (line.rfind("\\qlk\\", 0) != 0) data += line + "\n";
    }
    return data;
  };
  EXPECT_EQ(dataOnly(State()), dataOnly(before));
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1002\\pz.edb"), "a unit made since");
  EXPECT_FALSE(fs::Exists(m_folder / "spk\\spzl.edb").There());
  EXPECT_EQ(fs::ReadFile(m_folder / "qlk\\spk\\spzl.edb"), "goods then");
}

// A store's files with their contents (its stamp without its token and the
// time it was made), and whatever stands at qlk.old.
std::string StoreDump(const std::string& program) {
  std::string all;
  for (const char* store : {"qlk", "qlk.old"}) {
    for (const std::string& path : ListFolderFiles(fs::JoinPath(program, store), {}, true).Names())
      all += path.substr(program.size()) + "=" + Contents(path) + "\n";
  }
  return all;
}

// Every table of the folders a demo or blank database changes, with its live
// records, then the clean-up store.
std::string BooksAndStore(const std::string& program, const shell::PasswordEntry& db) {
  std::string all;
  for (const std::string& folder : DemoDatabaseFolders()) {
    for (const std::string& path : ListFolderFiles(fs::JoinPath(program, folder), "*.edb", true).Names()) {
      shell::BookTable opened = shell::OpenBookTable(path, db);
      all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
    }
  }
  return all + StoreDump(program);
}

// A folder whose store qlk holds the books an earlier 大清理 kept (the
// vouchers of unit 1001), while the live books have moved on since (a line
// added after it). Every routine that replaces the store keeps that one
// until its commit point: said failed, qlk holds those vouchers still.
class OlderStoreTest : public BlankDatabaseDiskFailureTest {
 protected:
  void SetUp() override {
    BlankDatabaseDiskFailureTest::SetUp();
    ASSERT_GT(Open("hsk\\1001\\pz.edb").RecordCount(), 0);
    const shell::Outcome kept = MakeBlankDatabase(Db());
    ASSERT_TRUE(kept.ok) << kept.message;
    {
      // A line as a voucher holds it (a blank record is none: the demo
      // database's put-back would refuse the store holding it).
      store::Table pz = Open("hsk\\1001\\pz.edb");
      ASSERT_TRUE(pz.AddRecord({2024.0, 1.0, 1.0, 1, 1, "假"}) && pz.Write("方向", "真") && pz.Close())
          << pz.LastError();
    }
    store::CloseAllTables();
    m_kept = fs::ReadFile(Path("qlk\\hsk\\1001\\pz.edb")).value_or("");
    ASSERT_NE(m_kept, "");
  }
  std::string State() const { return BooksAndStore(m_folder.Path(), Db()); }
  std::string m_kept;  // the older store's voucher table, as it stands
};

// The disk refusing one call at each call of a 大清理 (the blank database)
// over that folder, then working: said failed, the tables and the older
// store are as before at the next start; said done, the store is the copy
// of the books as they were, the older one gone.
TEST_F(OlderStoreTest, ABlankDatabaseSaidFailedKeepsTheOlderStore) {
  yj::testing::DiskFailureCheck check;
  check.refuseLooks = true;
  check.folder = m_folder.Path();
  check.routine = [this] {
    const shell::Outcome done = MakeBlankDatabase(Db());
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = [this] { return State(); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  // Done on a sound disk: the older store goes, the copy takes its place.
  ASSERT_TRUE(MakeBlankDatabase(Db()).ok);
  EXPECT_NE(fs::ReadFile(Path("qlk\\hsk\\1001\\pz.edb")).value_or(""), m_kept);
  EXPECT_FALSE(fs::Exists(Path("qlk.old")).There());
}

// Killed at every file change and at random moments, a 大清理 over that
// folder leaves, once the program starts again, the tables with the older
// store, or the tables emptied with the new one: never the tables as before
// with the older store gone.
TEST_F(OlderStoreTest, EveryKillOfABlankDatabaseLeavesTheTablesWithTheirStore) {
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return MakeBlankDatabase(Db()).ok; };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = [this] { return State(); };
  check.randomKills = 10;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

// The disk refusing one call of a demo database (演示数据库) over that
// folder, at calls spread over all of them, then working: said failed
// ("…数据没有改变" or "…数据已恢复原样"), the tables and the older store are
// as before at the next start; said done, the store is the books as they
// were before the load. The generator is left out: the store is made and
// put back around it alike.
TEST_F(OlderStoreTest, ADemoDatabaseSaidFailedKeepsTheOlderStore) {
  const auto load = [this] {
    std::mt19937 random(5);
    return LoadDemoDatabase(Db(), FullDemoMode, random, [] { return shell::Outcome::Success(); });
  };
  yj::testing::DiskFailureCheck check;
  check.refuseLooks = true;
  check.folder = m_folder.Path();
  check.routine = [&] {
    const shell::Outcome done = load();
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  check.recover = [] {
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    const shell::Outcome put = RecoverInterruptedDemoDatabase();
    ASSERT_TRUE(put.ok) << put.message;
  };
  check.snapshot = [this] { return State(); };
  check.lastSteps = 0;  // the disk failing once only
  const yj::testing::DiskFailureOutcome out = yj::testing::FailTheDiskPastTheCommit(check);
  ASSERT_EQ(out.error, "");
  EXPECT_GT(out.onceRun, 0);
  for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
  const shell::Outcome loaded = load();
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_NE(fs::ReadFile(Path("qlk\\hsk\\1001\\pz.edb")).value_or(""), m_kept);
  EXPECT_FALSE(fs::Exists(Path("qlk.old")).There());
}

// Killed at every file change and at random moments, a demo database over
// that folder leaves, once the program starts again (its recovery, then the
// put-back of a load cut short), the tables with the older store, or the
// load whole with the store of the books as they were: never the older
// store gone while the tables are as before.
TEST_F(OlderStoreTest, EveryKillOfADemoDatabaseLeavesTheTablesWithTheirStore) {
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] {
    std::mt19937 random(5);
    return LoadDemoDatabase(Db(), FullDemoMode, random, [] { return shell::Outcome::Success(); }).ok;
  };
  check.recover = [] {
    ASSERT_TRUE(shell::RecoverAtStartup().ok);
    const shell::Outcome put = RecoverInterruptedDemoDatabase();
    ASSERT_TRUE(put.ok) << put.message;
  };
  check.snapshot = [this] { return State(); };
  check.randomKills = 5;
  check.rollBackLevels = 1;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

// A demo database cut short after its store took the place of the older
// one (the mark standing, the older store aside in qlk.old): its put-back,
// killed at every file change and at random moments, with the start's own
// recovery after each kill, leaves the folders as the load left them with
// both stores, or as the store held them with the older store back in qlk.
TEST_F(CleanupStoreRestoreTest, EveryKillOfAPutBackLeavesTheOlderStoreAsideOrBack) {
  const std::pair<const char*, const char*> older[] = {
      {"qlk.old\\hsk\\1001\\pz.edb", "the vouchers an earlier clean-up kept"},
      {"qlk.old\\gzk\\gzjl.edb", "wages kept"},
  };
  for (const auto& [path, content] : older) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(m_folder / path)));
    ASSERT_TRUE(fs::WriteFile(m_folder / path, content));
  }
  for (const std::string& name : DemoDatabaseFolders()) ASSERT_TRUE(fs::CreateFolder(m_folder / ("qlk\\" + name)));
  ASSERT_TRUE(WriteDemoDatabaseMark(Stamp()));
  // A start before the put-back sweeps no store a mark may take back.
  ASSERT_TRUE(shell::RecoverAtStartup().ok);
  ASSERT_EQ(fs::ReadFile(m_folder / "qlk.old\\gzk\\gzjl.edb"), "wages kept");
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [] { return RecoverInterruptedDemoDatabase().ok; };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = [this] {
    return State(true) + StoreDump(m_folder.Path()) +
           (fs::Exists(m_folder / "demo.unfinished").There() ? "marked" : "");
  };
  check.randomKills = 10;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
  const shell::Outcome put = RecoverInterruptedDemoDatabase();
  ASSERT_TRUE(put.ok) << put.message;
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
  EXPECT_EQ(fs::ReadFile(m_folder / "qlk\\hsk\\1001\\pz.edb"), "the vouchers an earlier clean-up kept");
  EXPECT_FALSE(fs::Exists(m_folder / "qlk.old").There());
  EXPECT_FALSE(fs::Exists(m_folder / "lsbf").There());
}

// 清理库恢复 takes exactly the files the store's stamp lists, the ones its
// question counts: a file put into qlk since stays in the store, never
// moved over the data; one standing where the data as they were would go
// into the store refuses the restore, named, nothing changed (it is
// neither replaced nor discarded).
TEST_F(CleanupStoreRestoreTest, TheRestoreMovesExactlyWhatTheStampLists) {
  ASSERT_TRUE(fs::WriteFile(m_folder / "qlk\\hsk\\1001\\stray.edb", "put in since"));
  ASSERT_TRUE(fs::CreateFolder(m_folder / "qlk\\rsk"));
  ASSERT_TRUE(fs::WriteFile(m_folder / "qlk\\rsk\\added.edb", "in the way"));
  const std::string before = State();
  const shell::Outcome refused = RestoreCleanupStore(Db());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message,
            "恢复失败：清理库中的 rsk\\added.edb 不是其标记 qlk.stamp 列出的文件，恢复会占用它的位置"
            "（请把它移出程序目录）。数据没有改变。");
  EXPECT_EQ(State(), before);
  ASSERT_TRUE(fs::DeleteFolder(m_folder / "qlk\\rsk"));
  const shell::Outcome restored = RestoreCleanupStore(Db());
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1001\\pz.edb"), "lines then");
  EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1001\\stray.edb").There());
  EXPECT_EQ(fs::ReadFile(m_folder / "qlk\\hsk\\1001\\stray.edb"), "put in since");
}

// A link standing in a unit folder: one that leads nowhere
// (hsk\1001\gone.edb), the voucher table led to a device or to another table
// of the unit. 大清理 and 演示数据库, whose stores would lack what the link
// stands for (the older store going with it), refuse it before anything
// changes, naming it. Neither changes the books, the store or the link.
TEST_F(DataCleanupTest, ALinkInAUnitFolderIsNamedAndNothingChanges) {
  const std::string vouchers = Path("hsk\\1001\\pz.edb");
  const std::optional<std::string> kept = fs::ReadFile(vouchers);
  ASSERT_TRUE(kept);
  struct Layout {
    const char* what;
    std::string link, target;
  };
  const Layout layouts[] = {
      {"a link leading nowhere", Path("hsk\\1001\\gone.edb"), fs::NativePathUtf8(Path("nowhere.edb"))},
      {"the vouchers led to a device", vouchers, "/dev/zero"},
      {"the vouchers led to the unit's chart", vouchers, fs::NativePathUtf8(Path("hsk\\1001\\zzkm.edb"))},
  };
  struct Routine {
    const char* what;
    std::function<shell::Outcome()> run;
    std::string work;
  };
  const Routine routines[] = {
      {"大清理", [&] { return MakeBlankDatabase(Db()); }, "清理"},
      {"演示数据库", [&] { return LoadDemoDatabase(Db(), FullDemoMode, m_random); }, "加载演示数据"},
  };
  for (const Layout& layout : layouts) {
    std::error_code ec;
    std::filesystem::remove(fs::NativePath(layout.link), ec);
    std::filesystem::create_symlink(layout.target, fs::NativePath(layout.link), ec);
    ASSERT_FALSE(ec) << ec.message();
    for (const Routine& routine : routines) {
      SCOPED_TRACE(std::string(layout.what) + ", " + routine.what);
      const auto books = zip::testing::Snapshot(Path("hsk"));
      const auto store = zip::testing::Snapshot(Path("qlk"));
      const shell::Outcome refused = routine.run();
      EXPECT_FALSE(refused.ok);
      EXPECT_EQ(refused.message, fs::ShownPath(layout.link) + " 是一个链接，程序不经链接读写：没有" + routine.work +
                                     "，数据没有改变。请把它移出程序目录，再" + routine.work);
      EXPECT_EQ(zip::testing::Snapshot(Path("hsk")), books);
      EXPECT_EQ(zip::testing::Snapshot(Path("qlk")), store);
      EXPECT_TRUE(std::filesystem::is_symlink(fs::NativePath(layout.link)));
    }
    std::filesystem::remove(fs::NativePath(layout.link), ec);
    if (layout.link == vouchers) ASSERT_TRUE(fs::WriteFile(vouchers, *kept));
  }
}

// A demo database cut short, its store holding the books as they were: at
// the next start the disk refuses one look at a file's size, at each such
// look of the put-back in turn (a sample of them). A start said failed
// names the disk, keeps the mark, and never calls a table of the store
// damaged for a read the disk refused.
TEST_F(DataCleanupTest, ARefusedSizeReadAtThePutBackIsSaidAsTheDisksNeverAsDamage) {
  const shell::Outcome loaded =
      LoadDemoDatabase(Db(), FullDemoMode, m_random, [] { return shell::Outcome::Success(); });
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const Judged<CleanupStoreStamp> store = UsableCleanupStore({});
  ASSERT_TRUE(store) << store.why;
  ASSERT_TRUE(WriteDemoDatabaseMark(store.value->token));
  // A sync still counts without reaching the disk.
  struct FastSyncs {
    FastSyncs() { fs::detail::SetSyncsForTesting(false); }
    ~FastSyncs() { fs::detail::SetSyncsForTesting(true); }
  } fast;
  store::CloseAllTables();
  const std::string kept = fs::MakeTempFolder("put-back-before");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder.Path(), kept));
  const auto putBack = [&] {
    store::CloseAllTables();
    return fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path());
  };
  const auto start = [] {
    shell::Outcome done = shell::RecoverAtStartup();
    if (done.ok) done = RecoverInterruptedDemoDatabase();
    store::CloseAllTables();
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(start, calls).ok);
  int failed = 0;
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
    if (end.ok) return;
    ++failed;
    SCOPED_TRACE(refused.Named() + end.said);
    EXPECT_NE(end.said.find("磁盘读写错误"), std::string::npos);
    EXPECT_EQ(end.said.find("已损坏"), std::string::npos);
    EXPECT_TRUE(fs::Exists(Path("demo.unfinished")).There());
  };
  const std::vector<yj::testing::Refusals> plan{{fs::detail::FileOp::Size, 24, false}};
  ASSERT_GT(yj::testing::RefuseOnceAtEachCall(calls, plan, putBack, start, judge), 0);
  EXPECT_GT(failed, 0);
  fs::DeleteFolder(kept);
}

// qlk a mount point (a folder bound there, as a read-only bind mount is):
// the system will not move it, so neither 大清理 nor 演示数据库 can put a
// new store in its place. Each is said failed naming qlk and that reason,
// never a file in use, and the books and the store stay as they were. Run
// in a child with a mount namespace of its own; skipped where the system
// allows none.
TEST_F(DataCleanupTest, AStoreThatIsAMountPointIsNamedWithItsReasonAndNothingChanges) {
  const std::string store = Path("qlk");
  ASSERT_TRUE(fs::CreateFolder(store));
  struct Routine {
    const char* what;
    std::function<shell::Outcome()> run;
  };
  const Routine routines[] = {
      {"大清理", [&] { return MakeBlankDatabase(Db()); }},
      {"演示数据库", [&] { return LoadDemoDatabase(Db(), FullDemoMode, m_random); }},
  };
  for (const Routine& routine : routines) {
    SCOPED_TRACE(routine.what);
    const auto books = zip::testing::Snapshot(Path("hsk"));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      if (!yj::testing::SeeCopyAt(store, store)) ::_exit(4);
      const shell::Outcome said = routine.run();
      const std::string report = (said.ok ? "1" : "0") + said.message;
      ::_exit(::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 4) GTEST_SKIP() << "no mount namespace here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], '0') << report;
    EXPECT_NE(
        report.find("不能移动（这是一个挂载点（别处的磁盘或目录挂在这里），系统不允许移动它） " + fs::ShownPath(store)),
        std::string::npos)
        << report;
    EXPECT_EQ(report.find("正在被使用"), std::string::npos) << report;
    EXPECT_EQ(zip::testing::Snapshot(Path("hsk")), books);
    EXPECT_TRUE(zip::testing::Snapshot(store).empty());
    EXPECT_FALSE(fs::Exists(Path("demo.unfinished")).There());
  }
}

// A unit folder standing as a link (hsk\1001 led to a folder elsewhere): a
// demo database, whose put-back takes the folders back whole, is refused
// before anything changes, the link named as the link rule names it; the
// link stays a link.
TEST_F(DataCleanupTest, ADemoDatabaseOverALinkedUnitFolderIsRefusedNamingIt) {
  const std::string beside = fs::MakeTempFolder("unit-beside");
  const std::string unit = Path("hsk\\1001");
  ASSERT_TRUE(fs::CopyFolderTree(unit, fs::JoinPath(beside, "1001")));
  ASSERT_TRUE(fs::DeleteFolder(unit));
  std::error_code ec;
  std::filesystem::create_directory_symlink(fs::NativePath(fs::JoinPath(beside, "1001")), fs::NativePath(unit), ec);
  ASSERT_FALSE(ec) << ec.message();
  const auto store = zip::testing::Snapshot(Path("qlk"));
  const shell::Outcome refused = LoadDemoDatabase(Db(), FullDemoMode, m_random);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message,
            fs::ShownPath(unit) +
                " 是一个链接，程序不经链接读写：没有加载演示数据，数据没有改变。请把它移出程序目录，再加载演示数据");
  EXPECT_TRUE(std::filesystem::is_symlink(fs::NativePath(unit)));
  EXPECT_EQ(zip::testing::Snapshot(Path("qlk")), store);
  EXPECT_FALSE(fs::Exists(Path("demo.unfinished")).There());
  std::filesystem::remove(fs::NativePath(unit), ec);
  fs::DeleteFolder(beside);
}
}  // namespace
}  // namespace yj::maintenance
