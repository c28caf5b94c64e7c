// Manual backup, export, and the restore that never leaves data half
// replaced: round trips on a first-run program folder, and crafted or
// damaged archives refused with nothing changed.
#include "maintenance/data_archives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "accounts/column_structure.h"
#include "documents/document_tables.h"
#include "maintenance/cleanup_store.h"
#include "maintenance/data_cleanup.h"
#include "maintenance/first_run.h"
#include "maintenance/folder_identity.h"
#include "maintenance/tests/first_run_fixture.h"
#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/store_checksum.h"
#include "platform/store/store_format.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/store/verify_table.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_text.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "reports/report_tables.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/accounting_context.h"
#include "shell/books/accounting_units.h"
#include "shell/books/save_recovery.h"
#include "shell/books/sibling_tables.h"
#include "shell/books/tree_nodes.h"
#include "shell/books/year_code.h"
#include "shell/session/default_operator.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "testing/disk_failure.h"
#include "testing/linked_places.h"
#include "travel/claim_table.h"
#include "vouchers/voucher_books.h"
#include "vouchers/voucher_line.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {
namespace {

using zip::testing::File;
using zip::testing::Folder;

class DataArchivesTest : public testing::SetUpFolderTest {
 protected:
  DataArchivesTest() : SetUpFolderTest(7) {}
  void SetUp() override {
    SetUpFolderTest::SetUp();
    ASSERT_TRUE(fs::CreateFolder(Path("out")));
  }
  // Everything a restore may replace.
  std::map<std::string, std::string> Data() const {
    std::map<std::string, std::string> all;
    for (const std::string& name : ExportNames()) {
      for (auto& [k, v] : zip::testing::Snapshot(Path(name))) all[name + "\\" + k] = v;
    }
    for (auto& [k, v] : zip::testing::Snapshot(Path("dzk"))) all["dzk\\" + k] = v;
    all["cdk.ini"] = zip::testing::ShownContent(fs::ReadFile(Path("cdk.ini")));
    return all;
  }
  RestoreRequest Request(const std::string& archive, std::vector<std::string> names) const {
    // By the operator of the first-run setup, who may grant every right.
    return RestoreRequest{archive,
                          std::move(names),
                          Db(),
                          Settings(),
                          "恢复成功",
                          "恢复失败",
                          {},
                          "管理员",
                          false,
                          shell::DefaultOperatorName(),
                          std::string(SampleUnitCode)};
  }
  std::string Setting(std::string_view section, std::string_view key) const {
    return shell::ReadEncryptedIniValue(Path("cdk.ini"), shell::DecipherPassword(Settings()), section, key);
  }
};

TEST_F(DataArchivesTest, ManualBackupRestoresTheDataAndKeepsFilesItDoesNotHold) {
  std::string time;
  const shell::Outcome done = RunManualBackup(Settings(), Db(), Path("out"), time);
  ASSERT_TRUE(done.ok) << done.message;
  EXPECT_EQ(done.message, "备份完成");
  EXPECT_EQ(Setting("备份目录", "备份时间"), time);
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("out")).Value());
  const auto before = Data();

  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), "changed"));
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\new.txt"), "made later"));
  // A shutdown backup made after the manual one.
  ASSERT_TRUE(shell::WriteEncryptedIniValue(Path("cdk.ini"), shell::DecipherPassword(Settings()), "自动备份",
                                            "备份时间2", "2024-03-15 18:00:00"));
  const shell::Outcome restored = RestoreArchive(Request(Path("out\\main.yj"), ManualBackupNames()));
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(restored.message, "恢复成功");
  auto after = Data();
  EXPECT_EQ(after.erase("hsk\\new.txt"), 1u);  // a file the archive does not hold stays
  // cdk.ini comes back as it was when the backup began, but keeps the record
  // of the backups, which still lie where it says.
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("out")).Value());
  EXPECT_EQ(Setting("备份目录", "备份时间"), time);
  EXPECT_EQ(Setting("自动备份", "备份时间2"), "2024-03-15 18:00:00");
  auto expected = before;
  after.erase("cdk.ini");
  expected.erase("cdk.ini");
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(fs::FileExists(SafetyArchivePath()).There());
  EXPECT_FALSE(fs::FolderExists(RestoreStagingPath()).There());
  EXPECT_FALSE(fs::FolderExists(RestoreAsidePath()).There());
}

// A backup writes a memo, journal or index only beside its table, and a
// table it cannot look at is no table that is not there: with the disk
// refusing its first look at one, or the customers' table a link to
// itself, the backup is refused, naming the file and why, and records no
// time; never written without them.
TEST_F(DataArchivesTest, ABackupThatCannotLookAtTheTableOfAMemoOrIndexIsRefused) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"the disk refusing the first look past the removal of an old part",
       [this] {
         // The looks before the archive's own (the backup folder judged
         // and made, the older archive's place looked at, a part a kill left
         // removed, as the backup finds them here) are passed, the first
         // look at a table refused.
         ASSERT_TRUE(fs::DeleteFile(Path("out\\main.yj.part")));
         const std::uint64_t before = fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat);
         ASSERT_TRUE(fs::CreateFolder(fs::ResolvedPath(Path("out")).Value()));
         ASSERT_FALSE(fs::FolderExists(Path("out\\main.yj")).There());
         ASSERT_TRUE(fs::DeleteFile(Path("out\\main.yj.part")));
         const std::uint64_t tidying = fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat) - before;
         fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, static_cast<std::int64_t>(tidying) + 1);
       },
       "不能查看（磁盘读写错误）"},
      {"the customers' table a link to itself",
       [this] {
         ASSERT_TRUE(fs::DeleteFile(Path("khk\\khsz.edb")));
         std::error_code ec;
         std::filesystem::create_symlink("khsz.edb", fs::NativePath(Path("khk\\khsz.edb")), ec);
         ASSERT_FALSE(ec) << ec.message();
       },
       "索引文件 " + fs::ShownPath("khk\\dwbh.enx") + " 不能随它的表读取（"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    std::string time;
    const shell::Outcome done = RunManualBackup(Settings(), Db(), Path("out"), time);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.message.rfind("备份失败：", 0), 0u) << done.message;
    EXPECT_NE(done.message.find(c.says), std::string::npos) << done.message;
    EXPECT_EQ(done.message.find("（）"), std::string::npos) << done.message;
    EXPECT_FALSE(fs::Exists(Path("out\\main.yj")).There());
    EXPECT_EQ(Setting("备份目录", "备份时间"), "");
  }
}

TEST_F(DataArchivesTest, BackupsRefuseAFolderInsideTheDataAndAFailedOneRecordsNoTime) {
  std::string time;
  EXPECT_EQ(RunManualBackup(Settings(), Db(), "", time).message, "没有备份路径，请选择路径");
  EXPECT_FALSE(RunManualBackup(Settings(), Db(), Path("hsk\\bf"), time).ok);
  EXPECT_FALSE(fs::FolderExists(Path("hsk\\bf")).There());
  ASSERT_TRUE(fs::WriteFile(Path("afile"), "x"));
  const shell::Outcome failed = RunManualBackup(Settings(), Db(), Path("afile"), time);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message.rfind("备份失败", 0), 0u) << failed.message;
  EXPECT_EQ(Setting("备份目录", "备份时间"), "");
  EXPECT_FALSE(RunExport(Path("cdk"), Db()).ok);
  // A folder name longer than the file system allows: the message says why.
  const std::string tooLong = Path(std::string(300, 'b'));
  const shell::Outcome named = RunManualBackup(Settings(), Db(), tooLong, time);
  EXPECT_EQ(named.message, "备份失败：不能建立目录 " + fs::ShownPath(tooLong) + "（文件名太长）");
  EXPECT_EQ(RunExport(tooLong, Db()).message,
            "数据导出到" + fs::ShownPath(tooLong) + "失败：不能建立目录（文件名太长）");
}

// A backup or export folder is judged by where it lands on disk: a relative
// one inside the program folder, every spelling of a data folder or of a
// folder the program replaces (qlk, zdbf, lsk) refused with nothing written
// and nothing recorded. An accepted relative folder is written and recorded
// inside the program folder, whatever the current folder.
TEST_F(DataArchivesTest, ATargetIsJudgedByTheFolderItResolvesTo) {
  const std::string program = fs::FileName(m_folder.Path());
  const std::string typed[] = {"gzk/bk",
                               "gzk\\bk",
                               "./gzk/bk",
                               ".\\gzk\\bk",
                               "gzk//bk",
                               "gzk\\\\bk\\",
                               "gzk/./bk",
                               "bk/../gzk/bk",
                               "qlk",
                               "qlk/bk",
                               "zdbf\\bk",
                               "lsk",
                               "hsk/ex",
                               "../" + program + "/gzk/bk",
                               m_folder.Path() + "//gzk//bk",
                               m_folder.Path() + "/x/../hsk/ex",
                               "cdk"};
  struct Target {
    const char* name;
    std::function<shell::Outcome(const std::string&)> run;
    const char* archive;
    const char* refusal;
  };
  const Target targets[] = {
      {"backup",
       [&](const std::string& f) {
         std::string t;
         return RunManualBackup(Settings(), Db(), f, t);
       },
       "main.yj", "备份目录不能在数据目录之内，请另选一个空白目录"},
      {"export", [&](const std::string& f) { return RunExport(f, Db()); }, "out.yj",
       "导出目录不能在数据目录之内，请另选一个空白目录"},
  };
  for (const Target& target : targets) {
    for (const std::string& folder : typed) {
      SCOPED_TRACE(std::string(target.name) + " " + folder);
      const shell::Outcome done = target.run(folder);
      EXPECT_FALSE(done.ok);
      EXPECT_EQ(done.message, target.refusal);
      EXPECT_FALSE(fs::Exists(fs::JoinPath(fs::ResolvedPath(folder).Value(), target.archive)).There());
    }
    EXPECT_FALSE(fs::Exists(Path("gzk\\bk")).There());
    EXPECT_FALSE(fs::Exists(Path("qlk")).There());
    EXPECT_FALSE(fs::Exists(Path("hsk\\ex")).There());
  }
  EXPECT_EQ(Setting("备份目录", "路径"), "");
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), "bk1/", time).ok);
  EXPECT_TRUE(fs::FileExists(Path("bk1\\main.yj")).There());
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("bk1")).Value());
  ASSERT_TRUE(RunExport("./ex1", Db()).ok);
  EXPECT_TRUE(fs::FileExists(Path("ex1\\out.yj")).There());
}

// A folder typed as a link whose target is not made yet, the disk refusing
// the read of that target: the backup and the export fail naming the disk
// and the link, write nothing and record nothing; never taken for the
// folder as typed, which would let a write through the link land in hsk.
TEST_F(DataArchivesTest, ALinkWhoseTargetTheDiskWillNotShowIsNoFolderToWriteTo) {
  std::error_code ec;
  std::filesystem::create_directory_symlink(fs::NativePath(Path("hsk\\bk")), fs::NativePath(Path("dl")), ec);
  ASSERT_FALSE(ec);
  struct Target {
    const char* name;
    std::function<shell::Outcome()> run;
  };
  const Target targets[] = {{"backup",
                             [&] {
                               std::string t;
                               return RunManualBackup(Settings(), Db(), "dl", t);
                             }},
                            {"export", [&] { return RunExport("dl", Db()); }}};
  for (const Target& target : targets) {
    SCOPED_TRACE(target.name);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 1);  // the link's target read first
    const shell::Outcome done = target.run();
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    EXPECT_FALSE(done.ok);
    EXPECT_NE(done.message.find("不能查看（磁盘读写错误） " + fs::ShownPath(Path("dl"))), std::string::npos)
        << done.message;
    EXPECT_FALSE(fs::Exists(Path("hsk\\bk")).There());
  }
  EXPECT_EQ(Setting("备份目录", "路径"), "");
}

TEST_F(DataArchivesTest, AFailedBackupKeepsTheRecordOfTheLastGoodOne) {
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);
  const std::string good = *fs::ReadFile(Path("out\\main.yj"));
  SetToday(2024, 3, 20);
  ASSERT_TRUE(fs::WriteFile(Path("afile"), "x"));
  std::string later;
  EXPECT_FALSE(RunManualBackup(Settings(), Db(), Path("afile"), later).ok);  // a file in the folder's place
  ASSERT_TRUE(fs::CreateFolder(Path("bk2")));
  std::string pz = *fs::ReadFile(Path("hsk\\1001\\pz.edb"));
  pz[pz.size() - 5] = char(pz[pz.size() - 5] ^ 0x40);
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), pz));
  EXPECT_FALSE(RunManualBackup(Settings(), Db(), Path("bk2"), later).ok);  // a damaged table
  EXPECT_FALSE(RunManualBackup(Settings(), Db(), Path("out"), later).ok);
  // The record still names the folder and time of the archive that is whole.
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("out")).Value());
  EXPECT_EQ(Setting("备份目录", "备份时间"), time);
  EXPECT_EQ(fs::ReadFile(Path("out\\main.yj")), std::optional<std::string>(good));
  EXPECT_FALSE(fs::Exists(Path("bk2\\main.yj")).There());
  EXPECT_TRUE(later.empty());
}

TEST_F(DataArchivesTest, BackupAndExportRefuseADamagedOrForeignTableNamingIt) {
  struct Case {
    const char* what;
    std::function<shell::Outcome()> run;
    const char* archive;
  };
  const std::vector<Case> cases = {
      {"manual backup",
       [&] {
         std::string t;
         return RunManualBackup(Settings(), Db(), Path("out"), t);
       },
       "out\\main.yj"},
      {"export", [&] { return RunExport(Path("out"), Db()); }, "out\\out.yj"},
  };
  std::string pz = *fs::ReadFile(Path("hsk\\1001\\pz.edb"));
  pz[pz.size() - 5] = char(pz[pz.size() - 5] ^ 0x40);
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), pz));
  ASSERT_TRUE(store::CreateTable(Path("cdk\\foreign.edb"), {{"名称", store::FieldType::Text, 8}}, "another"));
  for (const Case& c : cases) {
    const shell::Outcome outcome = c.run();
    EXPECT_FALSE(outcome.ok) << c.what;
    for (std::string_view named : {"hsk\\1001\\pz.edb", "cdk\\foreign.edb"})
      EXPECT_NE(outcome.message.find(fs::ShownPath(named)), std::string::npos) << c.what << ": " << outcome.message;
    EXPECT_FALSE(fs::Exists(Path(c.archive)).There()) << c.what;
  }
}

TEST_F(DataArchivesTest, ExportImportsIntoASecondProgramFolder) {
  const shell::Outcome exported = RunExport(Path("out"), Db());
  ASSERT_TRUE(exported.ok) << exported.message;
  EXPECT_EQ(exported.message, "数据导出到" + fs::ShownPath(Path("out")) + "成功");  // one separator
  const std::string archive = Path("out\\out.yj");
  const auto source = Data();

  yj::testing::TempProgramFolder second;  // now the program folder
  ASSERT_TRUE(fs::CreateFolder(second / "dzk"));
  ASSERT_TRUE(fs::WriteFile(second / "dzk\\keep.txt", "stays"));
  RestoreRequest request = Request(archive, ExportNames());
  request.successText = "导入成功";
  const shell::Outcome imported = RestoreArchive(request);
  ASSERT_TRUE(imported.ok) << imported.message;
  EXPECT_EQ(imported.message, "导入成功");
  EXPECT_EQ(fs::ReadFile(second / "hsk\\1001\\pz.edb"), fs::ReadFile(Path("hsk\\1001\\pz.edb")));
  EXPECT_EQ(fs::ReadFile(second / "cdk\\pswd.edb"), fs::ReadFile(Path("cdk\\pswd.edb")));
  EXPECT_EQ(fs::ReadFile(second / "dzk\\keep.txt"), "stays");
  EXPECT_FALSE(fs::FileExists(second / "cdk.ini").There());
  fs::SetProgramFolder(m_folder.Path());
}

TEST_F(DataArchivesTest, CraftedDamagedOrFailingArchivesChangeNothing) {
  ASSERT_TRUE(RunExport(Path("out"), Db()).ok);
  // A damaged table: a byte flipped inside the voucher table of the archive's tree.
  std::string pz = *fs::ReadFile(Path("hsk\\1001\\pz.edb"));
  pz[pz.size() - 5] = char(pz[pz.size() - 5] ^ 0x40);
  const std::string good = *fs::ReadFile(Path("hsk\\zzkm.edb"));
  const std::string ini = *fs::ReadFile(Path("cdk.ini"));

  struct Case {
    const char* what;
    std::vector<zip::testing::RawEntry> entries;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"an entry outside the folders", {File("hsk/zzkm.edb", good), File("../evil.txt", "x")}, ExportNames()},
      {"an unexpected top-level name", {File("hsk/zzkm.edb", good), File("abc/x.txt", "x")}, ExportNames()},
      {"cdk.ini in an export", {File("cdk.ini", ini)}, ExportNames()},
      {"a damaged table", {File("hsk/zzkm.edb", good), File("hsk/1001/pz.edb", pz)}, ExportNames()},
      {"a settings file that does not decipher", {File("cdk.ini", "garbage")}, ManualBackupNames()},
      // Journals and leftovers of an interrupted save or archive.
      {"a change-set journal", {File("hsk/zzkm.edb", good), File("hsk/1001/change.ecs", "journal")}, ExportNames()},
      {"a journal set aside", {File("hsk/zzkm.edb", good), File("gzk/CHANGE.ECS.refused", "journal")}, ExportNames()},
      {"a table renamed aside", {File("hsk/zzkm.edb", good), File("hsk/zzkm#old.edb", good)}, ExportNames()},
      {"a part of an archive", {File("hsk/zzkm.edb", good), File("gzk/out.yj.part", "x")}, ExportNames()},
      {"a table being rewritten", {File("hsk/zzkm.edb", good), File("hsk/zzkm.edb.new", good)}, ExportNames()},
      // Files outside the data layout, which would ride into every backup.
      {"a text file in the books", {File("hsk/zzkm.edb", good), File("hsk/1001/readme.txt", "x")}, ExportNames()},
      {"a program among the books", {File("hsk/zzkm.edb", good), File("cdk/run.exe", "MZ")}, ExportNames()},
      {"an entry without a name", {File("hsk/zzkm.edb", good), File("", "x")}, ExportNames()},
  };
  const auto before = Data();
  for (const Case& c : cases) {
    const std::string archive = Path("out\\crafted.yj");
    ASSERT_TRUE(zip::testing::BuildArchive(archive, c.entries)) << c.what;
    const shell::Outcome outcome = RestoreArchive(Request(archive, c.names));
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_NE(outcome.message.find("数据没有改变"), std::string::npos) << c.what << ": " << outcome.message;
    EXPECT_EQ(outcome.message.find("（）"), std::string::npos) << c.what << ": " << outcome.message;
    EXPECT_EQ(Data(), before) << c.what;
  }

  // The refusals say what is wrong with the archive.
  for (const auto& [entry, says] : std::vector<std::pair<std::string, std::string>>{
           {"hsk/1001/change.ecs", "未完成的修改留下的日志 hsk\\1001\\change.ecs"},
           {"hsk/zzkm#old.edb", "中断的保存或导出留下的文件 hsk\\zzkm#old.edb"},
           {"hsk/1001/readme.txt", "不属于数据的文件 hsk\\1001\\readme.txt"}}) {
    ASSERT_TRUE(zip::testing::BuildArchive(Path("out\\crafted.yj"), {File("hsk/zzkm.edb", good), File(entry, "x")}));
    const shell::Outcome outcome = RestoreArchive(Request(Path("out\\crafted.yj"), ExportNames()));
    EXPECT_EQ(outcome.message, "恢复失败：压缩文件中有" + says + "。数据没有改变。");
  }

  // A move that fails halfway: everything moved so far goes back.
  ASSERT_FALSE(fs::FolderExists(Path("jgk")).There());
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), "current"));
  const auto current = Data();
  RestoreRequest failing = Request(Path("out\\out.yj"), ExportNames());
  int moves = 0;
  failing.beforeMove = [&](std::string_view) { return ++moves < 5; };
  const shell::Outcome outcome = RestoreArchive(failing);
  EXPECT_NE(outcome.message.find("不能移动"), std::string::npos) << outcome.message;
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(moves, 5);
  EXPECT_EQ(Data(), current);
  EXPECT_FALSE(fs::FolderExists(Path("jgk")).There());   // a folder the archive would have made is gone again
  EXPECT_FALSE(fs::Exists(RestoreAsidePath()).There());  // and nothing is left behind
  EXPECT_FALSE(fs::Exists(RestoreStagingPath()).There());
  EXPECT_FALSE(RestoreArchive(Request(Path("out\\none.yj"), ExportNames())).ok);
}

// A table comes whole from one side: an archive holding a table's memo,
// index or journal without the table is refused whole, nothing changed (a
// live roster would end beside the archive's memo file, unreadable); a table
// the archive holds takes none of the live companions of its name.
TEST_F(DataArchivesTest, ATableAndItsCompanionsComeWholeFromOneSide) {
  const std::string good = *fs::ReadFile(Path("hsk\\zzkm.edb"));
  const std::string otherMemo = *fs::ReadFile(Path("hsk\\zzkm.edt"));
  const auto before = Data();
  const auto withoutTable = [](const char* table) { return std::string("，却没有它所属的表 ") + table; };
  // A companion named as the program's but for case is said in both forms,
  // never under a third name of its table.
  const auto caseOnly = [](const char* file) {
    return std::string(" 与程序的文件 ") + file + " 只是字母大小写不同，程序只按名称 " + file + " 读取它";
  };
  for (const auto& [entry, says] :
       std::vector<std::pair<std::string, std::string>>{{"rsk/hmc.edt", withoutTable("rsk\\hmc.edb")},
                                                        {"rsk/HMC.EDT", caseOnly("rsk\\hmc.edt")},
                                                        {"hsk/1001/pz.edt", withoutTable("hsk\\1001\\pz.edb")},
                                                        {"hsk/1001/pz.enx", withoutTable("hsk\\1001\\pz.edb")},
                                                        {"rsk/HMC.ENX", caseOnly("rsk\\hmc.enx")},
                                                        {"khk/dwbh.enx", withoutTable("khk\\khsz.edb")},
                                                        {"gzk/gzjl.ejn", withoutTable("gzk\\gzjl.edb")}}) {
    SCOPED_TRACE(entry);
    const std::string archive = Path("out\\crafted.yj");
    ASSERT_TRUE(zip::testing::BuildArchive(archive, {File("hsk/zzkm.edb", good), File(entry, otherMemo)}));
    const shell::Outcome outcome = RestoreArchive(Request(archive, ExportNames()));
    EXPECT_FALSE(outcome.ok);
    const std::string named = says.starts_with("，") ? "压缩文件中有 " : "压缩文件中的 ";
    EXPECT_EQ(outcome.message, "恢复失败：" + named + fs::ToProgramSeparators(entry) + says + "。数据没有改变。");
    EXPECT_EQ(Data(), before);
  }

  // The archive's table without a memo file; the live folder has one of
  // its name: the restored table stands alone, as the archive has it.
  const std::string made = Path("out\\made.edb");
  ASSERT_TRUE(store::CreateTable(made, shell::CommissionTierFields(), DbText()));
  ASSERT_TRUE(store::CreateTable(Path("tck\\zetc.edb"), shell::CommissionTierFields(), DbText()));
  ASSERT_TRUE(fs::WriteFile(Path("tck\\zetc.edt"), otherMemo));
  ASSERT_TRUE(fs::WriteFile(Path("tck\\zetc.enx"), "stale index"));
  ASSERT_TRUE(zip::testing::BuildArchive(Path("out\\solo.yj"), {File("tck/zetc.edb", *fs::ReadFile(made))}));
  const shell::Outcome restored = RestoreArchive(Request(Path("out\\solo.yj"), ExportNames()));
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(fs::ReadFile(Path("tck\\zetc.edb")), fs::ReadFile(made));
  EXPECT_FALSE(fs::Exists(Path("tck\\zetc.edt")).There());
  EXPECT_FALSE(fs::Exists(Path("tck\\zetc.enx")).There());
  EXPECT_EQ(Open("rsk\\hmc.edb").RecordCount(), 450);  // the tables the archive does not hold stay whole
}

// A bomb (a small archive that would fill the disk) and an archive of
// 100,000 entries are refused from the central directory, before anything
// is written, naming the bound; the data stay as they were.
TEST_F(DataArchivesTest, ArchivesBeyondTheBoundsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> build;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a real bomb: 64 MiB of zeros in about 64 KiB",
       [](const std::string& archive) {
         return zip::testing::BuildArchive(archive, {File("hsk/1001/pz.edb", std::string(64 << 20, '\0'))});
       },
       "压缩比异常"},
      {"a crafted one: 2 bytes that declare 2 GiB",
       [](const std::string& archive) {
         return zip::testing::BuildDeclaredArchive(archive,
                                                   {{"hsk/1001/pz.edb", std::uint64_t{2} << 30, "\x03", true}});
       },
       "压缩比异常"},
      {"8,200 files of just under 1 MiB each, too small to be judged alone",
       [](const std::string& archive) {
         std::vector<zip::testing::DeclaredEntry> entries;
         for (int i = 0; i < 8200; ++i)
           entries.push_back({"hsk/1001/" + std::to_string(i) + ".edb", (1 << 20) - 1, "\x03", true});
         return zip::testing::BuildDeclaredArchive(archive, entries);
       },
       "解压后过大（8200 MB，最多 8192 MB）"},
      {"2,048 zero-filled files of 1 MiB - 1 byte, 2 GiB in under 3 MB",
       [](const std::string& archive) {
         return zip::testing::BuildDeclaredArchive(archive,
                                                   zip::testing::ZeroFilledEntries("hsk/1001", 2048, (1 << 20) - 1));
       },
       "压缩比异常"},
      {"100,000 empty tables",
       [](const std::string& archive) { return zip::testing::BuildManyEntryArchive(archive, "hsk", 100'000); },
       "条目过多（100000 个，最多 50000 个）"},
  };
  const auto before = Data();
  for (const Case& c : cases) {
    const std::string archive = Path("out\\crafted.yj");
    ASSERT_TRUE(c.build(archive)) << c.what;
    {
      const fs::Reading<std::int64_t> size = fs::FileSize(archive);
      ASSERT_TRUE(size.There()) << c.what;
      EXPECT_LT(size.Value(), 16 << 20) << c.what;  // the entries' headers of 100,000: 10 MB
    }
    const shell::Outcome outcome = RestoreArchive(Request(archive, ExportNames()));
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_NE(outcome.message.find(c.says), std::string::npos) << c.what << ": " << outcome.message;
    EXPECT_NE(outcome.message.find("数据没有改变"), std::string::npos) << c.what << ": " << outcome.message;
    EXPECT_EQ(Data(), before) << c.what;
    EXPECT_FALSE(fs::Exists(RestoreStagingPath()).There()) << c.what;
  }
}

// Backups, the export and the safety archive of a restore carry data files
// only: no change-set journal, no leftover of an interrupted save or
// archive, no memo, index or journal whose table is gone, nothing foreign;
// so every archive they write is one the restore takes.
TEST_F(DataArchivesTest, ArchivesCarryNoJournalNoLeftoverAndNothingForeign) {
  const std::vector<std::string> left = {
      "hsk\\1001\\change.ecs", "gzk\\change.ecs.refused", "hsk\\1001\\zzkm#old.edb", "hsk\\1001\\zzkm#old.edt",
      "rsk\\hmc.edb.new",      "gzk\\out.yj.part",        "cdk\\a.yjpart",           "hsk\\readme.txt",
      "cdk\\run.exe",          "gzk\\gone.edt",           "gzk\\gone.enx",           "khk\\GONE.EJN"};
  for (const std::string& file : left) ASSERT_TRUE(fs::WriteFile(Path(file), "not data"));
  ASSERT_TRUE(fs::WriteFile(Path("spk\\goods.jpg"), "a picture"));  // shared folders hold pictures
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);  // the #old table is not checked either
  ASSERT_TRUE(RunExport(Path("out"), Db()).ok);
  for (const char* archive : {"out\\main.yj", "out\\out.yj"}) {
    std::vector<std::string> names;
    for (const auto& n : zip::testing::ArchiveNames(Path(archive)))
      names.push_back(text::Utf8ToGbkReporting(n.raw).text);
    EXPECT_NE(std::find(names.begin(), names.end(), "hsk/1001/pz.edb"), names.end()) << archive;
    EXPECT_NE(std::find(names.begin(), names.end(), "spk/goods.jpg"), names.end()) << archive;
    for (std::string file : left) {
      std::replace(file.begin(), file.end(), '\\', '/');
      EXPECT_EQ(std::find(names.begin(), names.end(), file), names.end()) << archive << " holds " << file;
    }
  }
  // Each restores; the live files the archive lacks stay as they are.
  const shell::Outcome restored = RestoreArchive(Request(Path("out\\main.yj"), ManualBackupNames()));
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_TRUE(fs::FileExists(Path("hsk\\readme.txt")).There());
  EXPECT_FALSE(fs::FileExists(Path("hsk\\1001\\change.ecs")).There());  // the journal of the data replaced is gone
  std::vector<std::string> safety;
  for (const auto& n : zip::testing::ArchiveNames(SafetyArchivePath()))
    safety.push_back(text::Utf8ToGbkReporting(n.raw).text);
  EXPECT_EQ(std::find(safety.begin(), safety.end(), "hsk/1001/zzkm#old.edb"), safety.end());
  EXPECT_EQ(std::find(safety.begin(), safety.end(), "hsk/readme.txt"), safety.end());
  RestoreRequest import = Request(Path("out\\out.yj"), ExportNames());
  EXPECT_TRUE(RestoreArchive(import).ok);
}

// A kill leaves an archive's part beside its place: the next archive of
// that name removes it, also when it is refused, and the next start removes
// those of the backups (whose places it knows).
TEST_F(DataArchivesTest, PartsOfKilledArchivesGoAtTheNextArchiveOrStart) {
  ASSERT_TRUE(fs::WriteFile(Path("out\\out.yj.part"), "killed export"));
  std::string pz = *fs::ReadFile(Path("hsk\\1001\\pz.edb"));
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), "damaged"));
  EXPECT_FALSE(RunExport(Path("out"), Db()).ok);
  EXPECT_FALSE(fs::Exists(Path("out\\out.yj.part")).There());
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), pz));

  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);
  ASSERT_TRUE(fs::CreateFolder(Path("zdbf")));
  const std::vector<std::string> parts = {"out\\main.yj.part", "zdbf\\main1.yj.part", "zdbf\\main2.yj.part",
                                          "zdbf\\hfq.yj.part"};
  for (const std::string& part : parts) ASSERT_TRUE(fs::WriteFile(Path(part), "killed"));
  ASSERT_TRUE(fs::WriteFile(Path("out\\other.part"), "not ours"));
  RemoveStaleArchiveParts(Settings());
  for (const std::string& part : parts) EXPECT_FALSE(fs::Exists(Path(part)).There()) << part;
  EXPECT_TRUE(fs::Exists(Path("out\\other.part")).There());
  EXPECT_TRUE(fs::Exists(Path("out\\main.yj")).There());
}

// 数据备份, then a unit made in 设置核算单位, then 恢复 of the backup: the
// unit table of the backup does not list the new unit, so its books folder
// would stand beside it in no window, its code refused when made again. The
// restore is refused whole, naming the folder; the unit stays whole with its
// chart and memo, and the next backup works.
TEST_F(DataArchivesTest, ARestoreOverAUnitMadeSinceTheBackupIsRefusedAndBackupsGoOn) {
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);
  const shell::Outcome made = shell::CreateAccountingUnit({"1002", "第二单位", "地址", "法人", "电话"}, Db());
  ASSERT_TRUE(made.ok) << made.message;
  ASSERT_TRUE(fs::FileExists(Path("hsk\\1002\\zzkm.edt")).There());
  const auto before = Data();
  const shell::Outcome restored = RestoreArchive(Request(Path("out\\main.yj"), ManualBackupNames()));
  EXPECT_FALSE(restored.ok);
  EXPECT_EQ(restored.message, "恢复失败：核算单位目录 " + fs::ShownPath("hsk\\1002") + " 不属于核算单位表 " +
                                  fs::ShownPath("cdk\\hsdw.edb") + " 中的任何单位。数据没有改变。");
  EXPECT_EQ(Data(), before);
  const store::TableCheck chart = store::VerifyTable(Path("hsk\\1002\\zzkm.edb"), DbText());
  EXPECT_TRUE(chart.ok) << chart.error;
  const shell::Outcome again = RunManualBackup(Settings(), Db(), Path("out"), time);
  EXPECT_TRUE(again.ok) << again.message;
}

// The operator table at `path` rewritten with `groups` (the fields in the
// table's order, as the permissions window writes them).
void WriteOperatorGroups(const std::string& path, const std::vector<shell::OperatorGroupRecord>& groups,
                         const std::string& password) {
  ASSERT_TRUE(store::CreateTable(path, shell::OperatorGroupFields(), password)) << store::LastStoreError();
  store::Table table;
  ASSERT_TRUE(table.Open(path, password));
  for (const shell::OperatorGroupRecord& g : groups) {
    ASSERT_TRUE(table.AddRecord({g.groupPath, text::JoinTextArray(g.members, "|"),
                                 text::JoinTextArray(g.passwordHashes, "|"), g.permissionNames, g.permissionFlags,
                                 store::Value::Bytes(g.reserved), text::JoinTextArray(g.unitEntries, "|")}));
  }
  ASSERT_TRUE(table.Close());
}

// The work folders of a restore (zdbf\hfzc, zdbf\hfjy) are made and
// cleared through no link: with zdbf a link to a folder beside the program
// folder, the restore is refused naming the work folder and the reason (not
// an empty "（）"), and nothing here or there changes.
TEST_F(DataArchivesTest, ARestoreWhoseWorkFoldersLeadElsewhereIsRefusedWithTheReason) {
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);
  ASSERT_TRUE(fs::CreateFolder(Path("zdbf\\hfzc")));
  ASSERT_TRUE(fs::WriteFile(Path("zdbf\\hfzc\\kept.txt"), "kept"));
  const std::string beside = fs::MakeTempFolder("yj-beside");
  ASSERT_FALSE(beside.empty());
  ASSERT_TRUE(yj::testing::LinkFolderElsewhere(Path("zdbf"), fs::JoinPath(beside, "zdbf")));
  const auto before = Data();
  const std::string there = yj::testing::FilesBelow(beside);
  const shell::Outcome outcome = RestoreArchive(Request(Path("out\\main.yj"), ManualBackupNames()));
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.message, "恢复失败：不能建立临时目录（路径中有链接，程序目录中的文件不经链接删除或移动） " +
                                 fs::ShownPath(RestoreStagingPath()) + "。数据没有改变。");
  EXPECT_EQ(Data(), before);
  EXPECT_EQ(yj::testing::FilesBelow(beside), there);
  yj::testing::RemovePlace(Path("zdbf"));
  fs::DeleteFolder(beside);
}

// The program's own export, taken apart into `craft`, changed by a case and
// put together again as `archive`: what a user holding the export can do
// with any ZIP tool.
// A table's own journal of renames (`to` set) and removals of files of its
// folder, as a rewrite stopped between its steps leaves it.
std::string ReplaceJournal(const std::vector<std::pair<std::string, std::string>>& steps) {
  using namespace store::detail;
  std::string body;
  for (const auto& [from, to] : steps) {
    body += static_cast<char>(to.empty() ? 2 : 1);
    for (const std::string* name : {&from, &to}) {
      if (name->empty()) continue;
      unsigned char length[2];
      Put16(length, static_cast<std::uint16_t>(name->size()));
      body.append(reinterpret_cast<const char*>(length), 2);
      body += *name;
    }
  }
  unsigned char header[64] = {'Y', 'J', 'J', 'O', 'U', 'R', 'N', '\x1A'};
  Put32(header + 8, FormatVersion);
  Put32(header + 12, 2);  // the steps of a replace
  Put64(header + 32, body.size());
  Put32(header + 60, Checksum32(header, 60, 0));
  unsigned char sum[4];
  Put32(sum, Checksum32(body.data(), body.size(), 0));
  return std::string(reinterpret_cast<const char*>(header), sizeof header) + body +
         std::string(reinterpret_cast<const char*>(sum), sizeof sum);
}

class CraftedExportTest : public DataArchivesTest {
 protected:
  void SetUp() override {
    DataArchivesTest::SetUp();
    // An operator who holds 数据转移 and nothing else.
    AddOperatorGroup(Mover, "小王", "数据转移");
    ASSERT_TRUE(RunExport(Path("out"), Db()).ok);
  }
  // A group `group` of one member holding the one right `right`, shown by
  // 单位权限 (a node of the group tree).
  void AddOperatorGroup(const std::string& group, const std::string& member, const std::string& right) const {
    std::vector<shell::PermissionRow> rows = shell::BuildPermissionGrid(shell::EditionCode);
    for (shell::PermissionRow& row : rows) row.granted = row.name == right;
    const shell::StoredPermissionTexts rights = shell::PermissionGridToLists(rows);
    std::vector<shell::OperatorGroupRecord> groups = shell::ReadOperatorGroups(shell::OperatorDbPath(), Db());
    ASSERT_FALSE(groups.empty());
    shell::OperatorGroupRecord added = groups.front();
    added.groupPath = group;
    added.members = {member};
    added.permissionNames = rights.names;
    added.permissionFlags = rights.flags;
    added.passwordHashes.resize(1);
    added.unitEntries.resize(1);
    groups.push_back(added);
    WriteOperatorGroups(shell::OperatorDbPath(), groups, DbText());
    std::optional<shell::TreeNodes> tree = shell::ReadTreeTable(Path("cdk\\ztfl.edb"), Db());
    ASSERT_TRUE(tree);
    tree->push_back({group, 0, 0, 0, 0, 1});
    ASSERT_TRUE(shell::SaveTreeToTable(Path("cdk\\ztfl.edb"), Db(), *tree).ok);
  }
  // The export with unit 1001 renamed "改名后的公司" in its unit table.
  std::string ArchiveRenamingUnit1001() const {
    return Craft(
        [db = DbText()](const std::string& craft) {
          store::Table units;
          ASSERT_TRUE(units.Open(fs::JoinPath(craft, "cdk\\hsdw.edb"), db));
          ASSERT_TRUE(units.GoFirst());
          ASSERT_EQ(units.Text("单位代码"), "1001");
          ASSERT_TRUE(units.Write("单位名称", "改名后的公司"));
          ASSERT_TRUE(units.Close());
        },
        false);
  }
  // `capitalBooks`: the books folder under the name "HSK".
  std::string Craft(const std::function<void(const std::string& craft)>& change, bool capitalBooks) const {
    const std::string craft = Path("craft");
    EXPECT_TRUE(fs::DeleteFolder(craft) && fs::CreateFolder(craft));
    EXPECT_TRUE(zip::ExtractArchive(Path("out\\out.yj"), craft).ok);
    change(craft);
    std::vector<zip::ArchiveRoot> roots;
    for (const std::string& name : ExportNames())
      roots.push_back({capitalBooks && name == "hsk" ? "HSK" : name, fs::JoinPath(craft, name)});
    const std::string archive = Path("in\\out.yj");
    EXPECT_TRUE(fs::CreateFolder(Path("in")));
    EXPECT_TRUE(zip::CompressRoots(roots, archive).ok);
    return archive;
  }
  // Every table of the data reads through, and the default operator logs in
  // to the unit 1001 with 管理员权: what the login window does with him.
  void ExpectEveryTableReadsAndTheAdministratorLogsIn() const {
    for (const std::string& name : ExportNames()) {
      for (const auto& [relative, content] : zip::testing::Snapshot(Path(name))) {
        const std::string file = name + "\\" + relative;
        if (fs::Extension(file) != ".edb" || file == "cdk\\cdk.edb") continue;
        const store::TableCheck check = store::VerifyTable(Path(file), DbText());
        EXPECT_TRUE(check.ok) << file << ": " << check.error;
      }
    }
    const std::vector<shell::OperatorGroupRecord> groups = shell::ReadOperatorGroups(shell::OperatorDbPath(), Db());
    shell::LoginRequest request;
    for (std::size_t g = 0; g < groups.size() && request.groupIndex < 0; ++g) {
      const auto& members = groups[g].members;
      const auto found = std::find(members.begin(), members.end(), shell::DefaultOperatorName());
      if (groups[g].groupPath != "管理员" || found == members.end()) continue;
      request.groupIndex = int(g);
      request.memberIndex = int(found - members.begin());
    }
    ASSERT_GE(request.groupIndex, 0);
    request.unitIndex = 0;
    request.password = shell::DefaultOperatorPassword();
    const shell::LoginResult login = shell::CheckLogin(groups, request, shell::OperatorDbPath(), Db());
    EXPECT_TRUE(login.outcome.ok) << login.outcome.message;
    EXPECT_TRUE(shell::CheckPermission(login.permissions, shell::Permission::Administrator));
  }
  // The import of `request` on a sound disk (said done or not as
  // `soundOk`), then once with each call of kind `op` it makes refused by
  // the disk in turn (the harness's one loop), `judge` of what each said;
  // the runs made.
  static int ImportRefusingEach(const RestoreRequest& request, fs::detail::FileOp op, bool soundOk,
                                const std::function<void(const shell::Outcome&)>& judge) {
    shell::Outcome said;
    const auto import = [&] {
      said = RestoreArchive(request);
      return yj::testing::RoutineEnd{said.ok, said.message};
    };
    yj::testing::CallCounts calls;
    const yj::testing::RoutineEnd sound = yj::testing::CountCalls(import, calls);
    EXPECT_EQ(sound.ok, soundOk) << sound.said;
    if (sound.ok != soundOk) return 0;
    return yj::testing::RefuseOnceAtEachCall(
        calls, {{op}}, [] { return true; }, import,
        [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd&) {
          SCOPED_TRACE(refused.Named());
          judge(said);
        });
  }
  // The operator who may only move data (SetUp).
  static constexpr const char* Mover = "转移";
  // A crafted export imported by an operator of `group`: refused whole,
  // saying `says` with every live file unchanged, or ("" `says`) taken with
  // every table readable and the administrator logging in.
  struct Case {
    const char* what;
    std::function<void(const std::string& craft)> change;
    bool capitalBooks;
    std::string group;  // of the operator who imports
    std::string says;   // a refusal says this; "" for an import taken
  };
  static std::function<void(const std::string&)> Writes(const char* file, std::string content) {
    return [=](const std::string& craft) { ASSERT_TRUE(fs::WriteFile(fs::JoinPath(craft, file), content)); };
  }
  static std::function<void(const std::string&)> Copies(const char* from, const char* to) {
    return [=](const std::string& craft) {
      ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(fs::JoinPath(craft, to))));
      ASSERT_TRUE(fs::CopyFile(fs::JoinPath(craft, from), fs::JoinPath(craft, to)));
    };
  }
  void ExpectImport(const Case& c) {
    SCOPED_TRACE(c.what);
    const std::string archive = Craft(c.change, c.capitalBooks);
    const auto before = Data();
    RestoreRequest request = Request(archive, ExportNames());
    request.failureText = "导入失败";
    request.successText = "导入成功";
    request.operatorGroup = c.group;
    if (c.group == Mover) request.operatorName = "小王";
    const shell::Outcome outcome = RestoreArchive(request);
    if (!c.says.empty()) {
      EXPECT_FALSE(outcome.ok);
      EXPECT_EQ(outcome.message.rfind("导入失败：", 0), 0u) << outcome.message;
      EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
      EXPECT_NE(outcome.message.find("数据没有改变"), std::string::npos) << outcome.message;
      EXPECT_EQ(outcome.message.find("（）"), std::string::npos) << outcome.message;
      // The archive's own names, never the work copy the user never sees.
      EXPECT_EQ(outcome.message.find(fs::ShownPath(RestoreStagingPath())), std::string::npos) << outcome.message;
      EXPECT_EQ(Data(), before);
      return;
    }
    ASSERT_TRUE(outcome.ok) << outcome.message;
    ExpectEveryTableReadsAndTheAdministratorLogsIn();
    const auto moverRights = shell::LoadGroupPermissions(shell::OperatorDbPath(), Db(), Mover);
    if (c.group == Mover) {
      // Everything but the operator table, and he is told so.
      EXPECT_EQ(Data()["cdk\\pswd.edb"], before.at("cdk\\pswd.edb"));
      EXPECT_FALSE(shell::CheckPermission(moverRights, shell::Permission::Administrator));
      EXPECT_EQ(outcome.message, "导入成功。操作员表 " + fs::ShownPath("cdk\\pswd.edb") +
                                     " 没有导入，仍是原来的：只有拥有管理员权的操作员才能导入操作员和权限");
    } else {
      EXPECT_EQ(outcome.message, "导入成功");
    }
  }
  // The archive's operator table with a group `path` of one member, 小李,
  // holding every right.
  std::function<void(const std::string&)> AddsGroup(std::string path) const {
    return [path, db = Db(), password = DbText()](const std::string& craft) {
      const std::string table = fs::JoinPath(craft, "cdk\\pswd.edb");
      std::vector<shell::OperatorGroupRecord> groups = shell::ReadOperatorGroups(table, db);
      ASSERT_FALSE(groups.empty());
      shell::OperatorGroupRecord added = groups.front();
      added.groupPath = path;
      added.members = {"小李"};
      added.passwordHashes.resize(1);
      added.unitEntries.resize(1);
      groups.push_back(added);
      WriteOperatorGroups(table, groups, password);
    };
  }
  // The archive's group tree holding the nodes `titles` (each a group at the
  // top), or none (`titles` empty: no cdk\ztfl.edb in the archive).
  std::function<void(const std::string&)> GroupTree(std::vector<std::string> titles) const {
    return [titles, db = Db()](const std::string& craft) {
      const std::string tree = fs::JoinPath(craft, "cdk\\ztfl.edb");
      if (titles.empty()) {
        ASSERT_TRUE(store::DeleteTableFiles(tree));
        return;
      }
      shell::TreeNodes nodes;
      for (const std::string& title : titles) nodes.push_back({title, 0, 0, 0, 0, 1});
      ASSERT_TRUE(shell::SaveTreeToTable(tree, db, nodes, fs::JoinPath(craft, "ggfl.dat")).ok);
    };
  }
  // The archive's operator table with every group changed by `change`.
  std::function<void(const std::string&)> EveryGroup(std::function<void(shell::OperatorGroupRecord&)> change) const {
    return [change, db = Db(), password = DbText()](const std::string& craft) {
      const std::string path = fs::JoinPath(craft, "cdk\\pswd.edb");
      std::vector<shell::OperatorGroupRecord> groups = shell::ReadOperatorGroups(path, db);
      ASSERT_FALSE(groups.empty());
      for (shell::OperatorGroupRecord& g : groups) change(g);
      WriteOperatorGroups(path, groups, password);
    };
  }
};

TEST_F(CraftedExportTest, AnImportPutsInPlaceOnlyTablesThatReadAndOperatorsWhoCanLogIn) {
  const std::string zzkmMemo = *fs::ReadFile(Path("hsk\\zzkm.edt"));
  const std::string roster = *fs::ReadFile(Path("rsk\\hmc.edb"));
  const std::string mover = Mover;
  const std::vector<Case> cases = {
      {"an empty voucher table", Writes("hsk\\1001\\pz.edb", ""), false, "管理员",
       "表文件 " + fs::ShownPath("hsk\\1001\\pz.edb") + " 已损坏"},
      {"an empty roster", Writes("rsk\\hmc.edb", ""), false, "管理员",
       "表文件 " + fs::ShownPath("rsk\\hmc.edb") + " 已损坏"},
      {"a roster named in capitals beside another table's memo",
       [&](const std::string& craft) {
         ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "rsk\\hmc.edb")));
         ASSERT_TRUE(fs::WriteFile(fs::JoinPath(craft, "rsk\\HMC.EDB"), roster));
         ASSERT_TRUE(fs::WriteFile(fs::JoinPath(craft, "rsk\\hmc.edt"), zzkmMemo));
       },
       false, "管理员", "压缩文件中的 rsk\\HMC.EDB 与程序的文件 rsk\\hmc.edb 只是字母大小写不同"},
      {"the operator table and its memo named in capitals",
       [](const std::string& craft) {
         for (const auto& [from, to] :
              {std::pair{"cdk\\pswd.edb", "cdk\\PSWD.EDB"}, {"cdk\\pswd.edt", "cdk\\PSWD.EDT"}})
           ASSERT_TRUE(fs::RenameFile(fs::JoinPath(craft, from), fs::JoinPath(craft, to)));
       },
       false, "管理员", "与程序的文件 cdk\\pswd.ed"},
      {"the books folder in capitals", [](const std::string&) {}, true, "管理员", "压缩文件中有不应有的内容 HSK"},
      {"a folder in the books", Copies("hsk\\1001\\pz.edb", "hsk\\evil\\pz.edb"), false, "管理员",
       "核算单位目录 " + fs::ShownPath("hsk\\evil") + " 不属于核算单位表"},
      {"a folder in the roster's folder", Copies("rsk\\hmc.edb", "rsk\\sub\\hmc.edb"), false, "管理员",
       "数据目录中有不属于数据的目录 " + fs::ShownPath("rsk\\sub")},
      {"a unit folder the unit table does not list",
       [](const std::string& craft) {
         ASSERT_TRUE(fs::CopyFolderTree(fs::JoinPath(craft, "hsk\\1001"), fs::JoinPath(craft, "hsk\\1003")));
       },
       false, "管理员", "核算单位目录 " + fs::ShownPath("hsk\\1003") + " 不属于核算单位表"},
      {"an empty operator table", Writes("cdk\\pswd.edb", ""), false, "管理员",
       "表文件 " + fs::ShownPath("cdk\\pswd.edb") + " 已损坏"},
      {"the setup's marker replaced by a table",
       [](const std::string& craft) {
         ASSERT_TRUE(
             fs::WriteFile(fs::JoinPath(craft, "cdk\\cdk.edb"), *fs::ReadFile(fs::JoinPath(craft, "cdk\\hsdw.edb"))));
       },
       false, "管理员", "标记文件 cdk\\cdk.edb 不是空文件"},
      {"the operator table without its memo file",
       [](const std::string& craft) { ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "cdk\\pswd.edt"))); }, false,
       "管理员", "表文件 cdk\\pswd.edb 的同名备注文件 cdk\\pswd.edt 不存在"},
      {"operators without a password hash", EveryGroup([](shell::OperatorGroupRecord& g) {
         for (auto& h : g.passwordHashes) h.clear();
       }),
       false, "管理员", "导入之后将没有操作员拥有管理员权"},
      {"groups without a right", EveryGroup([](shell::OperatorGroupRecord& g) {
         std::replace(g.permissionFlags.begin(), g.permissionFlags.end(), '1', '0');
       }),
       false, "管理员", "导入之后将没有操作员拥有管理员权"},
      {"the administrators' units without books", EveryGroup([](shell::OperatorGroupRecord& g) {
         for (auto& units : g.unitEntries) units = "别处!9999";
       }),
       false, "管理员", "导入之后将没有操作员拥有管理员权"},
      {"the administrators' group named so that the login shows no name",
       EveryGroup([](shell::OperatorGroupRecord& g) { g.groupPath += "|"; }), false, "管理员",
       "导入之后将没有操作员拥有管理员权"},
      {"a group of the administrators' name without rights before theirs",
       [db = Db(), password = DbText()](const std::string& craft) {
         const std::string path = fs::JoinPath(craft, "cdk\\pswd.edb");
         std::vector<shell::OperatorGroupRecord> groups = shell::ReadOperatorGroups(path, db);
         ASSERT_FALSE(groups.empty());
         shell::OperatorGroupRecord shadow = groups.front();
         std::replace(shadow.permissionFlags.begin(), shadow.permissionFlags.end(), '1', '0');
         groups.insert(groups.begin(), shadow);
         WriteOperatorGroups(path, groups, password);
       },
       false, "管理员", "pswd.edb 第 2 行又是分组“管理员”的记录（第 1 行已是）"},
      {"every right granted, imported by an operator who may only move data",
       EveryGroup([](shell::OperatorGroupRecord& g) {
         std::replace(g.permissionFlags.begin(), g.permissionFlags.end(), '0', '1');
       }),
       false, mover, ""},
      {"every right granted, imported by the administrator (after the case above, whose import kept the table)",
       EveryGroup([](shell::OperatorGroupRecord& g) {
         std::replace(g.permissionFlags.begin(), g.permissionFlags.end(), '0', '1');
       }),
       false, "管理员", ""},
      {"the vouchers replaced by the chart, a table of another layout that reads through",
       [](const std::string& craft) {
         ASSERT_TRUE(
             fs::CopyFile(fs::JoinPath(craft, "hsk\\1001\\zzkm.edb"), fs::JoinPath(craft, "hsk\\1001\\pz.edb")));
         ASSERT_TRUE(
             fs::CopyFile(fs::JoinPath(craft, "hsk\\1001\\zzkm.edt"), fs::JoinPath(craft, "hsk\\1001\\pz.edt")));
       },
       false, "管理员", "表文件 " + fs::ShownPath("hsk\\1001\\pz.edb") + " 不是程序在此处使用的表（缺少字段“"},
      {"the roster replaced by the department tree",
       [](const std::string& craft) {
         ASSERT_TRUE(fs::CopyFile(fs::JoinPath(craft, "rsk\\rsbm.edb"), fs::JoinPath(craft, "rsk\\hmc.edb")));
         ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "rsk\\hmc.edt")));
       },
       false, "管理员", "表文件 " + fs::ShownPath("rsk\\hmc.edb") + " 不是程序在此处使用的表（缺少字段“档案编号”）"},
      {"the unit table replaced by the group tree, imported by an operator who may only move data",
       [](const std::string& craft) {
         ASSERT_TRUE(fs::CopyFile(fs::JoinPath(craft, "cdk\\ztfl.edb"), fs::JoinPath(craft, "cdk\\hsdw.edb")));
       },
       false, mover, "表文件 " + fs::ShownPath("cdk\\hsdw.edb") + " 不是程序在此处使用的表（缺少字段“"},
      {"a right the program does not have, named by the archive's own table",
       EveryGroup([](shell::OperatorGroupRecord& g) {
         const std::size_t at = g.permissionNames.find("数据转移");
         ASSERT_NE(at, std::string::npos);
         g.permissionNames.replace(at, std::string("数据转移").size(), "数据迁移");
       }),
       false, "管理员",
       "操作员表 " + fs::ShownPath("cdk\\pswd.edb") + " 中分组“管理员”的权限列表中有程序没有的权限“数据迁移”"},
      {"an operator in a group the archive's group tree lacks", AddsGroup("影子"), false, "管理员",
       "操作员表 " + fs::ShownPath("cdk\\pswd.edb") + " 中操作员“小李”的分组“影子”不在分组表 " +
           fs::ShownPath("cdk\\ztfl.edb") + " 中"},
      {"an operator in a group the live group tree, kept, lacks",
       [&](const std::string& craft) {
         AddsGroup("影子")(craft);
         GroupTree({})(craft);
       },
       false, "管理员", "操作员“小李”的分组“影子”不在分组表 " + fs::ShownPath("cdk\\ztfl.edb") + " 中"},
      {"a group tree without the live operators' group, imported by an operator who may only move data",
       GroupTree({"管理员"}), false, mover, "操作员“小王”的分组“转移”不在分组表"},
      {"a unit's chart left out: the live one stays with its memo",
       [](const std::string& craft) {
         ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "hsk\\1001\\zzkm.edb")));
         ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "hsk\\1001\\zzkm.edt")));
       },
       false, "管理员", ""},
  };
  for (const Case& c : cases) ExpectImport(c);
}

// A table or index the program does not keep where the archive puts it is
// refused whole, naming it: a well-formed table under a name no module uses
// (names exact), a per-account or per-year table without the fields it
// always has, an index its table does not open; and a memo without its
// table is said as such, also beside a name differing only in case.
// An operator without 管理员权 keeps the live operators; an archive whose
// group tree lacks his group is refused, saying which table is whose and
// the way on (an administrator takes the archive's operators and groups
// together).
// Whether an import brings the archive's operator table is judged by the
// live table as it stands at the import, for the operator himself: one the
// group he logged in to no longer lists, or lists without the unit he
// logged in to, brings none, however much that group grants. (The archive
// is the plain export, which lists the default operator in 管理员 again.)
TEST_F(CraftedExportTest, OnlyAnOperatorTheLiveTableStillMakesAnAdministratorBringsTheOperatorTable) {
  const std::string archive = Craft([](const std::string&) {}, false);
  const struct {
    const char* what;
    std::function<void(shell::OperatorGroupRecord& administrators)> change;
  } cases[] = {
      {"moved out of 管理员", [](shell::OperatorGroupRecord& g) { g.members = {"小赵"}; }},
      {"the unit logged in taken from him",
       [](shell::OperatorGroupRecord& g) { g.unitEntries = {shell::JoinMemberUnits({})}; }},
  };
  const std::vector<shell::OperatorGroupRecord> asLoggedIn = shell::ReadOperatorGroups(shell::OperatorDbPath(), Db());
  ASSERT_EQ(asLoggedIn.front().groupPath, "管理员");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<shell::OperatorGroupRecord> groups = asLoggedIn;
    c.change(groups.front());
    WriteOperatorGroups(shell::OperatorDbPath(), groups, DbText());
    const std::string live = *fs::ReadFile(Path("cdk\\pswd.edb"));
    RestoreRequest request = Request(archive, ExportNames());
    request.successText = "导入成功";
    request.failureText = "导入失败";
    const shell::Outcome outcome = RestoreArchive(request);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.message, "导入成功。操作员表 " + fs::ShownPath("cdk\\pswd.edb") +
                                   " 没有导入，仍是原来的：只有拥有管理员权的操作员才能导入操作员和权限");
    EXPECT_EQ(*fs::ReadFile(Path("cdk\\pswd.edb")), live);
  }
}

TEST_F(CraftedExportTest, AGroupTreeWithoutTheKeptOperatorsGroupSaysTheWayOn) {
  ExpectImport({"a group tree without the mover's group, imported by the mover", GroupTree({"管理员"}), false, Mover,
                "操作员“小王”的分组“转移”不在分组表 " + fs::ShownPath("cdk\\ztfl.edb") +
                    " 中，单位权限中看不到它的权限（操作员表是现有的，分组表是存档中的）。"
                    "请拥有管理员权的操作员导入，存档中的操作员和权限将一同导入"});
  // A read the disk refused on the way is no group left out: it names the
  // disk, and the way on of a group left out never follows it.
  RestoreRequest request = Request(Craft(GroupTree({"管理员"}), false), ExportNames());
  request.failureText = "导入失败";
  request.successText = "导入成功";
  request.operatorGroup = Mover;
  request.operatorName = "小王";
  for (const fs::detail::FileOp op : {fs::detail::FileOp::Open, fs::detail::FileOp::Read}) {
    const int runs = ImportRefusingEach(request, op, false, [](const shell::Outcome& outcome) {
      EXPECT_FALSE(outcome.ok);
      if (outcome.message.find("磁盘读写错误") != std::string::npos) {
        EXPECT_EQ(outcome.message.find("请拥有管理员权的操作员"), std::string::npos) << outcome.message;
      }
    });
    EXPECT_GT(runs, 0);
  }
}

// An operator table or a group tree that one reading cannot make whole (a
// group's second record: another member, the same member with another
// password, other rights; a member twice; a group twice in the tree) is
// refused by 导入 and by 恢复 alike, naming the record, every live file as it
// was: by the administrator, who would take the archive's operators, and
// (the tree) by an operator who keeps the live ones.
TEST_F(CraftedExportTest, AnOperatorTableOrGroupTreeWithoutOneReadingIsRefusedByImportAndRestore) {
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);
  // The archive's operator table with a record added: of `group`, holding
  // `member` (the password 907, or another), every right granted.
  const auto adds = [db = Db(), password = DbText()](std::string group, std::string member, bool otherPassword) {
    return [=](const std::string& craft) {
      const std::string table = fs::JoinPath(craft, "cdk\\pswd.edb");
      std::vector<shell::OperatorGroupRecord> groups = shell::ReadOperatorGroups(table, db);
      ASSERT_EQ(groups.size(), 2u);
      shell::OperatorGroupRecord added = groups.front();  // 管理员: yyy (907) of unit 1001
      added.groupPath = group;
      added.members = {member};
      added.passwordHashes.resize(1);
      added.unitEntries.resize(1);
      if (otherPassword) added.passwordHashes = {cipher::HashPassword("111")};
      std::replace(added.permissionFlags.begin(), added.permissionFlags.end(), '0', '1');
      groups.push_back(added);
      WriteOperatorGroups(table, groups, password);
    };
  };
  const std::string administrators = shell::DefaultOperatorName();
  const std::vector<Case> cases = {
      {"a second record of 管理员 with another member", adds("管理员", "ghost", false), false, "管理员",
       "pswd.edb 第 3 行又是分组“管理员”的记录（第 1 行已是）"},
      {"a second record of 管理员 with its member under another password", adds("管理员", administrators, true), false,
       "管理员", "pswd.edb 第 3 行又是分组“管理员”的记录（第 1 行已是）"},
      {"a second record of 转移 with other rights", adds(Mover, "小李", false), false, "管理员",
       "pswd.edb 第 3 行又是分组“转移”的记录（第 2 行已是）"},
      {"a member twice in one group", EveryGroup([](shell::OperatorGroupRecord& g) {
         g.members.push_back(g.members.front());
         g.passwordHashes.push_back(g.passwordHashes.front());
         g.unitEntries.push_back(g.unitEntries.front());
       }),
       false, "管理员", "pswd.edb 中操作员“" + administrators + "”出现了两次（第 1 行分组“管理员”中两次）"},
      {"a member in two groups", adds("影子", administrators, false), false, "管理员",
       "pswd.edb 中操作员“" + administrators + "”出现了两次（第 1 行分组“管理员”、第 3 行分组“影子”）"},
      {"a group twice in the tree", GroupTree({"管理员", Mover, "管理员"}), false, "管理员",
       "分组表 ztfl.edb 第 1 项和第 3 项是同一分组“管理员”"},
      {"a group twice in the tree, by the operator who keeps the live operators", GroupTree({"管理员", Mover, Mover}),
       false, Mover, "分组表 ztfl.edb 第 2 项和第 3 项是同一分组“转移”"},
      // Names and units 单位权限 never writes, shown as another one is.
      {"a group named with a trailing blank beside 管理员", adds("管理员 ", "ghost", false), false, "管理员",
       "pswd.edb 第 3 行分组“管理员 ”的名称“管理员 ”前后有空格"},
      {"an operator named with a trailing blank", adds("影子", administrators + " ", false), false, "管理员",
       "pswd.edb 第 3 行分组“影子”中操作员“" + administrators + " ”的姓名前后有空格"},
      {"an operator named in full-width letters", adds("影子", "ＹＹＹ", false), false, "管理员",
       "pswd.edb 第 3 行分组“影子”中操作员“ＹＹＹ”的姓名前后有空格或含全角字母、数字"},
      {"a node of the tree named with a trailing blank", GroupTree({"管理员", Mover, "管理员 "}), false, "管理员",
       "分组表 ztfl.edb 第 3 项分组“管理员 ”的名称前后有空格"},
      {"a unit twice in an operator's list",
       EveryGroup([](shell::OperatorGroupRecord& g) { g.unitEntries.front() += "&" + g.unitEntries.front(); }), false,
       "管理员", "pswd.edb 第 1 行分组“管理员”中操作员“" + administrators + "”的可核算单位"},
      {"a unit the archive's unit table lacks",
       EveryGroup([](shell::OperatorGroupRecord& g) { g.unitEntries.front() += "&鬼公司!9999"; }), false, "管理员",
       "第 1 行分组“管理员”中操作员“" + administrators + "”的可核算单位“鬼公司”（9999）不在核算单位表"},
  };
  for (const Case& c : cases) {
    for (const bool restore : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (restore ? "，恢复" : "，导入"));
      const std::vector<std::string> names = restore ? ManualBackupNames() : ExportNames();
      const std::string craft = Path("craft");
      ASSERT_TRUE(fs::DeleteFolder(craft) && fs::CreateFolder(craft));
      ASSERT_TRUE(zip::ExtractArchive(Path(restore ? "out\\main.yj" : "out\\out.yj"), craft).ok);
      c.change(craft);
      std::vector<zip::ArchiveRoot> roots;
      for (const std::string& name : names)  // (the backup holds no settings file the folder lacks)
        if (fs::Exists(fs::JoinPath(craft, name)).There()) roots.push_back({name, fs::JoinPath(craft, name)});
      const std::string archive = Path("in\\crafted.yj");
      ASSERT_TRUE(fs::CreateFolder(Path("in")));
      ASSERT_TRUE(zip::CompressRoots(roots, archive).ok);
      const auto before = Data();
      RestoreRequest request = Request(archive, names);
      if (!restore) request.failureText = "导入失败", request.successText = "导入成功";
      request.operatorGroup = c.group;
      const shell::Outcome outcome = RestoreArchive(request);
      EXPECT_FALSE(outcome.ok);
      EXPECT_EQ(outcome.message.rfind(request.failureText + "：", 0), 0u) << outcome.message;
      EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
      EXPECT_EQ(Data(), before);
    }
  }
}

TEST_F(CraftedExportTest, AnImportPutsInPlaceOnlyTablesAndIndexesTheProgramKeeps) {
  const std::vector<Case> cases = {
      {"a well-formed table under a name no module uses", Copies("hsk\\1001\\pz.edb", "hsk\\1001\\evil.edb"), false,
       "管理员", "表文件 " + fs::ShownPath("hsk\\1001\\evil.edb") + " 不是程序保存的表"},
      {"the roster under its name in capitals",
       [](const std::string& craft) {
         ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "rsk\\hmc.edb")));
         ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "rsk\\hmc.edt")));
         ASSERT_TRUE(fs::CopyFile(fs::JoinPath(craft, "rsk\\rsbm.edb"), fs::JoinPath(craft, "rsk\\HMC.EDB")));
       },
       false, "管理员", "压缩文件中的 rsk\\HMC.EDB 与程序的文件 rsk\\hmc.edb 只是字母大小写不同"},
      {"a table in a folder of the program's own under a name it never uses", Copies("gzk\\gzzt.edb", "cwk\\gzzt.edb"),
       false, "管理员", "表文件 " + fs::ShownPath("cwk\\gzzt.edb") + " 不是程序保存的表"},
      // The folders shared with the sibling programs hold their tables too.
      {"a sibling program's table in the purchases folder", Copies("rsk\\rsbm.edb", "cgk\\cgd.edb"), false, "管理员",
       ""},
      {"a multi-column account's lines that are the vouchers",
       [](const std::string& craft) {
         ASSERT_TRUE(fs::CopyFile(fs::JoinPath(craft, "hsk\\1001\\pz.edb"),
                                  fs::JoinPath(craft, "hsk\\1001\\管理费用fzpz.edb")));
         fs::DeleteFile(fs::JoinPath(craft, "hsk\\1001\\管理费用fzpz.edt"));
       },
       false, "管理员", "表文件 " + fs::ShownPath("hsk\\1001\\管理费用fzpz.edb") + " 不是程序在此处使用的表（"},
      {"the balances that are the vouchers, which hold every field of theirs and more",
       Copies("hsk\\1001\\pz.edb", "hsk\\1001\\bb.edb"), false, "管理员",
       "表文件 " + fs::ShownPath("hsk\\1001\\bb.edb") + " 不是程序在此处使用的表（多出字段“"},
      {"a year's documents that are the department tree", Copies("rsk\\rsbm.edb", "cwk\\bjbdcwltt.edb"), false,
       "管理员", "表文件 " + fs::ShownPath("cwk\\bjbdcwltt.edb") + " 不是程序在此处使用的表（缺少字段“"},
      {"a customer index that is no index", Writes("khk\\dwbh.enx", "no index at all"), false, "管理员",
       "索引文件 " + fs::ShownPath("khk\\dwbh.enx") + " 不能随它的表读取"},
      {"an index of the vouchers' name that is no index", Writes("hsk\\1001\\pz.enx", std::string(400, 'x')), false,
       "管理员", "索引文件 " + fs::ShownPath("hsk\\1001\\pz.enx") + " 不能随它的表读取"},
      // A good index of another field opens with the customers, who would
      // then be found by number through their names.
      {"the customers' index of their names saved as the one of their numbers",
       Copies("khk\\dwmc.enx", "khk\\dwbh.enx"), false, "管理员",
       "索引文件 " + fs::ShownPath("khk\\dwbh.enx") +
           " 不是程序在此处使用的索引（按字段“单位名称”排序，程序按“单位编号”使用它）"},
      // Made in the clear, its field's name does not read under the
      // customers' key: they take it by its position, 7, as of 地址.
      {"an index of vouchers' summaries saved as the customers' index of their zones",
       [](const std::string& craft) {
         const std::string lines = fs::JoinPath(craft, "lines.edb");
         ASSERT_TRUE(store::CreateTable(lines, vouchers::VoucherLineFields(), ""));
         store::Table vouchers;
         ASSERT_TRUE(vouchers.Open(lines, ""));
         ASSERT_TRUE(vouchers.CreateIndex(fs::JoinPath(craft, "khk\\qy.enx"), "摘要"));
         ASSERT_TRUE(vouchers.Close());
       },
       false, "管理员",
       "索引文件 " + fs::ShownPath("khk\\qy.enx") +
           " 不是程序在此处使用的索引（按字段“地址”排序，程序按“所属区域”使用它）"},
      {"the roster left out, its memo beside a copy named in capitals",
       [](const std::string& craft) {
         ASSERT_TRUE(fs::DeleteFile(fs::JoinPath(craft, "rsk\\hmc.edb")));
         ASSERT_TRUE(fs::CopyFile(fs::JoinPath(craft, "rsk\\hmc.edt"), fs::JoinPath(craft, "rsk\\HMC.EDT")));
       },
       false, "管理员", "压缩文件中的 rsk\\HMC.EDT 与程序的文件 rsk\\hmc.edt 只是字母大小写不同"},
  };
  for (const Case& c : cases) ExpectImport(c);
}

// The customers' indexes are judged with their table, which is looked at
// first: a look the disk refuses is no table that is not there. An import
// of an archive whose number index is the names' one, with the disk
// refusing any one look of it (at a file's state), is refused with nothing
// changed; never taken with the index unjudged.
TEST_F(CraftedExportTest, AnImportWhoseLookAtAnIndexsTableIsRefusedTakesNoIndexUnjudged) {
  const std::string archive = Craft(Copies("khk\\dwmc.enx", "khk\\dwbh.enx"), false);
  const auto before = Data();
  RestoreRequest request = Request(archive, ExportNames());
  const int runs = ImportRefusingEach(request, fs::detail::FileOp::Stat, false, [&](const shell::Outcome& outcome) {
    EXPECT_FALSE(outcome.ok);
    const bool named = outcome.message.find("磁盘读写错误") != std::string::npos ||
                       outcome.message.find(fs::ShownPath("khk\\dwbh.enx")) != std::string::npos;
    EXPECT_TRUE(named) << outcome.message;
    EXPECT_EQ(outcome.message.find("（）"), std::string::npos) << outcome.message;
    ASSERT_EQ(Data(), before);
  });
  EXPECT_GT(runs, 0);
}

// The program's own export of a folder holding every table its modules
// write is taken whole: the rule of the tables the program keeps
// (table_layouts.h) refuses none of them. Besides the first run's data: a
// multi-column account made through the chart, the voucher window's
// working copies, the claims, the reports, a year's documents and
// statements as the documents' save makes them, a year's sales lines and
// the commission tiers as the sibling programs write them.
TEST_F(CraftedExportTest, AnExportOfEveryTableTheModulesWriteIsTaken) {
  shell::UnitBooks books;
  books.folder = Path("hsk\\1001");
  books.databasePassword = Db();
  books.organizationName = "砚霁示范公司";
  const shell::Outcome columns =
      accounts::SaveMultiColumnStructure(shell::AccountingContextOver(books, {}), "现金", {"零钱", "备用金"}, "真", {});
  ASSERT_TRUE(columns.ok) << columns.message;
  const vouchers::VoucherBooks voucherBooks{books};
  const text::DateParts today = text::DateFromSerial(text::Today());
  const auto year = vouchers::LoadYear(voucherBooks, today.year);
  ASSERT_TRUE(year.ok()) << year.error();
  ASSERT_TRUE(vouchers::LoadMonth(voucherBooks, today.year, today.month).ok());
  ASSERT_TRUE(travel::EnsureClaimTable(travel::TravelContext{books}).ok);
  ASSERT_TRUE(reports::EnsureReportTable(books).ok);
  const std::string cwk = Path(documents::DocumentsFolderName), dzk = Path(documents::StatementFolderName);
  ASSERT_TRUE(fs::CreateFolder(cwk) && fs::CreateFolder(dzk) && fs::CreateFolder(Path("xsk")));
  ASSERT_TRUE(store::CreateTable(documents::YearDocumentTablePath(cwk, "2024"), documents::FinancialDocumentFields(),
                                 DbText()));
  for (std::string_view name : {documents::MoneyInStatementName, documents::MoneyOutStatementName})
    ASSERT_TRUE(store::CreateTable(fs::JoinPath(dzk, name), documents::StatementLineFields(), DbText()));
  const std::string sales = fs::JoinPath("xsk", shell::SalesLineTableName(shell::YearToLetterCode("2024")));
  ASSERT_TRUE(store::CreateTable(Path(sales), shell::SalesLineFields(), DbText()));
  ASSERT_TRUE(
      store::CreateTable(shell::ProgramTablePath(shell::CommissionTierTable), shell::CommissionTierFields(), DbText()));
  ASSERT_TRUE(RunExport(Path("out"), Db()).ok);
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("bk"), time).ok);

  std::vector<std::string> held;
  for (const auto& n : zip::testing::ArchiveNames(Path("out\\out.yj")))
    held.push_back(text::Utf8ToGbkReporting(n.raw).text);
  for (const char* made :
       {"hsk/1001/现金fzpz.edb", "hsk/1001/现金fzpzmb.edb", "hsk/1001/管理费用fzpz.edb", "hsk/1001/dnpzxsk.edb",
        "hsk/1001/dypzxsk.edb", "hsk/1001/clbx.edb", "hsk/1001/bbzt.edb", "cwk/bjbdcwltt.edb", "xsk/bjbdspltw.edb",
        "khk/dwbh.enx", "spk/spkc.edb", "tck/tcb.edb", "tck/zetc.edb"})
    EXPECT_NE(std::find(held.begin(), held.end(), made), held.end()) << made;
  RestoreRequest import = Request(Path("out\\out.yj"), ExportNames());
  import.successText = "导入成功";
  const shell::Outcome imported = RestoreArchive(import);
  EXPECT_EQ(imported.message, "导入成功");
  ExpectEveryTableReadsAndTheAdministratorLogsIn();
  const shell::Outcome restored = RestoreArchive(Request(Path("bk\\main.yj"), ManualBackupNames()));
  EXPECT_EQ(restored.message, "恢复成功");
}

// A table's own journal an archive brings (a write stopped between the
// renames and removals of its files, platform/store/store_journal.h) is
// completed before anything is judged, when it is one a save of that table
// writes: whole, its steps naming only that table's own files inside its
// folder and leaving the table there. Any other is refused whole, naming
// it: one cut short (the open would drop it and keep the table as the steps
// already taken left it), one whose steps touch another table of its folder
// (taken, the open of one table would change another unjudged), lead out of
// the folder or remove its own table. No journal rides into the live
// folders.
TEST_F(CraftedExportTest, AJournalTheArchiveBringsIsCompletedOnlyWhenItIsItsTablesWhole) {
  using Steps = std::vector<std::pair<std::string, std::string>>;
  const auto journal = [](const char* file, Steps steps, std::size_t cut = 0) {
    return [=](const std::string& craft) {
      const std::string whole = ReplaceJournal(steps);
      ASSERT_TRUE(fs::WriteFile(fs::JoinPath(craft, file), whole.substr(0, whole.size() - cut)));
    };
  };
  const auto of = [](const char* table, const char* journalFile) {
    return "表文件 " + fs::ShownPath(table) + " 的日志 " + fs::ShownPath(journalFile);
  };
  const auto touches = [&](const char* table, const char* journalFile, const char* other) {
    return of(table, journalFile) + " 要改动不属于这个表的文件 " + fs::ShownPath(other) + "，不能完成";
  };
  const std::string leaves = " 中有不在表所在目录之内的文件名，不能完成";
  const std::string cutShort = " 不完整（被截断或已损坏），不能完成";
  const std::vector<Case> cases = {
      {"the group tree's journal removing the operator table", journal("cdk\\ztfl.ejn", {{"pswd.edb", ""}}), false,
       "管理员", touches("cdk\\ztfl.edb", "cdk\\ztfl.ejn", "cdk\\pswd.edb")},
      {"the chart's journal moving the detail accounts over the vouchers",
       journal("hsk\\1001\\zzkm.ejn", {{"slkm.edb", "pz.edb"}}), false, "管理员",
       touches("hsk\\1001\\zzkm.edb", "hsk\\1001\\zzkm.ejn", "hsk\\1001\\slkm.edb")},
      {"the vouchers' journal removing the balances and the partners",
       journal("hsk\\1001\\pz.ejn", {{"pz.edb.new", "pz.edb"}, {"bb.edb", ""}, {"dwxx.edb", ""}}), false, "管理员",
       touches("hsk\\1001\\pz.edb", "hsk\\1001\\pz.ejn", "hsk\\1001\\bb.edb")},
      {"the vouchers' journal renaming the chart's index to the chart's journal",
       journal("hsk\\1001\\pz.ejn", {{"zzkm.enx", "zzkm.ejn"}}), false, "管理员",
       touches("hsk\\1001\\pz.edb", "hsk\\1001\\pz.ejn", "hsk\\1001\\zzkm.enx")},
      {"the vouchers' journal naming itself", journal("hsk\\1001\\pz.ejn", {{"pz.ejn", "pz.edb"}}), false, "管理员",
       touches("hsk\\1001\\pz.edb", "hsk\\1001\\pz.ejn", "hsk\\1001\\pz.ejn")},
      {"the vouchers' journal cut short in its last step",
       journal("hsk\\1001\\pz.ejn", {{"pz.edb.new", "pz.edb"}, {"pz.edt", ""}}, 3), false, "管理员",
       of("hsk\\1001\\pz.edb", "hsk\\1001\\pz.ejn") + cutShort},
      {"the operator table's journal cut short in its head",
       journal("cdk\\pswd.ejn", {{"pswd.edb.new", "pswd.edb"}}, 40), false, "管理员",
       of("cdk\\pswd.edb", "cdk\\pswd.ejn") + cutShort},
      {"an empty journal of the chart", Writes("hsk\\1001\\zzkm.ejn", ""), false, "管理员",
       of("hsk\\1001\\zzkm.edb", "hsk\\1001\\zzkm.ejn") + cutShort},
      // Steps leading out of the folder: the open drops such a journal
      // unread, and the archive is not the one that was taken.
      {"the vouchers' journal removing the operator table above its folder",
       journal("hsk\\1001\\pz.ejn", {{"../../cdk/pswd.edb", ""}}), false, "管理员",
       of("hsk\\1001\\pz.edb", "hsk\\1001\\pz.ejn") + leaves},
      {"the chart's journal renaming an absolute path over the chart",
       journal("hsk\\1001\\zzkm.ejn", {{"/etc/hostname", "zzkm.edb"}}), false, "管理员",
       of("hsk\\1001\\zzkm.edb", "hsk\\1001\\zzkm.ejn") + leaves},
      // A NUL ends the name the system reads: "..\0" is "..".
      {"the chart's journal renaming its table to the parent folder behind a NUL",
       journal("hsk\\1001\\zzkm.ejn", {{"zzkm.edb", std::string("..\0x", 4)}}), false, "管理员",
       of("hsk\\1001\\zzkm.edb", "hsk\\1001\\zzkm.ejn") + leaves},
      {"the vouchers' journal removing the vouchers behind a NUL",
       journal("hsk\\1001\\pz.ejn", {{std::string("pz.edb\0", 7), ""}}), false, "管理员",
       of("hsk\\1001\\pz.edb", "hsk\\1001\\pz.ejn") + leaves},
      // Left without its table, the live one would stand in for it unsaid.
      {"the vouchers' journal removing the vouchers", journal("hsk\\1001\\pz.ejn", {{"pz.edb", ""}}), false, "管理员",
       of("hsk\\1001\\pz.edb", "hsk\\1001\\pz.ejn") + " 删除了它的表，不能完成"},
      // A rewrite stopped after its renames: the new table stands, and the
      // rename of the table left in the journal is found done.
      {"the vouchers' journal of a finished rewrite", journal("hsk\\1001\\pz.ejn", {{"pz.edb.new", "pz.edb"}}), false,
       "管理员", ""},
  };
  for (const Case& c : cases) ExpectImport(c);
  for (const auto& [file, content] : Data()) EXPECT_NE(fs::Extension(file), ".ejn") << file;
}

// A live pswd.edb damaged since the login (nobody could log in by it now):
// a good export put in its place by an operator whose login granted 管理员权
// replaces it, and everyone logs in again; an operator without that right
// is refused, naming the table, and nothing changes.
TEST_F(CraftedExportTest, AGoodArchiveReplacesADamagedOperatorTableForAnAdministratorOnly) {
  const std::string archive = Craft([](const std::string&) {}, false);
  std::string damaged = *fs::ReadFile(Path("cdk\\pswd.edb"));
  damaged.replace(damaged.size() / 2, 16, std::string(16, '\x5a'));
  ASSERT_TRUE(fs::WriteFile(Path("cdk\\pswd.edb"), damaged));
  ASSERT_FALSE(store::VerifyTable(Path("cdk\\pswd.edb"), DbText()).ok);
  const auto before = Data();
  RestoreRequest request = Request(archive, ExportNames());
  request.operatorGroup = "转移";
  request.administratorAtLogin = false;
  const shell::Outcome refused = RestoreArchive(request);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find(fs::ShownPath("cdk\\pswd.edb")), std::string::npos) << refused.message;
  EXPECT_NE(refused.message.find("数据没有改变"), std::string::npos) << refused.message;
  EXPECT_EQ(Data(), before);

  request.operatorGroup = "管理员";
  request.administratorAtLogin = true;
  const shell::Outcome restored = RestoreArchive(request);
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(restored.message, "恢复成功");
  ExpectEveryTableReadsAndTheAdministratorLogsIn();
}

// The folder's data identity ties the clean-up store and the marks that live
// here and ride in no archive: an import of another folder's export (its
// identity in cdk) or a restore keeps this folder's, and 清理库恢复 after a
// 大清理 still puts the books back.
TEST_F(CraftedExportTest, AnImportOrRestoreKeepsTheFolderIdentityItsCleanUpStoreNames) {
  const std::optional<std::string> identity = fs::ReadFile(Path(FolderIdentityFile));
  ASSERT_TRUE(identity.has_value());
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("bk"), time).ok);
  const std::string archive = Craft(
      [](const std::string& craft) {
        ASSERT_TRUE(fs::WriteFile(fs::JoinPath(craft, FolderIdentityFile), FolderIdentityText(DrawToken())));
      },
      false);
  RestoreRequest import = Request(archive, ExportNames());
  import.successText = "导入成功";
  import.failureText = "导入失败";
  for (const RestoreRequest& request : {import, Request(Path("bk\\main.yj"), ManualBackupNames())}) {
    SCOPED_TRACE(request.archivePath);
    const shell::Outcome blank = MakeBlankDatabase(Db());
    ASSERT_TRUE(blank.ok) << blank.message;
    const shell::Outcome taken = RestoreArchive(request);
    ASSERT_TRUE(taken.ok) << taken.message;
    EXPECT_EQ(fs::ReadFile(Path(FolderIdentityFile)), identity);
    const shell::Outcome putBack = RestoreCleanupStore(Db());
    EXPECT_TRUE(putBack.ok) << putBack.message;
    EXPECT_EQ(putBack.message, "恢复成功！");
  }
}

// Records no window can show are refused naming the table and the record,
// as a window's save refuses them: a voucher line of month 13 or 0 (it sat
// under no month of 会计凭证), a voucher whose totals differ, a unit code
// listed twice.
TEST_F(CraftedExportTest, AnImportRefusesRecordsNoWindowCanShow) {
  const auto addLines = [db = DbText()](std::vector<vouchers::VoucherLine> lines) {
    return [=](const std::string& craft) {
      store::Table table;
      ASSERT_TRUE(table.Open(fs::JoinPath(craft, "hsk\\1001\\pz.edb"), db));
      // Each voucher's lines numbered 1..n, as every writer numbers them.
      std::map<std::pair<double, int>, int> rows;
      for (vouchers::VoucherLine line : lines) {
        line.row = ++rows[{line.month, line.number}];
        ASSERT_TRUE(table.AddRecord(vouchers::VoucherLineValues(line)));
      }
      ASSERT_TRUE(table.Close());
    };
  };
  const auto line = [](double month, int number, double debit, double credit) {
    vouchers::VoucherLine l;
    l.year = 2024;
    l.month = month;
    l.day = 1;
    l.number = number;
    l.row = 1;
    l.color = "假";
    l.summary = "付款";
    l.account = l.postingAccount = "现金";
    l.debit = debit;
    l.credit = credit;
    l.maker = "管理员";
    l.direction = "真";
    return l;
  };
  // The lines added are the records after the live ones.
  store::Table live;
  ASSERT_TRUE(live.Open(Path("hsk\\1001\\pz.edb"), DbText()));
  const std::string added = text::IntToText(live.RecordCount() + 1);
  ASSERT_TRUE(live.Close());
  const std::string pz = "表文件 " + fs::ShownPath("hsk\\1001\\pz.edb");
  const std::vector<Case> cases = {
      {"a balanced voucher of month 13", addLines({line(13, 901, 100, 0), line(13, 901, 0, 100)}), false, "管理员",
       pz + " 第 " + added + " 行的月份 13 不在 1 到 12 月之间"},
      {"a balanced voucher of month 0", addLines({line(0, 901, 100, 0), line(0, 901, 0, 100)}), false, "管理员",
       pz + " 第 " + added + " 行的月份 0 不在 1 到 12 月之间"},
      {"a voucher whose credit is short by a cent", addLines({line(3, 901, 100, 0), line(3, 901, 0, 99.99)}), false,
       "管理员", pz + " 中 2024 年 3 月 901 号凭证（第 " + added + " 行起）借贷不相等（借贷相差0.01）"},
      {"a unit code listed twice",
       [db = DbText()](const std::string& craft) {
         store::Table units;
         ASSERT_TRUE(units.Open(fs::JoinPath(craft, "cdk\\hsdw.edb"), db));
         ASSERT_TRUE(units.GoFirst());
         std::vector<store::Value> values;
         for (int i = 1; i <= units.FieldCount(); ++i) values.push_back(units.Get(i));
         ASSERT_TRUE(units.AddRecord(values));
         ASSERT_TRUE(units.Write("单位名称", "另一个单位"));
         ASSERT_TRUE(units.Close());
       },
       false, "管理员", "与另一单位的代码或名称重复"},
      // Lines of one 号 in two months are two vouchers, each balanced.
      {"two balanced vouchers of one number",
       addLines({line(3, 901, 5, 0), line(3, 901, 0, 5), line(4, 901, 7, 0), line(4, 901, 0, 7)}), false, "管理员", ""},
  };
  for (const Case& c : cases) ExpectImport(c);
}

using Named = std::vector<std::pair<std::string, store::Value>>;
// A record crafted into a table that its module would not write.
struct Crafted {
  const char* what;
  std::string table;
  std::vector<Named> records;  // added after the live ones
  bool copiesFirst;            // each a copy of the table's first record with the values given
  int refused;                 // the record refused, counted among those added
  std::string says;
};

// A voucher line of 2024 crafted with the values given.
Named CraftedLine(double month, double day, int number, int row, std::string account, double debit, double credit) {
  return Named{{"年", 2024.0},        {"月", month},       {"日", day},          {"号", number},
               {"行次", row},         {"颜色", "假"},      {"摘要", "付款"},     {"总账科目", account},
               {"核算科目", account}, {"借方金额", debit}, {"贷方金额", credit}, {"方向", "真"},
               {"制单", "管理员"}};
}

// A record with some of its values given again.
Named WithValues(Named named, const Named& more) {
  named.insert(named.end(), more.begin(), more.end());
  return named;
}

// A travel claim of March 2024 numbered `number` with the header text given.
Named CraftedClaim(int number, std::string header) {
  return Named{{"编号", number}, {"日期", store::Value::Date(text::DateSerial({2024, 3, 1}))}, {"表头", header}};
}

// An opening balance crafted with the values given.
Named CraftedBalance(double year, double month, std::string account, std::string detail, double debit, double credit) {
  Named named{{"年", year},        {"月", month},        {"总账科目", account},
              {"借方金额", debit}, {"贷方金额", credit}, {"余额", debit - credit},
              {"方向", "真"}};
  if (!detail.empty()) named.push_back({"明细科目", detail});
  return named;
}

// The crafted records of a unit's books every route refuses: voucher lines
// of a form no window writes, opening balances, the chart and summaries.
std::vector<Crafted> BookRecordsNoModuleWrites() {
  const auto line = &CraftedLine;
  const auto with = &WithValues;
  const auto balance = &CraftedBalance;
  const std::string pz = "hsk\\1001\\pz.edb", balances = "hsk\\1001\\bb.edb", detailBalances = "hsk\\1001\\mxbb.edb",
                    chart = "hsk\\1001\\zzkm.edb", defaultChart = "hsk\\zzkm.edb", details = "hsk\\1001\\slkm.edb",
                    summaries = "hsk\\1001\\zzk.edb", columns = "hsk\\1001\\dlkm.edb";
  const auto column = [](std::string account, std::string name) {
    return Named{{"总账科目", account}, {"明细科目", name}, {"方向", "真"}};
  };
  return {
      {"an amount finer than a cent",
       pz,
       {line(3, 1, 901, 1, "现金", 100.004, 0), line(3, 1, 901, 2, "现金", 0, 100.004)},
       false,
       1,
       "借方金额 100.004 不是到分的金额"},
      {"a colour the window never writes",
       pz,
       {with(line(3, 1, 901, 1, "现金", 5, 0), {{"颜色", "0"}}), line(3, 1, 901, 2, "现金", 0, 5)},
       false,
       1,
       "颜色“0”"},
      {"a side the window never writes",
       pz,
       {line(3, 1, 901, 1, "现金", 5, 0), with(line(3, 1, 901, 2, "现金", 0, 5), {{"方向", "1"}})},
       false,
       2,
       "方向“1”"},
      {"an opening balance of month 13", balances, {balance(2020, 13, "现金", "", 5, 0)}, false, 1, "月份 13"},
      {"an opening balance on day 40",
       balances,
       {with(balance(2020, 12, "现金", "", 5, 0), {{"日", 40.0}})},
       false,
       1,
       "的日 40"},
      {"an opening balance on an account the chart lacks",
       balances,
       {balance(2020, 12, "不存在的科目", "", 5, 0)},
       false,
       1,
       "科目表中没有总账科目“不存在的科目”"},
      {"an opening balance twice",
       balances,
       {balance(2020, 12, "现金", "", 5, 0), balance(2020, 12, "现金", "", 7, 0)},
       false,
       2,
       "重复"},
      {"an opening balance finer than a cent",
       balances,
       {balance(2020, 12, "现金", "", 100.004, 0)},
       false,
       1,
       "不是到分的金额"},
      {"an opening detail the chart lacks",
       detailBalances,
       {balance(2020, 12, "应收账款", "鬼公司", 5, 0)},
       false,
       1,
       "下没有明细科目“鬼公司”"},
      {"two accounts of one code", chart, {{{"总账科目", "新科目"}}}, true, 1, "重复"},
      {"an account without name", chart, {{{"总账科目", ""}, {"编号", ""}}}, true, 1, "请填写科目名称"},
      {"an account twice", chart, {{{"编号", ""}}}, true, 1, "科目名称"},
      {"two accounts of one code in the default chart", defaultChart, {{{"总账科目", "新科目"}}}, true, 1, "重复"},
      {"a detail under an account the chart lacks",
       details,
       {{{"总账科目", "不存在的科目"}, {"明细科目", "甲"}, {"方向", "真"}}},
       false,
       1,
       "科目表中没有总账科目“不存在的科目”"},
      {"a summary's account twice", summaries, {{}}, true, 1, "重复"},
      {"a summary figure finer than a cent",
       summaries,
       {{{"号", 777}, {"借方金额", 100.004}}},
       true,
       1,
       "借方金额 100.004 不是到分的金额"},
      {"a detail opening past the bound",
       details,
       {{{"总账科目", "现金"}, {"明细科目", "甲"}, {"方向", "真"}, {"期初金额", 1e15}}},
       false,
       1,
       "金额超出范围"},
      {"a column twice", columns, {{}}, true, 1, "名称重复"},
      {"a column named as a fixed column", columns, {{{"明细科目", "借方金额"}}}, true, 1, "分摊表的固定栏目"},
      {"a column side the window never writes", columns, {{{"明细科目", "新栏"}, {"方向", "1"}}}, true, 1, "方向“1”"},
      {"a column under an account the chart lacks",
       columns,
       {column("不存在的科目", "甲")},
       false,
       1,
       "科目表中没有总账科目“不存在的科目”"},
      {"a column beside three-column details", columns, {column("银行存款", "甲")}, false, 1, "已有三栏明细科目"},
      {"a 13th column of an account",
       columns,
       {{{"明细科目", "栏1"}},
        {{"明细科目", "栏2"}},
        {{"明细科目", "栏3"}},
        {{"明细科目", "栏4"}},
        {{"明细科目", "栏5"}},
        {{"明细科目", "栏6"}},
        {{"明细科目", "栏7"}},
        {{"明细科目", "栏8"}}},
       true,
       8,
       "最多保存 12 个"},
  };
}

// The crafted records every route refuses, `yearDocuments` the table of a
// year's documents.
std::vector<Crafted> RecordsNoModuleWrites(const std::string& yearDocuments) {
  const auto line = &CraftedLine;
  const auto claim = &CraftedClaim;
  const std::string header = "2024,3,1,张三,科员,2024,办公室,3,1,2024,3,2,1,开会,";
  const auto document = [](std::string number, double serial, double amount) {
    return Named{{"日期", store::Value::Date(serial)}, {"单据号", number}, {"金额", amount}};
  };
  const double march = text::DateSerial({2024, 3, 1});
  const std::string pz = "hsk\\1001\\pz.edb", wages = "gzk\\gzjl.edb", claims = "hsk\\1001\\clbx.edb",
                    reportList = "hsk\\1001\\bbzt.edb", roster = "rsk\\hmc.edb", wageSets = "gzk\\gzzt.edb";
  std::vector<Crafted> cases = BookRecordsNoModuleWrites();
  const std::vector<Crafted> more = {
      {"a line of number 0 besides the merge lines", pz, {line(3, 1, 0, 1, "现金", 100, 0)}, false, 1, "凭证号是 0"},
      {"day 32",
       pz,
       {line(3, 32, 901, 1, "现金", 5, 0), line(3, 32, 901, 2, "现金", 0, 5)},
       false,
       1,
       "3 月 32 日不是日历上的日子"},
      {"day -5",
       pz,
       {line(3, -5, 901, 1, "现金", 5, 0), line(3, -5, 901, 2, "现金", 0, 5)},
       false,
       1,
       "3 月 -5 日不是日历上的日子"},
      {"number -1",
       pz,
       {line(3, 1, -1, 1, "现金", 5, 0), line(3, 1, -1, 2, "现金", 0, 5)},
       false,
       1,
       "凭证号 -1 不在 1 到 999999 之间"},
      {"two vouchers under one number",
       pz,
       {line(3, 1, 901, 1, "现金", 5, 0), line(3, 1, 901, 2, "现金", 0, 5), line(3, 1, 901, 1, "现金", 7, 0),
        line(3, 1, 901, 2, "现金", 0, 7)},
       false,
       3,
       "行次是 1"},
      {"two lines of one 行次",
       pz,
       {line(3, 1, 901, 1, "现金", 5, 0), line(3, 1, 901, 1, "现金", 0, 5)},
       false,
       2,
       "行次是 1"},
      {"an account the chart lacks",
       pz,
       {line(3, 1, 901, 1, "现金", 5, 0), line(3, 1, 901, 2, "不存在的科目", 0, 5)},
       false,
       2,
       "科目表中没有总账科目“不存在的科目”"},
      {"a detail the chart lacks",
       pz,
       {line(3, 1, 901, 1, "现金", 5, 0),
        {{"年", 2024.0},
         {"月", 3.0},
         {"日", 1.0},
         {"号", 901},
         {"行次", 2},
         {"颜色", "假"},
         {"核算科目", "现金"},
         {"明细科目", "没有的明细"},
         {"贷方金额", 5.0},
         {"方向", "真"}}},
       false,
       2,
       "下没有明细科目“没有的明细”"},
      {"wages of month 13", wages, {{{"月", "13"}}}, true, 1, "的月份“13”不在 1 到 12 月之间"},
      {"a wage record twice", wages, {{}}, true, 1, "的工资表：一个月只有一张"},
      {"wages of no set", wages, {{{"帐套", ""}}}, true, 1, "的帐套是空的"},
      {"应发 of 1e20", wages, {{{"年", "2030"}, {"应发", "1e20"}}}, true, 1, "应发金额：金额超出范围"},
      {"wage values beyond the columns",
       wages,
       {{{"年", "2030"}, {"数据", "1!2!3!4!5!6!7!8!9!10!11!12"}}},
       true,
       1,
       "表头却有"},
      {"a wage header with one item twice",
       wages,
       {{{"年", "2030"}, {"表头", "张三&奖金!奖金"}}},
       true,
       1,
       "的表头有两个项目“奖金”"},
      {"a claim numbered 0", claims, {claim(0, header)}, false, 1, "编号不是大于 0 的整数"},
      {"a claim numbered -1", claims, {claim(-1, header)}, false, 1, "编号不是大于 0 的整数"},
      {"two claims of one number", claims, {claim(5, header), claim(5, header)}, false, 2, "一个编号只有一张"},
      {"a claim of month 13",
       claims,
       {claim(5, "2024,13,1,张三,科员,2024,办公室,3,1,2024,3,2,1,开会,")},
       false,
       1,
       "填制日期不是日历上的日子"},
      {"a claim advancing 1e17", claims, {claim(5, header + "100000000000000000")}, false, 1, "金额超出范围"},
      {"a document of 1e17", yearDocuments, {document("SH1", march, 1e17)}, false, 1, "金额超出范围"},
      {"a document number twice",
       yearDocuments,
       {document("SH1", march, 5), document("SH1", march, 5)},
       false,
       2,
       "单据号重复"},
      {"a document without number", yearDocuments, {document("", march, 5)}, false, 1, "单据号是空的"},
      {"a document of another year",
       yearDocuments,
       {document("SH1", text::DateSerial({2025, 3, 1}), 5)},
       false,
       1,
       "不是这张表的年度"},
      {"a report named out of grf",
       reportList,
       {{{"名称", "..\\..\\cdk\\pswd"}}},
       false,
       1,
       "报表名称“..\\..\\cdk\\pswd”"},
      {"a report name twice", reportList, {{{"名称", "利润表"}}}, false, 1, "重复"},
      {"a report without name", reportList, {{{"名称", ""}}}, false, 1, "请输入报表名称"},
      {"an employee without number", roster, {{{"姓名", "张三"}}}, false, 1, "没有档案编号"},
      {"a wage set naming an employee number twice",
       wageSets,
       {{{"帐套", "新帐套"}, {"姓名", "张伟!张伟"}, {"编号", "10000!10000"}, {"加方", "基本工资"}}},
       false,
       1,
       "的职工“张伟”的编号 10000 重复"},
      {"a wage set with an employee of no number",
       wageSets,
       {{{"帐套", "新帐套"}, {"姓名", "张伟!李娜"}, {"编号", "10000! "}, {"加方", "基本工资"}}},
       false,
       1,
       "的职工“李娜”没有编号"},
      {"a wage set named as another",
       wageSets,
       {{{"帐套", "新帐套"}}, {{"帐套", " 新帐套"}}},
       false,
       2,
       "又是帐套“新帐套”"},
      {"a wage set with an item twice",
       wageSets,
       {{{"帐套", "新帐套"}, {"加方", "奖金"}, {"减方", "奖金"}}},
       false,
       1,
       "有两个栏目“奖金”"},
      {"an employee number twice",
       roster,
       {{{"档案编号", "007"}}, {{"档案编号", "007"}}},
       false,
       2,
       "档案编号 007 重复"},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

// A record its module would not write, crafted into a table, is refused by
// every route that puts records in place, whoever may run it: 导入 by an
// administrator and by an operator holding only 数据转移, 恢复 by an
// administrator and by one holding only 数据备份, and 清理库恢复 of a store
// holding it (before it asks anything). Each says the table and the record,
// and every table stays as it was.
TEST_F(CraftedExportTest, EveryRouteRefusesRecordsTheirModuleWouldNotWrite) {
  // The modules' tables beside the first run's: claims, reports, a year's
  // documents; and an operator who holds 数据备份 alone.
  shell::UnitBooks books;
  books.folder = Path("hsk\\1001");
  books.databasePassword = Db();
  ASSERT_TRUE(travel::EnsureClaimTable(travel::TravelContext{books}).ok);
  ASSERT_TRUE(reports::EnsureReportTable(books).ok);
  ASSERT_TRUE(fs::CreateFolder(Path(documents::DocumentsFolderName)));
  const std::string yearDocuments = documents::YearDocumentTablePath(documents::DocumentsFolderName, "2024");
  ASSERT_TRUE(store::CreateTable(Path(yearDocuments), documents::FinancialDocumentFields(), DbText()));
  const std::string keeper = "备份";
  AddOperatorGroup(keeper, "小赵", "数据备份");
  ASSERT_TRUE(RunExport(Path("out"), Db()).ok);
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("bk"), time).ok);

  const std::vector<Crafted> cases = RecordsNoModuleWrites(yearDocuments);
  // Adds the case's records to its table under `root`.
  const auto add = [&](const Crafted& c, const std::string& root) {
    store::Table table;
    ASSERT_TRUE(table.Open(fs::JoinPath(root, c.table), DbText()));
    std::vector<store::Value> first;
    if (c.copiesFirst) {
      ASSERT_TRUE(table.GoFirst());
      for (int i = 1; i <= table.FieldCount(); ++i) first.push_back(table.Get(i));
    }
    for (const Named& record : c.records) {
      ASSERT_TRUE(table.AddRecord(first));
      for (const auto& [name, value] : record) ASSERT_TRUE(table.Write(name, value)) << name;
    }
    ASSERT_TRUE(table.Close());
  };
  // The record refused, by its number in the table as it stands under
  // `root` before the case's records are added.
  const auto refusedRecord = [&](const Crafted& c, const std::string& root) {
    store::Table table;
    EXPECT_TRUE(table.Open(fs::JoinPath(root, c.table), DbText()));
    const std::int64_t live = table.RecordCount();
    EXPECT_TRUE(table.Close());
    return "表文件 " + fs::ShownPath(c.table) + " 第 " + text::IntToText(live + c.refused) + " 行";
  };
  const auto expectRefused = [](const shell::Outcome& said, const std::string& failed, const std::string& record,
                                const std::string& says) {
    EXPECT_FALSE(said.ok);
    EXPECT_EQ(said.message.rfind(failed, 0), 0u) << said.message;
    EXPECT_NE(said.message.find(record), std::string::npos) << said.message;
    EXPECT_NE(said.message.find(says), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("数据没有改变"), std::string::npos) << said.message;
  };
  // 导入 and 恢复, each by both operators who may run it: the cases take
  // the four in turn, so each is met by every rule's kind of table while a
  // case costs one archive (the table runs in seconds).
  struct Route {
    std::string archive;
    std::vector<std::string> names;
    const char* failed;
    std::string group;
  };
  const std::vector<Route> routes = {{Path("out\\out.yj"), ExportNames(), "导入失败", "管理员"},
                                     {Path("bk\\main.yj"), ManualBackupNames(), "恢复失败", keeper},
                                     {Path("out\\out.yj"), ExportNames(), "导入失败", Mover},
                                     {Path("bk\\main.yj"), ManualBackupNames(), "恢复失败", "管理员"}};
  const auto before = Data();
  for (std::size_t caseIndex = 0; caseIndex < cases.size(); ++caseIndex) {
    const Crafted& c = cases[caseIndex];
    const Route& route = routes[caseIndex % routes.size()];
    SCOPED_TRACE(std::string(c.what) + "：" + route.failed + route.group);
    const std::string craft = Path("craft"), archive = Path("in\\crafted.yj");
    ASSERT_TRUE(fs::DeleteFolder(craft) && fs::CreateFolder(craft) && fs::CreateFolder(Path("in")));
    ASSERT_TRUE(zip::ExtractArchive(route.archive, craft).ok);
    add(c, craft);
    std::vector<zip::ArchiveRoot> roots;
    for (const std::string& name : route.names) {
      // (A settings file none wrote yet is left out, as the backup leaves it.)
      if (fs::Extension(name) == ".ini" && !fs::FileExists(fs::JoinPath(craft, name)).There()) continue;
      roots.push_back({name, fs::JoinPath(craft, name)});
    }
    ASSERT_TRUE(zip::CompressRoots(roots, archive).ok);
    RestoreRequest request = Request(archive, route.names);
    request.failureText = route.failed;
    request.operatorGroup = route.group;
    expectRefused(RestoreArchive(request), route.failed, refusedRecord(c, fs::ProgramFolder()), c.says);
    EXPECT_EQ(Data(), before);
  }
  // 清理库恢复 of a store holding the data as they are, each case crafted
  // into it and the store stamped again, as one of another installation
  // would stand: refused before it asks. The blank database's store,
  // completed with the folders it leaves alone, is also one the demo
  // database's put-back at the start would take: refused the same, its
  // mark kept.
  const shell::Outcome blank = MakeBlankDatabase(Db());
  ASSERT_TRUE(blank.ok) << blank.message;
  const std::string store = Path("qlk"), mark = Path(fs::DemoDatabaseMarkName);
  for (const char* name : {"cwk", "gyk", "khk", "tck"})
    ASSERT_TRUE(fs::CopyFolderTree(Path(name), fs::JoinPath(store, name))) << name;
  const auto blankData = Data();
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string record = refusedRecord(c, store);
    // The case's table as the store holds it, put back after the case.
    const std::string table = fs::JoinPath(store, c.table), memo = table.substr(0, table.size() - 4) + ".edt";
    const std::optional<std::string> tableBytes = fs::ReadFile(table), memoBytes = fs::ReadFile(memo);
    ASSERT_TRUE(tableBytes);
    add(c, store);
    const Result<std::string> token = StampCleanupStore(store);
    ASSERT_TRUE(token.ok()) << token.error();
    const auto storeBefore = zip::testing::Snapshot(store);
    bool asked = false;
    const shell::Outcome said = RestoreCleanupStore(Db(), [&](std::string_view) { return asked = true; });
    expectRefused(said, "清理库不能用于恢复", record, c.says);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Data(), blankData);
    EXPECT_EQ(zip::testing::Snapshot(store), storeBefore);
    // (The documents' folder is none the demo database changes.)
    if (c.table != yearDocuments) {
      ASSERT_TRUE(WriteDemoDatabaseMark(*token));
      const shell::Outcome start = RecoverInterruptedDemoDatabase();
      EXPECT_FALSE(start.ok);
      EXPECT_NE(start.message.find(record), std::string::npos) << start.message;
      EXPECT_NE(start.message.find(c.says), std::string::npos) << start.message;
      EXPECT_TRUE(fs::FileExists(mark).There());
      EXPECT_EQ(Data(), blankData);
      EXPECT_EQ(zip::testing::Snapshot(store), storeBefore);
      ASSERT_TRUE(fs::DeleteFile(mark));
    }
    ASSERT_TRUE(fs::WriteFile(table, *tableBytes));
    if (memoBytes) ASSERT_TRUE(fs::WriteFile(memo, *memoBytes));
  }
}

// Any one look of an import refused by the disk (a file's state asked),
// by an operator who may only move data, of an archive granting every
// right: never "导入成功" with the live operator table, its memo or the
// folder's identity gone or replaced (a look at the live cdk folder or at
// cdk\pswd.edb taken for "not there" did both). Refused, it changes
// nothing (after the next start, when it says that start puts the data
// back); taken (a look whose failure changes nothing), it keeps the three
// as they were and says the operator table stayed.
TEST_F(CraftedExportTest, ARefusedLookNeverCostsOrReplacesTheOperatorsOrTheIdentity) {
  const std::string archive = Craft(EveryGroup([](shell::OperatorGroupRecord& g) {
                                      std::replace(g.permissionFlags.begin(), g.permissionFlags.end(), '0', '1');
                                    }),
                                    false);
  RestoreRequest request = Request(archive, ExportNames());
  request.successText = "导入成功";
  request.failureText = "导入失败";
  request.operatorGroup = Mover;
  request.operatorName = "小王";
  const auto before = Data();
  const int runs = ImportRefusingEach(request, fs::detail::FileOp::Stat, true, [&](const shell::Outcome& outcome) {
    const auto after = Data();
    if (!outcome.ok) {
      EXPECT_EQ(outcome.message.rfind("导入失败：", 0), 0u) << outcome.message;
      EXPECT_EQ(outcome.message.find("（）"), std::string::npos) << outcome.message;
      EXPECT_NE(outcome.message.find("磁盘读写错误"), std::string::npos) << outcome.message;
      // Every look refused to the end leaves the put-back to the next start,
      // which the refusal says.
      if (outcome.message.find("下次启动时将放回原处") != std::string::npos) {
        const shell::Outcome start = shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders());
        EXPECT_TRUE(start.ok) << start.message;
        store::CloseAllTables();
        ASSERT_EQ(Data(), before) << outcome.message;
        return;
      }
      ASSERT_EQ(after, before) << outcome.message;
      return;
    }
    for (const char* kept : {"cdk\\pswd.edb", "cdk\\pswd.edt", "cdk\\folder.ini"}) {
      ASSERT_TRUE(after.contains(kept)) << kept << ": " << outcome.message;
      ASSERT_EQ(after.at(kept), before.at(kept)) << kept << ": " << outcome.message;
    }
    EXPECT_NE(outcome.message.find("仍是原来的"), std::string::npos) << outcome.message;
  });
  EXPECT_GT(runs, 0);
}

// Any rename of an import refused by the disk (a file extracted put in
// place, the safety archive, a folder of the swap), once or a stretch in a
// row: refused, the import names the disk's failure, never "系统没有说明原因",
// and says the data did not change, or, its roll-back refused too, that
// the next start puts them back; after the next start nothing changed.
TEST_F(CraftedExportTest, ARefusedRenameOfAnImportNamesTheDisk) {
  const std::string archive = Craft([](const std::string&) {}, false);
  const RestoreRequest request = Request(archive, ExportNames());
  const auto before = Data();
  int refused = 0;
  const int runs = ImportRefusingEach(request, fs::detail::FileOp::Rename, true, [&](const shell::Outcome& outcome) {
    if (!outcome.ok) {
      ++refused;
      EXPECT_NE(outcome.message.find("磁盘读写错误"), std::string::npos) << outcome.message;
      EXPECT_EQ(outcome.message.find("系统没有说明原因"), std::string::npos) << outcome.message;
      EXPECT_TRUE(outcome.message.find("数据没有改变") != std::string::npos ||
                  outcome.message.find("下次启动时将放回原处") != std::string::npos)
          << outcome.message;
    }
    const shell::Outcome start = shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders());
    EXPECT_TRUE(start.ok) << start.message;
    store::CloseAllTables();
    ASSERT_EQ(Data(), before);
  });
  EXPECT_GT(runs, 0);
  EXPECT_GT(refused, 0);
}

// An import whose unit table renames a unit leaves the operator table as it
// will stand naming the unit as the unit table does: the live one kept (an
// operator who may only move data), and the archive's own, which kept the
// old name, taken by the administrator.
TEST_F(CraftedExportTest, TheOperatorTableNamesTheUnitsAsTheArchivesUnitTable) {
  const std::string archive = ArchiveRenamingUnit1001();
  const std::vector<shell::OperatorGroupRecord> before = shell::ReadOperatorGroups(shell::OperatorDbPath(), Db());
  for (const std::string importer : {std::string(Mover), std::string("管理员")}) {
    SCOPED_TRACE(importer);
    RestoreRequest request = Request(archive, ExportNames());
    request.operatorGroup = importer;
    if (importer == Mover) request.operatorName = "小王";
    const shell::Outcome outcome = RestoreArchive(request);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.message.find("仍是原来的") != std::string::npos, importer == Mover) << outcome.message;
    std::vector<shell::OperatorGroupRecord> after = shell::ReadOperatorGroups(shell::OperatorDbPath(), Db());
    ASSERT_EQ(after.size(), before.size());
    int listed = 0;
    for (std::size_t g = 0; g < after.size(); ++g) {
      for (std::string& entry : after[g].unitEntries) {
        std::vector<shell::UnitRef> units = shell::ParseMemberUnits(entry);
        for (shell::UnitRef& unit : units) {
          if (unit.code != "1001") continue;
          EXPECT_EQ(unit.name, "改名后的公司") << after[g].groupPath;
          ++listed;
        }
      }
      EXPECT_EQ(after[g].permissionFlags, before[g].permissionFlags) << after[g].groupPath;
      EXPECT_EQ(after[g].members, before[g].members) << after[g].groupPath;
      EXPECT_EQ(after[g].passwordHashes, before[g].passwordHashes) << after[g].groupPath;
    }
    EXPECT_GT(listed, 0);
    ExpectEveryTableReadsAndTheAdministratorLogsIn();
  }
}

// The same import with each read the disk refuses (the memo values of the
// live operator table's unit lists among them): a run said done lists the
// unit by the archive's name; a run said failed names the disk and changes
// nothing. Never "导入成功" over a unit list the disk did not give.
TEST_F(CraftedExportTest, ARefusedReadOfTheKeptOperatorTableFailsTheImportNamingTheDisk) {
  const std::string archive = ArchiveRenamingUnit1001();
  RestoreRequest request = Request(archive, ExportNames());
  request.successText = "导入成功";
  request.failureText = "导入失败";
  request.operatorGroup = Mover;
  const auto before = Data();
  const auto listsTheNewName = [&] {
    for (const shell::OperatorGroupRecord& group : shell::ReadOperatorGroups(shell::OperatorDbPath(), Db())) {
      for (const std::string& entry : group.unitEntries) {
        for (const shell::UnitRef& unit : shell::ParseMemberUnits(entry))
          if (unit.code == "1001" && unit.name != "改名后的公司") return false;
      }
    }
    return true;
  };
  // Each run starts from the data as before the import.
  const std::string kept = Path("kept");
  std::vector<std::string> folders = ExportNames();
  folders.push_back("dzk");
  std::vector<std::string> there;
  for (const std::string& name : folders)
    if (fs::FolderExists(Path(name)).There()) there.push_back(name);
  for (const std::string& name : there) ASSERT_TRUE(fs::CopyFolderTree(Path(name), kept + "\\" + name)) << name;
  const std::optional<std::string> ini = fs::ReadFile(Path("cdk.ini"));
  const auto putBack = [&] {
    store::CloseAllTables();
    for (const std::string& name : folders)
      if (fs::FolderExists(Path(name)).There() && !fs::DeleteFolder(Path(name))) return false;
    for (const std::string& name : there)
      if (!fs::CopyFolderTree(kept + "\\" + name, Path(name))) return false;
    return ini ? fs::WriteFile(Path("cdk.ini"), *ini)
               : !fs::FileExists(Path("cdk.ini")).There() || fs::DeleteFile(Path("cdk.ini"));
  };
  shell::Outcome said;
  const auto import = [&] {
    said = RestoreArchive(request);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  using fs::detail::FileOp;
  const std::uint64_t first = fs::detail::FileOpsForTesting(FileOp::Read);
  ASSERT_TRUE(import().ok) << said.message;
  const int reads = static_cast<int>(fs::detail::FileOpsForTesting(FileOp::Read) - first);
  ASSERT_TRUE(listsTheNewName());
  // The last reads: the unit lists carried into the kept operator table
  // (some thirty reads before the end), its commit and what follows. The
  // import's earlier reads are the disk-failure sweeps' of the import.
  int runs = 0, failed = 0;
  for (int call = std::max(1, reads - 44); call <= reads; ++call, ++runs) {
    SCOPED_TRACE("read " + std::to_string(call) + " of " + std::to_string(reads) + " refused");
    ASSERT_TRUE(putBack());
    fs::detail::FailOnceForTesting(FileOp::Read, call);
    (void)import();
    fs::detail::FailOnceForTesting(FileOp::Read, 0);
    store::CloseAllTables();
    if (said.ok) {
      ASSERT_TRUE(listsTheNewName()) << said.message;
      continue;
    }
    ++failed;
    EXPECT_EQ(said.message.rfind("导入失败：", 0), 0u) << said.message;
    EXPECT_NE(said.message.find("磁盘读写错误"), std::string::npos) << said.message;
    ASSERT_EQ(Data(), before) << said.message;
  }
  EXPECT_GT(runs, 0);
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace yj::maintenance
