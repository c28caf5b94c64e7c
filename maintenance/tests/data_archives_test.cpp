// Manual backup, export, and the restore that never leaves data half
// replaced: round trips on a first-run program folder, and crafted or
// damaged archives refused with nothing changed.
#include "maintenance/data_archives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "maintenance/first_run.h"
#include "platform/fs/fs.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/table_files.h"
#include "platform/zip/tests/zip_test_support.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/session/encrypted_ini.h"

namespace yj::maintenance {
namespace {

using zip::testing::File;
using zip::testing::Folder;

class DataArchivesTest : public testing::SeededFolderTest {
 protected:
  void SetUp() override {
    SeededFolderTest::SetUp();
    std::mt19937 random(7);
    ASSERT_TRUE(RunFirstTimeSetup(Db(), random).ok);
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
    return RestoreRequest{archive, std::move(names), Db(), Settings(), "恢复成功", "恢复失败", {}};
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
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("out")));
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
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("out")));
  EXPECT_EQ(Setting("备份目录", "备份时间"), time);
  EXPECT_EQ(Setting("自动备份", "备份时间2"), "2024-03-15 18:00:00");
  auto expected = before;
  after.erase("cdk.ini");
  expected.erase("cdk.ini");
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(fs::FileExists(SafetyArchivePath()));
  EXPECT_FALSE(fs::FolderExists(RestoreStagingPath()));
  EXPECT_FALSE(fs::FolderExists(RestoreAsidePath()));
}

TEST_F(DataArchivesTest, BackupsRefuseAFolderInsideTheDataAndAFailedOneRecordsNoTime) {
  std::string time;
  EXPECT_EQ(RunManualBackup(Settings(), Db(), "", time).message, "没有备份路径，请选择路径");
  EXPECT_FALSE(RunManualBackup(Settings(), Db(), Path("hsk\\bf"), time).ok);
  EXPECT_FALSE(fs::FolderExists(Path("hsk\\bf")));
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
      EXPECT_FALSE(fs::Exists(fs::JoinPath(fs::ResolvedPath(folder), target.archive)));
    }
    EXPECT_FALSE(fs::Exists(Path("gzk\\bk")));
    EXPECT_FALSE(fs::Exists(Path("qlk")));
    EXPECT_FALSE(fs::Exists(Path("hsk\\ex")));
  }
  EXPECT_EQ(Setting("备份目录", "路径"), "");
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), "bk1/", time).ok);
  EXPECT_TRUE(fs::FileExists(Path("bk1\\main.yj")));
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("bk1")));
  ASSERT_TRUE(RunExport("./ex1", Db()).ok);
  EXPECT_TRUE(fs::FileExists(Path("ex1\\out.yj")));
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
  EXPECT_EQ(Setting("备份目录", "路径"), fs::ResolvedPath(Path("out")));
  EXPECT_EQ(Setting("备份目录", "备份时间"), time);
  EXPECT_EQ(fs::ReadFile(Path("out\\main.yj")), std::optional<std::string>(good));
  EXPECT_FALSE(fs::Exists(Path("bk2\\main.yj")));
  EXPECT_TRUE(later.empty());
}

TEST_F(DataArchivesTest, BackupAndExportRefuseADamagedOrForeignTableNamingIt) {
  struct Case {
    const char* what;
    std::function<shell::Outcome()> run;
    const char* archive;
  };
  const std::vector<Case> cases = {
      {"manual backup", [&] { std::string t; return RunManualBackup(Settings(), Db(), Path("out"), t); }, "out\\main.yj"},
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
    EXPECT_FALSE(fs::Exists(Path(c.archive))) << c.what;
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
  EXPECT_FALSE(fs::FileExists(second / "cdk.ini"));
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
  };
  const auto before = Data();
  for (const Case& c : cases) {
    const std::string archive = Path("out\\crafted.yj");
    ASSERT_TRUE(zip::testing::BuildArchive(archive, c.entries)) << c.what;
    const shell::Outcome outcome = RestoreArchive(Request(archive, c.names));
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_NE(outcome.message.find("数据没有改变"), std::string::npos) << c.what << ": " << outcome.message;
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
  ASSERT_FALSE(fs::FolderExists(Path("jgk")));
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
  EXPECT_FALSE(fs::FolderExists(Path("jgk")));  // a folder the archive would have made is gone again
  EXPECT_FALSE(fs::Exists(RestoreAsidePath()));   // and nothing is left behind
  EXPECT_FALSE(fs::Exists(RestoreStagingPath()));
  EXPECT_FALSE(RestoreArchive(Request(Path("out\\none.yj"), ExportNames())).ok);
}

// A table comes whole from one side: an archive holding a table's memo or
// journal without the table is refused whole, nothing changed (a
// live roster would end beside the archive's memo file, unreadable); a table
// the archive holds takes none of the live companions of its name.
TEST_F(DataArchivesTest, ATableAndItsCompanionsComeWholeFromOneSide) {
  const std::string good = *fs::ReadFile(Path("hsk\\zzkm.edb"));
  const std::string otherMemo = *fs::ReadFile(Path("hsk\\zzkm.edt"));
  const auto before = Data();
  for (const auto& [entry, table] :
       std::vector<std::pair<std::string, std::string>>{{"rsk/hmc.edt", "rsk\\hmc.edb"},
                                                        {"rsk/HMC.EDT", "rsk\\HMC.edb"},
                                                        {"hsk/1001/pz.edt", "hsk\\1001\\pz.edb"},
                                                        {"gzk/gzjl.ejn", "gzk\\gzjl.edb"}}) {
    SCOPED_TRACE(entry);
    const std::string archive = Path("out\\crafted.yj");
    ASSERT_TRUE(zip::testing::BuildArchive(archive, {File("hsk/zzkm.edb", good), File(entry, otherMemo)}));
    const shell::Outcome outcome = RestoreArchive(Request(archive, ExportNames()));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "恢复失败：压缩文件中有 " + fs::ToProgramSeparators(entry) + "，却没有它所属的表 " +
                                   table + "。数据没有改变。");
    EXPECT_EQ(Data(), before);
  }

  // The archive's table without a memo file; the live folder has one of
  // its name: the restored table stands alone, as the archive has it.
  const std::string made = Path("out\\made.edb");
  ASSERT_TRUE(store::CreateTable(made, {{"编号", store::FieldType::Int, 0}}, DbText()));
  ASSERT_TRUE(store::CreateTable(Path("gzk\\solo.edb"), {{"编号", store::FieldType::Int, 0}}, DbText()));
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\solo.edt"), otherMemo));
  ASSERT_TRUE(fs::WriteFile(Path("gzk\\solo.enx"), "stale index"));
  ASSERT_TRUE(zip::testing::BuildArchive(Path("out\\solo.yj"), {File("gzk/solo.edb", *fs::ReadFile(made))}));
  const shell::Outcome restored = RestoreArchive(Request(Path("out\\solo.yj"), ExportNames()));
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_EQ(fs::ReadFile(Path("gzk\\solo.edb")), fs::ReadFile(made));
  EXPECT_FALSE(fs::Exists(Path("gzk\\solo.edt")));
  EXPECT_FALSE(fs::Exists(Path("gzk\\solo.enx")));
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
         return zip::testing::BuildDeclaredArchive(archive, {{"hsk/1001/pz.edb", std::uint64_t{2} << 30, "\x03", true}});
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
    EXPECT_LT(fs::FileSize(archive).value_or(0), 16 << 20) << c.what;  // the entries' headers of 100,000: 10 MB
    const shell::Outcome outcome = RestoreArchive(Request(archive, ExportNames()));
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_NE(outcome.message.find(c.says), std::string::npos) << c.what << ": " << outcome.message;
    EXPECT_NE(outcome.message.find("数据没有改变"), std::string::npos) << c.what << ": " << outcome.message;
    EXPECT_EQ(Data(), before) << c.what;
    EXPECT_FALSE(fs::Exists(RestoreStagingPath())) << c.what;
  }
}

// Backups, the export and the safety archive of a restore carry data files
// only: no change-set journal, no leftover of an interrupted save or
// archive, nothing foreign; so every archive they write is one the restore
// takes.
TEST_F(DataArchivesTest, ArchivesCarryNoJournalNoLeftoverAndNothingForeign) {
  const std::vector<std::string> left = {"hsk\\1001\\change.ecs", "gzk\\change.ecs.refused", "hsk\\1001\\zzkm#old.edb",
                                         "hsk\\1001\\zzkm#old.edt", "rsk\\hmc.edb.new", "gzk\\out.yj.part",
                                         "cdk\\a.yjpart", "hsk\\readme.txt", "cdk\\run.exe"};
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
  EXPECT_TRUE(fs::FileExists(Path("hsk\\readme.txt")));
  EXPECT_FALSE(fs::FileExists(Path("hsk\\1001\\change.ecs")));  // the journal of the data replaced is gone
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
  EXPECT_FALSE(fs::Exists(Path("out\\out.yj.part")));
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), pz));

  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);
  ASSERT_TRUE(fs::CreateFolder(Path("zdbf")));
  const std::vector<std::string> parts = {"out\\main.yj.part", "zdbf\\main1.yj.part", "zdbf\\main2.yj.part",
                                          "zdbf\\hfq.yj.part"};
  for (const std::string& part : parts) ASSERT_TRUE(fs::WriteFile(Path(part), "killed"));
  ASSERT_TRUE(fs::WriteFile(Path("out\\other.part"), "not ours"));
  RemoveStaleArchiveParts(Settings());
  for (const std::string& part : parts) EXPECT_FALSE(fs::Exists(Path(part))) << part;
  EXPECT_TRUE(fs::Exists(Path("out\\other.part")));
  EXPECT_TRUE(fs::Exists(Path("out\\main.yj")));
}

}  // namespace
}  // namespace yj::maintenance
