// Automatic backups at start-up and shutdown.
#include "maintenance/auto_backup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/zip/zip.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/session/encrypted_ini.h"
#include "testing/disk_failure.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {
namespace {

using testing::SeededFolderTest;

class AutoBackupTest : public SeededFolderTest {
 protected:
  void SetUp() override {
    // The books: a voucher table of one record under the database password.
    ASSERT_TRUE(fs::CreateFolder(Path("hsk\\1001")));
    ASSERT_TRUE(store::CreateTable(Path("hsk\\1001\\pz.edb"), vouchers::VoucherLineFields(), DbText()));
    {
      store::Table books = Open("hsk\\1001\\pz.edb");
      ASSERT_TRUE(books.AddBlankRecord() && books.Write("摘要", std::string("books")));
      ASSERT_TRUE(books.Close());
    }
    m_books = *fs::ReadFile(Path("hsk\\1001\\pz.edb"));
    ASSERT_TRUE(fs::CreateFolder(Path("cdk")));
    ASSERT_TRUE(fs::WriteFile(Path("cdk\\pswd.edb"), "operators"));
  }
  std::string m_books;
  void Switch(std::string_view section, std::string_view value) {
    ASSERT_TRUE(
        shell::WriteEncryptedIniValue(SettingsFilePath(), shell::DecipherPassword(Settings()), section, "1", value));
  }
  std::string Setting(std::string_view section, std::string_view key) {
    return shell::ReadEncryptedIniValue(SettingsFilePath(), shell::DecipherPassword(Settings()), section, key);
  }
  // The archive extracted into a fresh folder of the program folder.
  std::string Extract(AutoBackupKind kind) {
    const std::string target = Path("extracted");
    fs::DeleteFolder(target);
    EXPECT_TRUE(zip::ExtractArchive(AutoBackupArchivePath(kind), target).ok);
    return target;
  }
  // A folder beside the program folder, with what it holds, gone with the
  // test.
  struct Beside {
    std::string path = fs::MakeTempFolder("yj-beside");
    ~Beside() {
      std::error_code ec;
      std::filesystem::remove_all(fs::NativePath(path), ec);
    }
    std::string operator/(std::string_view name) const { return fs::JoinPath(path, name); }
  };
  static void Link(const std::string& target, const std::string& at) {
    std::error_code ec;
    std::filesystem::create_symlink(fs::NativePath(target), fs::NativePath(at), ec);
    ASSERT_FALSE(ec) << ec.message();
  }
};

TEST(StartupBackupDueTest, AnyOtherDayThanTheLastBackupsIsDue) {
  const double jan31 = text::DateSerial({2024, 1, 31, 23, 0, 0});
  struct Case {
    std::string_view last;
    double today;
    bool due;
  };
  for (const Case& c :
       {Case{"", jan31, true}, Case{"垃圾", jan31, true}, Case{"2024-01-31 08:00:00", jan31, false},
        Case{"2024-01-31 08:00:00", text::DateSerial({2024, 2, 1, 0, 1, 0}), true},
        // A time after today (a clock set back, a restored or crafted
        // cdk.ini) must not stop the start-up backup for good.
        Case{"2024-02-01", jan31, true}, Case{"9999-12-31 23:59:59", jan31, true}}) {
    EXPECT_EQ(IsStartupBackupDue(c.last, c.today), c.due) << c.last;
  }
}

TEST_F(AutoBackupTest, StartupSwitchMustBeExactlyZero) {
  for (std::string_view value : {"1", " 0", "00"}) {
    Switch("是否开机备份", value);
    EXPECT_FALSE(RunStartupBackupCheck(Settings(), Db()).ran) << value;
  }
  EXPECT_TRUE(fs::FolderExists(Path("bfk")).There());
  EXPECT_FALSE(fs::Exists(AutoBackupArchivePath(AutoBackupKind::Startup)).There());
  // No settings file at all: off as well.
  ASSERT_TRUE(fs::DeleteFile(SettingsFilePath()));
  EXPECT_FALSE(RunStartupBackupCheck(Settings(), Db()).ran);
}

TEST_F(AutoBackupTest, StartupBackupRunsOncePerDay) {
  Switch("是否开机备份", "0");
  const BackupCheck first = RunStartupBackupCheck(Settings(), Db());
  ASSERT_TRUE(first.ran);
  ASSERT_TRUE(first.outcome.ok) << first.outcome.message;
  EXPECT_EQ(Setting("自动备份", "备份时间1"), "2024-03-15 10:00:00");
  EXPECT_FALSE(RunStartupBackupCheck(Settings(), Db()).ran);
  SetToday(2024, 3, 16, 1);
  EXPECT_TRUE(RunStartupBackupCheck(Settings(), Db()).ran);
  EXPECT_EQ(Setting("自动备份", "备份时间1"), "2024-03-16 01:00:00");
}

TEST_F(AutoBackupTest, ALastBackupTimeInTheFutureRunsTheStartupBackupAndPutsTheTimeRight) {
  Switch("是否开机备份", "0");
  ASSERT_TRUE(shell::WriteEncryptedIniValue(SettingsFilePath(), shell::DecipherPassword(Settings()), "自动备份",
                                            "备份时间1", "9999-12-31 23:59:59"));
  const BackupCheck check = RunStartupBackupCheck(Settings(), Db());
  ASSERT_TRUE(check.ran);
  ASSERT_TRUE(check.outcome.ok) << check.outcome.message;
  EXPECT_EQ(Setting("自动备份", "备份时间1"), "2024-03-15 10:00:00");
  EXPECT_FALSE(RunStartupBackupCheck(Settings(), Db()).ran);  // and once a day from then on
}

// A unit folder whose unfinished save could not be undone (its journal set
// aside) may hold half of that save: the start-up backup leaves the last
// good archive as it is and says why, until the journal set aside is dealt
// with.
TEST_F(AutoBackupTest, AJournalSetAsideKeepsTheLastGoodStartupBackup) {
  Switch("是否开机备份", "0");
  ASSERT_TRUE(RunStartupBackupCheck(Settings(), Db()).outcome.ok);
  const std::string good = *fs::ReadFile(AutoBackupArchivePath(AutoBackupKind::Startup));
  {
    store::Table books = Open("hsk\\1001\\pz.edb");
    ASSERT_TRUE(books.AddRecord({std::string("half a save")}));
    ASSERT_TRUE(books.Close());
  }
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\change.ecs.refused"), "set aside"));
  SetToday(2024, 3, 16, 1);
  const BackupCheck check = RunStartupBackupCheck(Settings(), Db());
  EXPECT_TRUE(check.ran);
  EXPECT_FALSE(check.outcome.ok);
  EXPECT_NE(check.outcome.message.find("上次的备份保持不变"), std::string::npos) << check.outcome.message;
  EXPECT_NE(check.outcome.message.find(fs::ShownPath(Path("hsk\\1001"))), std::string::npos) << check.outcome.message;
  EXPECT_EQ(fs::ReadFile(AutoBackupArchivePath(AutoBackupKind::Startup)), std::optional<std::string>(good));
  EXPECT_EQ(Setting("自动备份", "备份时间1"), "2024-03-15 10:00:00");  // so the next start tries again

  ASSERT_TRUE(fs::DeleteFile(Path("hsk\\1001\\change.ecs.refused")));
  ASSERT_TRUE(RunStartupBackupCheck(Settings(), Db()).outcome.ok);
  EXPECT_NE(fs::ReadFile(AutoBackupArchivePath(AutoBackupKind::Startup)), std::optional<std::string>(good));
}

TEST_F(AutoBackupTest, ArchiveHoldsTheDataFoldersOnly) {
  // Leftovers of an interrupted run must not reach the archive.
  ASSERT_TRUE(fs::CreateFolder(Path("zdbf\\bf\\hsk")));
  ASSERT_TRUE(fs::WriteFile(Path("zdbf\\bf\\hsk\\stale.edb"), "stale"));
  ASSERT_TRUE(RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup).ok);
  EXPECT_FALSE(fs::Exists(Path("zdbf\\bf")).There());
  const std::string extracted = Extract(AutoBackupKind::Startup);
  EXPECT_EQ(fs::ReadFile(fs::JoinPath(extracted, "hsk\\1001\\pz.edb")), std::optional<std::string>(m_books));
  EXPECT_FALSE(fs::Exists(fs::JoinPath(extracted, "hsk\\stale.edb")).There());
  EXPECT_FALSE(fs::Exists(fs::JoinPath(extracted, "cdk")).There());
  EXPECT_FALSE(fs::Exists(fs::JoinPath(extracted, "cdk.ini")).There());
  // Every data folder is there, missing ones as empty folders.
  for (std::string_view folder : AutoBackupFolders)
    EXPECT_TRUE(fs::FolderExists(fs::JoinPath(extracted, folder)).There()) << folder;
  EXPECT_TRUE(fs::ListFiles(fs::JoinPath(extracted, "xsk")).Names().empty());
}

TEST_F(AutoBackupTest, ShutdownBackupRunsAtEveryCloseWhileSwitchedOn) {
  EXPECT_FALSE(RunShutdownBackup(Settings(), Db()).ran);  // no settings file
  Switch("是否关机备份", "0");
  for (int close = 0; close < 2; ++close) {
    const BackupCheck check = RunShutdownBackup(Settings(), Db());
    EXPECT_TRUE(check.ran);
    EXPECT_TRUE(check.outcome.ok) << check.outcome.message;
  }
  EXPECT_TRUE(fs::FileExists(AutoBackupArchivePath(AutoBackupKind::Shutdown)).There());
  EXPECT_FALSE(fs::Exists(AutoBackupArchivePath(AutoBackupKind::Startup)).There());
  EXPECT_EQ(Setting("自动备份", "备份时间2"), "2024-03-15 10:00:00");
  Switch("是否关机备份", "1");
  EXPECT_FALSE(RunShutdownBackup(Settings(), Db()).ran);
}

TEST_F(AutoBackupTest, AFailedArchiveRecordsNoTime) {
  // A folder in the archive's place: the archive cannot be written.
  ASSERT_TRUE(fs::CreateFolder(AutoBackupArchivePath(AutoBackupKind::Startup)));
  const shell::Outcome outcome = RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(Setting("自动备份", "备份时间1"), "");
  EXPECT_FALSE(fs::Exists(Path("zdbf\\bf")).There());
}

TEST_F(AutoBackupTest, AFailedRunSaysWhyAndKeepsTheLastGoodTime) {
  ASSERT_TRUE(RunAutoBackup(Settings(), Db(), AutoBackupKind::Shutdown).ok);
  EXPECT_EQ(Setting("自动备份", "备份时间2"), "2024-03-15 10:00:00");
  SetToday(2024, 3, 16);
  ASSERT_TRUE(fs::DeleteFile(AutoBackupArchivePath(AutoBackupKind::Shutdown)));
  ASSERT_TRUE(fs::CreateFolder(AutoBackupArchivePath(AutoBackupKind::Shutdown)));
  const shell::Outcome outcome = RunAutoBackup(Settings(), Db(), AutoBackupKind::Shutdown);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.message.rfind("自动备份失败：", 0), 0u) << outcome.message;
  EXPECT_GT(outcome.message.size(), std::string("自动备份失败：").size());  // and why
  EXPECT_EQ(Setting("自动备份", "备份时间2"), "2024-03-15 10:00:00");
}

TEST_F(AutoBackupTest, ADamagedTableFailsTheRunNamingItAndKeepsTheLastGoodArchive) {
  ASSERT_TRUE(RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup).ok);
  const std::string good = *fs::ReadFile(AutoBackupArchivePath(AutoBackupKind::Startup));
  SetToday(2024, 3, 16);
  // A table of another installation (another password) and a damaged record.
  ASSERT_TRUE(fs::CreateFolder(Path("gzk")));
  ASSERT_TRUE(store::CreateTable(Path("gzk\\gzzt.edb"), {{"名称", store::FieldType::Text, 20}}, "another"));
  std::string books = m_books;
  books[books.size() - 5] = char(books[books.size() - 5] ^ 0x40);
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), books));

  const shell::Outcome outcome = RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup);
  EXPECT_FALSE(outcome.ok);
  for (std::string_view named : {"hsk\\1001\\pz.edb", "gzk\\gzzt.edb"})
    EXPECT_NE(outcome.message.find(fs::ShownPath(named)), std::string::npos) << named << ": " << outcome.message;
  EXPECT_EQ(fs::ReadFile(AutoBackupArchivePath(AutoBackupKind::Startup)), std::optional<std::string>(good));
  EXPECT_EQ(Setting("自动备份", "备份时间1"), "2024-03-15 10:00:00");
}

// A start-up backup with a look the disk refuses (a spread of 200 of its
// looks, the last ones among them): one that does not run names the disk,
// never a journal set aside that no folder holds, and leaves the last good
// archive. (The archive and its time recorded with refused calls are swept
// in restore_kill_test.cpp.)
TEST_F(AutoBackupTest, ARefusedLookIsSaidAsTheDisksNeverAsAJournalSetAside) {
  ASSERT_TRUE(RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup).ok);
  const auto good = fs::ReadFile(AutoBackupArchivePath(AutoBackupKind::Startup));
  ASSERT_TRUE(good);
  SetToday(2024, 3, 16);
  const auto backup = [&] {
    const shell::Outcome done = RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup);
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(backup, calls).ok);
  int notRun = 0;
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
    EXPECT_EQ(end.said.find("未完成的保存留下的修改日志"), std::string::npos) << refused.Named() << end.said;
    if (end.said.rfind("自动备份没有进行", 0) != 0) return;
    ++notRun;
    EXPECT_NE(end.said.find("磁盘读写错误"), std::string::npos) << refused.Named() << end.said;
    EXPECT_EQ(fs::ReadFile(AutoBackupArchivePath(AutoBackupKind::Startup)), good) << refused.Named();
  };
  const auto putBack = [&] { return fs::WriteFile(AutoBackupArchivePath(AutoBackupKind::Startup), *good); };
  EXPECT_GT(yj::testing::RefuseOnceAtEachCall(calls, {{fs::detail::FileOp::Stat, 200, false}}, putBack, backup, judge),
            0);
  EXPECT_GT(notRun, 0);
}

// The automatic backups' folder a link to a folder beside the program
// folder: the start-up (the main window's start-up backup check) removes
// nothing there, neither the staging folder's namesake nor a part's, and
// says why the backup was not made.
TEST_F(AutoBackupTest, ALinkForTheBackupFolderLeadsNoRemovalOutsideTheProgramFolder) {
  const Beside outside;
  ASSERT_TRUE(fs::CreateFolder(outside / "bf") && fs::WriteFile(outside / "bf\\keep.txt", "keep"));
  ASSERT_TRUE(fs::WriteFile(outside / "main1.yj.part", "not ours"));
  ASSERT_TRUE(fs::DeleteFolder(Path("zdbf")));
  Link(outside.path, Path("zdbf"));
  Switch("是否开机备份", "0");
  const BackupCheck check = RunStartupBackupCheck(Settings(), Db());
  EXPECT_TRUE(check.ran);
  EXPECT_FALSE(check.outcome.ok);
  EXPECT_NE(check.outcome.message.find("路径中有链接"), std::string::npos) << check.outcome.message;
  EXPECT_EQ(fs::ReadFile(outside / "bf\\keep.txt"), "keep");
  EXPECT_EQ(fs::ReadFile(outside / "main1.yj.part"), "not ours");
  EXPECT_FALSE(fs::Exists(outside / "main1.yj").There());
}

// The part of a manual backup that a kill cut short, in the user's backup
// folder ([备份目录] 路径, outside the program folder by design): the start
// removes that very file, and leaves a link or a folder of its name as it
// stands, with what they lead to.
TEST_F(AutoBackupTest, TheStartRemovesOnlyAPlainPartInTheUsersBackupFolder) {
  const Beside outside;
  ASSERT_TRUE(fs::WriteFile(outside / "victim.txt", "victim"));
  for (std::string_view kind : {"file", "link", "folder"}) {
    const Beside backups;
    const std::string part = backups / "main.yj.part";
    if (kind == "file") ASSERT_TRUE(fs::WriteFile(part, "cut short"));
    if (kind == "link") Link(outside / "victim.txt", part);
    if (kind == "folder") ASSERT_TRUE(fs::CreateFolder(part) && fs::WriteFile(part + "\\x", "x"));
    ASSERT_TRUE(shell::WriteEncryptedIniValue(SettingsFilePath(), shell::DecipherPassword(Settings()), "备份目录",
                                              "路径", backups.path));
    (void)RunStartupBackupCheck(Settings(), Db());
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(fs::NativePath(part), ec);
    EXPECT_EQ(std::filesystem::is_symlink(status), kind == "link") << kind;
    EXPECT_EQ(std::filesystem::is_directory(status), kind == "folder") << kind;
    EXPECT_EQ(std::filesystem::exists(status), kind != "file") << kind;
  }
  EXPECT_EQ(fs::ReadFile(outside / "victim.txt"), "victim");
}

}  // namespace
}  // namespace yj::maintenance
