// A restore and an import killed at every file change and at random
// moments: after the next start every data folder (and cdk.ini) holds
// exactly what it held before, or exactly what the archive brings with the
// files it does not hold, never a mix. The archives that hold the data (the
// backups and the export) written with the disk refusing calls.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

#include "maintenance/auto_backup.h"
#include "maintenance/data_archives.h"
#include "payroll/payroll_tables.h"
#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/ini/enciphered_file.h"
#include "platform/store/table_files.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/save_recovery.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {
namespace {

class RestoreKillTest : public testing::SeededFolderTest {
 protected:
  // A small program folder of a few tables and files (no pristine tree), so
  // each of the many runs copies little: an operator who may grant every
  // right, two units (the second with an empty books folder).
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(Path("cdk")));
    ASSERT_TRUE(store::CreateTable(Path("cdk\\pswd.edb"), shell::OperatorGroupFields(), DbText()));
    AddGroup("管理员");
    ASSERT_TRUE(store::CreateTable(Path("cdk\\hsdw.edb"), shell::AccountingUnitFields(), DbText()));
    store::Table units = Open("cdk\\hsdw.edb");
    ASSERT_TRUE(units.AddRecord({1001.0, "单位", "地址", "法人", "电话"}) &&
                units.AddRecord({1002.0, "空单位", "地址", "法人", "电话"}) && units.Close());
    MakeTable("hsk\\1001\\pz.edb", {"一", "二", "三"});
    MakeTable("gzk\\gzzt.edb", {"帐套"});
    ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\vedi.ini"), "[x]\r\n"));
    ASSERT_TRUE(fs::WriteFile(Path("gzk\\a.ini"), "gzk"));
    ASSERT_TRUE(fs::CreateFolder(Path("hsk\\1002")));
    ASSERT_TRUE(SetSwitch("0"));
    std::string time;
    ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out\\m"), time).ok);
    ASSERT_TRUE(RunExport(Path("out\\e"), Db()).ok);
    // What has changed since: a voucher line more, a file made and one
    // deleted, a switch turned, an operator added.
    AddRecord("hsk\\1001\\pz.edb", "四");
    AddGroup("乙");
    ASSERT_TRUE(fs::WriteFile(Path("hsk\\new.txt"), "made later"));
    ASSERT_TRUE(fs::DeleteFile(Path("gzk\\a.ini")));
    ASSERT_TRUE(SetSwitch("1"));
  }

  // The vouchers and the wage sets, laid out as the program keeps them (a
  // restore refuses a table of another layout, and a voucher line no window
  // writes): each row a summary (a voucher of its own, one line of 1 January
  // 2024) or a set's name.
  static bool IsWageSets(const std::string& relative) { return relative == "gzk\\gzzt.edb"; }
  void MakeTable(const std::string& relative, const std::vector<std::string>& rows) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(Path(relative))));
    const auto fields = IsWageSets(relative) ? payroll::WageSetFields() : vouchers::VoucherLineFields();
    ASSERT_TRUE(store::CreateTable(Path(relative), fields, DbText()));
    for (const auto& row : rows) AddRecord(relative, row);
  }
  void AddRecord(const std::string& relative, const std::string& row) {
    store::Table table = Open(relative);
    const char* field = IsWageSets(relative) ? payroll::set_field::Name : "摘要";
    const std::int64_t number = table.RecordCount() + 1;
    ASSERT_TRUE(table.IsOpen() && table.AddBlankRecord() && table.Write(field, row));
    if (!IsWageSets(relative))
      ASSERT_TRUE(table.Write("年", 2024.0) && table.Write("月", 1.0) && table.Write("日", 1.0) &&
                  table.Write("号", number) && table.Write("行次", 1) && table.Write("颜色", "假") &&
                  table.Write("方向", "真"));
    ASSERT_TRUE(table.Close());
  }
  // A group granting every right, its one member able to log in to 1001.
  void AddGroup(const std::string& name) {
    const shell::StoredPermissionTexts rights = shell::DefaultPermissionTexts(shell::EditionCode);
    store::Table table = Open("cdk\\pswd.edb");
    ASSERT_TRUE(table.IsOpen() &&
                table.AddRecord({name, name, cipher::HashPassword("1"), rights.names, rights.flags,
                                 store::Value::Bytes("r"), "单位!1001"}) &&
                table.Close());
  }
  bool SetSwitch(const std::string& value) {
    return shell::WriteEncryptedIniValue(Path("cdk.ini"), shell::DecipherPassword(Settings()), "是否开机备份", "1",
                                         value);
  }

  // Every file and folder of the program folder but the backup stores and
  // the archives, with cdk.ini deciphered (it is enciphered anew whenever
  // it is written).
  std::string Snapshot() const {
    std::map<std::string, std::string> all;
    for (const std::string& name : fs::ListFolders(m_folder.Path()).Names()) {
      if (name == "zdbf" || name == "lsk" || name == "out") continue;
      all[name + "\\"] = "<folder>";
      for (auto& [k, v] : zip::testing::Snapshot(Path(name))) all[name + "\\" + k] = v;
    }
    for (const std::string& name : fs::ListFiles(m_folder.Path()).Names()) all[name] = "<file>";
    const auto settings = ini::OpenEncipheredFile(Path("cdk.ini"), shell::DecipherPassword(Settings()));
    all["cdk.ini"] = settings.bytes;
    std::string s;
    for (const auto& [k, v] : all) s += k + "=" + v + "\n";
    return s;
  }

  // The restore of the manual backup and the import of the export.
  struct Case {
    const char* what;
    RestoreRequest request;
  };
  std::vector<Case> Cases() const {
    return {
        {"restore of a manual backup",
         {Path("out\\m\\main.yj"), ManualBackupNames(), Db(), Settings(), "恢复成功", "恢复失败", {}, "管理员"}},
        {"import of an export",
         {Path("out\\e\\out.yj"), ExportNames(), Db(), Settings(), "导入成功", "导入失败", {}, "管理员"}},
    };
  }
};

TEST_F(RestoreKillTest, EveryKillOfARestoreOrAnImportLeavesTheDataBeforeOrAsTheArchiveHasIt) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    yj::testing::KillCheck check;
    check.folder = m_folder.Path();
    check.routine = [&c] { return RestoreArchive(c.request).ok; };
    check.recover = [] {
      const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
      EXPECT_TRUE(recovered.ok) << recovered.message;
    };
    check.snapshot = [this] { return Snapshot(); };
    check.randomKills = 10;
    yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
  }
}

// A disk that fails at each of the last file changes of a restore or an
// import: one kept past its commit point says its success with what it left
// for the next start, never 恢复失败 (the operator would restore again over
// the data restored); one that failed before it names the disk and leaves
// the data as they were.
TEST_F(RestoreKillTest, ADiskFailingPastTheCommitPointSaysTheRestoreWasKept) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = [&c] {
      const shell::Outcome done = RestoreArchive(c.request);
      return yj::testing::RoutineEnd{done.ok, done.message};
    };
    check.recover = [] {
      const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
      EXPECT_TRUE(recovered.ok) << recovered.message;
    };
    check.snapshot = [this] { return Snapshot(); };
    check.success = c.request.successText;
    check.failureNamesTheDisk = true;
    check.onceRuns = 100000;  // the disk failing once at every call
    yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
  }
}

// The restore keeps the live backup record in the settings file it brings
// back: a look or a read at the live cdk.ini the disk refuses is no file
// without a record, so the restore stops, naming the disk, or keeps it;
// never the archive's record put in its place unsaid.
TEST_F(RestoreKillTest, ARefusedLookAtTheLiveSettingsFileNeverTakesTheArchivesBackupRecord) {
  const std::string password = shell::DecipherPassword(Settings());
  const std::string elsewhere = Path("elsewhere");
  ASSERT_TRUE(shell::WriteEncryptedIniValue(Path("cdk.ini"), password, "备份目录", "路径", elsewhere));
  store::CloseAllTables();
  const std::string kept = fs::MakeTempFolder("restore-settings");
  ASSERT_TRUE(!kept.empty() && fs::CopyFolderTree(m_folder.Path(), kept));
  const RestoreRequest request = Cases().front().request;
  const auto restore = [&] {
    const shell::Outcome done = RestoreArchive(request);
    store::CloseAllTables();
    return yj::testing::RoutineEnd{done.ok, done.message};
  };
  const auto putBack = [&] {
    store::CloseAllTables();
    return fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path());
  };
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(restore, calls).ok);
  int done = 0;
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
    if (!end.ok) {
      EXPECT_NE(end.said.find("磁盘读写错误"), std::string::npos) << refused.Named() << end.said;
      return;
    }
    ++done;
    EXPECT_EQ(shell::ReadEncryptedIniValue(Path("cdk.ini"), password, "备份目录", "路径"), elsewhere)
        << refused.Named() << end.said;
  };
  ASSERT_TRUE(putBack());
  const auto plan = yj::testing::EveryCallOf(yj::testing::LookKinds);
  EXPECT_GT(yj::testing::RefuseOnceAtEachCall(calls, plan, putBack, restore, judge), 0);
  EXPECT_GT(done, 0);
  fs::DeleteFolder(kept);
}

// A restore started again before any recovery (the program stopped in the
// middle of a swap, with the unit folder aside) first puts the swap back: the
// originals moved aside are not cleared with the staging folders, so a file
// the archive does not hold survives.
TEST_F(RestoreKillTest, ARestoreAfterAnInterruptedSwapPutsItBackFirst) {
  RestoreRequest request{
      Path("out\\m\\main.yj"), ManualBackupNames(), Db(), Settings(), "恢复成功", "恢复失败", {}, "管理员"};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    request.beforeMove = [](std::string_view name) {
      if (name == "hsk") ::_exit(0);  // stops with hsk aside: no destructor rolls back
      return true;
    };
    (void)RestoreArchive(request);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_FALSE(fs::FolderExists(Path("hsk")).There());
  ASSERT_TRUE(fs::FileExists(Path("change.ecs")).There());

  const shell::Outcome restored = RestoreArchive(request);
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(fs::ReadFile(Path("hsk\\new.txt")), "made later");
  EXPECT_EQ(fs::ReadFile(Path("gzk\\a.ini")), "gzk");
  EXPECT_FALSE(fs::Exists(Path("change.ecs")).There());
  EXPECT_FALSE(fs::Exists(RestoreAsidePath()).There());
}

// The archives the program writes of the data, with the disk refusing each
// call once and in stretches, each run followed by the next start: one said
// done holds the data as they are, and a backup's archive and its recorded
// time (cdk.ini) the new ones; one said failed names the disk and leaves the
// older archive and the record as they were. The export: every call once, a
// seeded sample of the stretches. The manual and the start-up backup: a
// spread of 60 of their changes and 30 of their looks, opens and reads (the
// last calls of each kind among them), with a seeded sample of stretches.
TEST_F(RestoreKillTest, AnArchiveWrittenOnADiskRefusingCallsHoldsTheDataOnlyWhenSaidDone) {
  ASSERT_TRUE(RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup).ok);
  // A voucher line more since the older archives, a day later.
  AddRecord("hsk\\1001\\pz.edb", "五");
  SetToday(2024, 3, 16);
  struct Case {
    const char* what;
    std::function<shell::Outcome()> run;
    std::string archive;
    std::string success;  // the start of what a run said done says
    int onceRuns = 0;     // 0: every call once; else the spread of a backup
  };
  const Case cases[] = {
      {"数据导出", [this] { return RunExport(Path("out\\e"), Db()); }, Path("out\\e\\out.yj"), "数据导出到"},
      {"数据备份",
       [this] {
         std::string time;
         return RunManualBackup(Settings(), Db(), Path("out\\m"), time);
       },
       Path("out\\m\\main.yj"), "备份完成", 60},
      {"开机自动备份", [this] { return RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup); },
       AutoBackupArchivePath(AutoBackupKind::Startup), "", 60},
  };
  const std::string extracted = fs::MakeTempFolder("archive-content");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = [&c] {
      const shell::Outcome done = c.run();
      return yj::testing::RoutineEnd{done.ok, done.message};
    };
    check.recover = [this] {
      const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
      EXPECT_TRUE(recovered.ok) << recovered.message;
      RemoveStaleArchiveParts(Settings());
    };
    // The data, and what the archive holds as the restore would bring it.
    check.snapshot = [&] {
      std::string all = Snapshot();
      EXPECT_TRUE(fs::DeleteFolder(extracted));
      if (!zip::ExtractArchive(c.archive, extracted).ok) return all + "no archive";
      for (const auto& [k, v] : zip::testing::Snapshot(extracted)) all += "archive " + k + "=" + v + "\n";
      return all;
    };
    check.success = c.success;
    check.everyCall = c.onceRuns == 0;
    check.onceRuns = c.onceRuns;
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
  fs::DeleteFolder(extracted);
}

// Files of the user's own beside the backup in the folder he chose, dated
// like the program's staged archives or not, are not the start's to remove.
TEST_F(RestoreKillTest, TheStartKeepsTheUsersDatedCopiesInHisBackupFolder) {
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out\\m"), time).ok);
  const std::vector<std::string> own = {"main.yj.20240101", "main.yj.2", "main.yj.20230101120000",
                                        "main.yj.20230101120000.part"};
  for (const std::string& name : own) ASSERT_TRUE(fs::WriteFile(Path("out\\m\\" + name), "mine"));
  RemoveStaleArchiveParts(Settings());
  for (const std::string& name : own) EXPECT_TRUE(fs::Exists(Path("out\\m\\" + name)).There()) << name;
}

// A backup whose new archive the disk would not rename over the older one
// once its time was recorded is done and says what is left; the next start
// puts the new archive in place, so the archive and the recorded time agree.
TEST_F(RestoreKillTest, ABackupRecordedButNotYetInPlaceIsPutInPlaceByTheNextStart) {
  ASSERT_TRUE(RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup).ok);
  struct Case {
    const char* what;
    std::function<shell::Outcome()> run;
    std::string archive;
    const char* section;
    const char* key;
  };
  const Case cases[] = {
      {"数据备份",
       [this] {
         std::string time;
         return RunManualBackup(Settings(), Db(), Path("out\\m"), time);
       },
       Path("out\\m\\main.yj"), "备份目录", "备份时间"},
      {"开机自动备份", [this] { return RunAutoBackup(Settings(), Db(), AutoBackupKind::Startup); },
       AutoBackupArchivePath(AutoBackupKind::Startup), "自动备份", "备份时间1"},
  };
  const std::string password = shell::DecipherPassword(Settings());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetToday(2024, 3, 16);
    // The renames of a backup on a sound disk, the last one refused below.
    const std::uint64_t before = fs::detail::FileOpsForTesting(fs::detail::FileOp::Rename);
    ASSERT_TRUE(c.run().ok);
    const std::uint64_t renames = fs::detail::FileOpsForTesting(fs::detail::FileOp::Rename) - before;
    const std::optional<std::string> older = fs::ReadFile(c.archive);
    ASSERT_TRUE(older);
    AddRecord("hsk\\1001\\pz.edb", c.what);
    SetToday(2024, 3, 17);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, static_cast<std::int64_t>(renames));
    const shell::Outcome done = c.run();
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, 0);
    ASSERT_TRUE(done.ok) << done.message;
    EXPECT_NE(done.message.find("磁盘读写错误"), std::string::npos) << done.message;
    EXPECT_NE(done.message.find("下次启动时换入"), std::string::npos) << done.message;
    EXPECT_EQ(shell::ReadEncryptedIniValue(Path("cdk.ini"), password, c.section, c.key), "2024-03-17 10:00:00");
    EXPECT_EQ(fs::ReadFile(c.archive), older);
    const std::string staged = c.archive + ".20240317100000";
    const std::optional<std::string> newer = fs::ReadFile(staged);
    ASSERT_TRUE(newer);
    EXPECT_NE(newer, older);

    RemoveStaleArchiveParts(Settings());  // the next start
    EXPECT_EQ(fs::ReadFile(c.archive), newer);
    EXPECT_FALSE(fs::Exists(staged).There());
  }
}

}  // namespace
}  // namespace yj::maintenance
