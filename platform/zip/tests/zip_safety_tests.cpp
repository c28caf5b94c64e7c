// Extraction of hostile or damaged archives: nothing lands outside the
// target, a refused or damaged archive writes nothing at all, and a cancel
// before writing leaves the target as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/text/gbk.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "testing/temp_program_folder.h"

namespace yj::zip {
namespace {

using testing::BuildArchive;
using testing::File;
using testing::Folder;
using testing::RawEntry;
using testing::Snapshot;

class ZipSafety : public ::testing::Test {
 protected:
  yj::testing::TempProgramFolder m_program;
  std::string m_archive = m_program / "out.yj";
  // The target lies two levels down, so "../x" and "../../x" both stay inside
  // the program folder, where the test can look for them.
  std::string m_target = m_program / "安装\\目标";

  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(m_target));
    ASSERT_TRUE(fs::WriteFile(m_target + "\\原有.txt", "原有内容"));
  }
  std::map<std::string, std::string> TargetBefore() const { return {{"原有.txt", "原有内容"}}; }
};

TEST_F(ZipSafety, EntriesLeavingTheTargetRefuseTheWholeArchive) {
  const std::string outside = m_program.Path() + "/外面.txt";  // absolute
  struct Case {
    RawEntry bad;
    const char* why;
  };
  const std::vector<Case> cases = {
      {File("../外面.txt", "x"), "parent"},
      {File("a/../../外面.txt", "x"), "parent inside"},
      {File("a\\..\\..\\外面.txt", "x"), "backslash parent"},
      {File("..\\..\\外面.txt", "x").Unflagged(), "unflagged backslash parent"},
      {File(outside, "x"), "absolute"},
      {File("\\\\server\\share\\x", "x"), "network path"},
      {File("C:\\外面.txt", "x"), "drive letter"},
      {File("C:外面.txt", "x"), "drive-relative"},
      {File("链接", "../..").Mode(0120777), "symbolic link"},
      {File("设备", "").Mode(0020666), "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A harmless entry first: it must not be written either.
    ASSERT_TRUE(BuildArchive(m_archive, {File("先写.txt", "ok"), Folder("子/"), c.bad}));
    const ZipResult r = ExtractArchive(m_archive, m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("拒绝解压"), std::string::npos) << r.error;
    EXPECT_EQ(Snapshot(m_target), TargetBefore());
    EXPECT_EQ(Snapshot(m_program / "安装"), (std::map<std::string, std::string>{
                                                 {"目标\\", "<folder>"}, {"目标\\原有.txt", "原有内容"}}));
    EXPECT_FALSE(fs::Exists(m_program / "外面.txt").There());
  }
}

TEST_F(ZipSafety, HarmlessOddNamesAreAccepted) {
  ASSERT_TRUE(BuildArchive(m_archive, {File("./a//b.txt", "b"), Folder("./"),
                                       File("名..称.txt", "c")}));
  const ZipResult r = ExtractArchive(m_archive, m_target);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(fs::ReadFile(m_target + "\\a\\b.txt"), "b");
  EXPECT_EQ(fs::ReadFile(m_target + "\\名..称.txt"), "c");
}

TEST_F(ZipSafety, DamagedArchivesAreErrorsAndWriteNothing) {
  // A good archive to damage: a stored entry whose bytes can be found and changed.
  const std::string marker = "这是会被改坏的内容0123456789";
  ASSERT_TRUE(BuildArchive(m_archive, {File("原有.txt", "新内容"),
                                       File("坏.txt", marker).Stored()}));
  const std::string good = fs::ReadFile(m_archive).value();
  ASSERT_NE(good.find(marker), std::string::npos);

  std::string badCrc = good;
  badCrc[badCrc.find(marker) + 3] ^= 0x01;
  struct Case {
    std::string bytes;
    const char* why;
  };
  const std::vector<Case> cases = {
      {good.substr(0, good.size() / 2), "truncated"},
      {good.substr(0, good.size() - 10), "end record cut"},
      {badCrc, "bad CRC"},
      {"这不是压缩文件，只是一段文字。", "not a zip"},
      {"", "empty file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(fs::WriteFile(m_archive, c.bytes));
    const ZipResult r = ExtractArchive(m_archive, m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("损坏"), std::string::npos) << r.error;
    // The good first entry would replace 原有.txt: the check comes before any write.
    EXPECT_EQ(Snapshot(m_target), TargetBefore());
    EXPECT_EQ(fs::ListFiles(m_program.Path()).Names(), std::vector<std::string>{"out.yj"});
  }
}

// A missing archive is said as missing; one the disk refused to look at
// is said with the disk's reason, never as missing or damaged.
TEST_F(ZipSafety, MissingArchiveIsAnError) {
  const ZipResult r = ExtractArchive(m_program / "main.zip", m_target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "压缩文件不存在：" + fs::ShownPath(m_program / "main.zip"));  // one separator
  ASSERT_TRUE(BuildArchive(m_archive, {File("原有.txt", "新内容")}));
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 1);
  const ZipResult unlooked = ExtractArchive(m_archive, m_target);
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
  EXPECT_FALSE(unlooked.ok);
  EXPECT_EQ(unlooked.error, "无法查看压缩文件：" + fs::ShownPath(m_archive) + "（磁盘读写错误）");
  EXPECT_EQ(Snapshot(m_target), TargetBefore());
}

TEST_F(ZipSafety, CancelWhileCheckingWritesNothing) {
  std::string big(256 * 1024, 'x');
  ASSERT_TRUE(BuildArchive(m_archive, {File("原有.txt", "新内容"), File("大.bin", big)}));
  int calls = 0;
  const ZipResult r = ExtractArchive(m_archive, m_target, [&](std::uint64_t, std::uint64_t) { return ++calls < 2; });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "操作已取消");
  EXPECT_EQ(Snapshot(m_target), TargetBefore());
}

TEST_F(ZipSafety, FileWhereTheTargetHasAFolderIsRefusedBeforeWriting) {
  ASSERT_TRUE(fs::CreateFolder(m_target + "\\hsk"));
  ASSERT_TRUE(BuildArchive(m_archive, {File("原有.txt", "新内容"), File("hsk", "文件")}));
  const ZipResult r = ExtractArchive(m_archive, m_target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(fs::ReadFile(m_target + "\\原有.txt"), "原有内容");
  EXPECT_TRUE(fs::FolderExists(m_target + "\\hsk").There());
}

TEST_F(ZipSafety, NamesTheTargetCannotHoldOrThatRepeatRefuseTheArchiveBeforeWriting) {
  std::string longChinese;
  for (int i = 0; i < 100; ++i) longChinese += "名";  // 200 bytes of GBK, 300 of UTF-8
  std::string deep;
  for (int i = 0; i < 60; ++i) deep += std::string(99, 'd') + "\\";
  struct Case {
    const char* why;
    std::vector<RawEntry> entries;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"300-byte component", {File(std::string(300, 'a') + ".txt", "x")}, "名称过长"},
      {"6000-byte path", {File(deep + "x.txt", "x")}, "路径过长"},
      {"GBK name longer in UTF-8", {File(longChinese + ".txt", "x").Unflagged().OnWindows()}, "名称过长"},
      {"a name that only fits without the part suffix", {File(std::string(250, 'b'), "x")}, "名称过长"},
      {"same name, other separator", {File("数据/重复.txt", "一"), File("数据\\重复.txt", "二")}, "损坏"},
      {"same name, other letter case", {File("hsk/PZ.EDB", "一"), File("hsk/pz.edb", "二")}, "损坏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<RawEntry> entries = {File("原有.txt", "新内容"), Folder("新文件夹")};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    ASSERT_TRUE(BuildArchive(m_archive, entries));
    const ZipResult r = ExtractArchive(m_archive, m_target);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(Snapshot(m_target), TargetBefore());
    EXPECT_FALSE(fs::FolderExists(m_target + "\\新文件夹").There());
  }

  // The very same name twice (written by an archiver that does not check).
  ASSERT_TRUE(BuildArchive(m_archive, {File("原有.txt", "新内容"), File("dup1.txt", "一"), File("dup2.txt", "二")}));
  std::string bytes = fs::ReadFile(m_archive).value();
  for (std::size_t at = bytes.find("dup2.txt"); at != std::string::npos; at = bytes.find("dup2.txt")) bytes[at + 3] = '1';
  ASSERT_TRUE(fs::WriteFile(m_archive, bytes));
  const ZipResult r = ExtractArchive(m_archive, m_target);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("损坏"), std::string::npos) << r.error;
  EXPECT_EQ(Snapshot(m_target), TargetBefore());
}

TEST_F(ZipSafety, AFileThatCannotBeWrittenLeavesTheTargetAsItWas) {
  // The second file's part cannot be made (a folder stands in its way).
  ASSERT_TRUE(fs::CreateFolder(m_target + "\\b.txt.yjpart"));
  ASSERT_TRUE(BuildArchive(m_archive, {File("原有.txt", "新内容"), File("新/a.txt", "一"), File("b.txt", "二")}));
  const ZipResult r = ExtractArchive(m_archive, m_target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(fs::ReadFile(m_target + "\\原有.txt"), "原有内容");
  EXPECT_FALSE(fs::FolderExists(m_target + "\\新").There());
  EXPECT_FALSE(fs::FileExists(m_target + "\\原有.txt.yjpart").There());
}

}  // namespace
}  // namespace yj::zip

namespace yj::zip {
namespace {

// Each bound of ExtractLimits refuses from the central directory, naming
// itself, before anything is read or written; within its bounds the same
// archive extracts.
TEST_F(ZipSafety, LimitsRefuseFromTheCentralDirectoryNamingTheBound) {
  const std::string zeros(2 << 20, '\0');  // 2 MiB that deflate to about 2 KiB
  ASSERT_TRUE(BuildArchive(m_archive, {Folder("账簿/"), File("账簿/零.edb", zeros), File("账簿/小.edb", "abc")}));
  struct Case {
    const char* what;
    ExtractLimits limits;
    const char* named;  // in the refusal
  };
  ExtractLimits entries, ratio, total, space, name;
  entries.maxEntries = 2;
  ratio.maxRatio = 100;
  ratio.ratioFromBytes = 1 << 20;
  total.maxTotalBytes = 2 << 20;
  space.needFreeSpace = true;
  space.reserveBytes = UINT64_MAX / 2;
  std::vector<std::string> asked;
  name.refuseEntry = [&](std::string_view path, bool isFolder) {
    asked.push_back(std::string(path) + (isFolder ? "\\" : ""));
    return path == "账簿\\小.edb" ? std::string("不要小表") : std::string();
  };
  const std::vector<Case> cases = {
      {"entries", entries, "条目过多（3 个，最多 2 个）"},
      {"ratio", ratio, "压缩比异常"},
      {"total", total, "解压后过大（3 MB，最多 2 MB）"},
      {"free space", space, "磁盘空间不足"},
      {"a name the caller refuses", name, "不要小表"},
  };
  for (const Case& c : cases) {
    const ZipResult r = ExtractArchive(m_archive, m_target, {}, c.limits);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.named), std::string::npos) << c.what << ": " << r.error;
    EXPECT_EQ(Snapshot(m_target), TargetBefore()) << c.what;
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"账簿\\", "账簿\\零.edb", "账簿\\小.edb"}));

  ExtractLimits within;
  within.maxEntries = 3;
  within.maxRatio = 100;
  within.ratioFromBytes = 4 << 20;  // the zeros are too small to be judged
  within.maxTotalBytes = 3 << 20;
  within.needFreeSpace = true;
  const ZipResult r = ExtractArchive(m_archive, m_target, {}, within);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(fs::ReadFile(m_target + "\\账簿\\零.edb"), zeros);
}

// A crafted archive that declares more than its data hold is refused by the
// ratio it declares, not read: a few bytes that claim 64 GiB.
TEST_F(ZipSafety, ADeclaredFloodIsRefusedByItsRatioUnread) {
  ASSERT_TRUE(testing::BuildDeclaredArchive(m_archive, {{"hsk/pz.edb", std::uint64_t{64} << 30, "\x03", true}}));
  ExtractLimits limits;
  limits.maxRatio = 100;
  limits.ratioFromBytes = 1 << 20;
  const ZipResult r = ExtractArchive(m_archive, m_target, {}, limits);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("压缩比异常（68719476736 比 1，最多 100 比 1"), std::string::npos) << r.error;
  EXPECT_EQ(Snapshot(m_target), TargetBefore());
}

// A flood split into files each just under the size judged alone is
// judged by what the archive expands to: the files beyond the ratio count
// together (also beside incompressible data that keeps the whole archive's
// ratio low), and so does the whole archive against its own size. Text
// tables, which compress well but nowhere near a run of zeros, pass.
TEST_F(ZipSafety, ASplitBombIsRefusedWhateverTheSizesOfItsFiles) {
  ExtractLimits limits;
  limits.maxRatio = 100;
  limits.ratioFromBytes = 1 << 20;
  std::string noise(1 << 20, '\0');
  std::uint32_t seed = 7;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  std::string rows;  // a text table: numbered rows of codes, names and amounts
  for (int i = 0; rows.size() < (64 << 10); ++i)
    rows +=
        std::to_string(1001 + i % 97) + "|现金" + std::to_string(i) + "|" + std::to_string(i * 37 % 10007) + ".25|\n";
  struct Case {
    const char* what;
    std::vector<testing::DeclaredEntry> entries;
    const char* refusal;  // nullptr: extracted
  };
  std::vector<testing::DeclaredEntry> beside = testing::ZeroFilledEntries("hsk", 64, (1 << 20) - 1);
  beside.push_back({"hsk/noise.jpg", noise.size(), noise, false, testing::DeflateForArchive(noise).crc});
  std::vector<testing::DeclaredEntry> tables;
  const testing::Deflated table = testing::DeflateForArchive(rows);
  for (int i = 0; i < 100; ++i)
    tables.push_back({"hsk/" + std::to_string(i) + ".edb", rows.size(), table.data, true, table.crc});
  const std::vector<Case> cases = {
      {"64 zero-filled files of 1 MiB - 1 byte", testing::ZeroFilledEntries("hsk", 64, (1 << 20) - 1), "压缩比异常"},
      {"the same beside 1 MiB of noise", beside, "压缩比异常"},
      {"100 text tables of 64 KiB", tables, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::BuildDeclaredArchive(m_archive, c.entries)) << c.what;
    const ZipResult r = ExtractArchive(m_archive, m_target, {}, limits);
    if (!c.refusal) {
      EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
      EXPECT_EQ(fs::ReadFile(m_target + "\\hsk\\99.edb"), rows) << c.what;
      continue;
    }
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.refusal), std::string::npos) << c.what << ": " << r.error;
    EXPECT_EQ(Snapshot(m_target), TargetBefore()) << c.what;
  }
}

}  // namespace
}  // namespace yj::zip

namespace yj::zip {
namespace {

// A look at a folder on the way down that the disk refuses is that failure,
// said with its reason; never a folder taken for missing and a bare
// "无法创建文件夹" with the target half written.
TEST_F(ZipSafety, ALookRefusedOnTheWayDownFailsWithTheDisksReasonAndWritesNothing) {
  ASSERT_TRUE(BuildArchive(m_archive, {File("原有.txt", "新内容"), File("新/下/a.txt", "一"), File("b.txt", "二")}));
  int refused = 0;
  for (std::int64_t nth = 1; nth < 40; ++nth) {
    SCOPED_TRACE(nth);
    ASSERT_TRUE(fs::DeleteFolder(m_target));
    ASSERT_TRUE(fs::CreateFolder(m_target));
    ASSERT_TRUE(fs::WriteFile(m_target + "\\原有.txt", "原有内容"));
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, nth);
    const ZipResult r = ExtractArchive(m_archive, m_target);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    if (r.ok) {
      EXPECT_EQ(Snapshot(m_target), (std::map<std::string, std::string>{{"原有.txt", "新内容"},
                                                                        {"新\\", "<folder>"},
                                                                        {"新\\下\\", "<folder>"},
                                                                        {"新\\下\\a.txt", "一"},
                                                                        {"b.txt", "二"}}));
      break;
    }
    ++refused;
    EXPECT_NE(r.error.find("（磁盘读写错误）"), std::string::npos) << r.error;
    EXPECT_EQ(Snapshot(m_target), TargetBefore());
    EXPECT_FALSE(fs::FolderExists(m_target + "\\新").There());
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace yj::zip
