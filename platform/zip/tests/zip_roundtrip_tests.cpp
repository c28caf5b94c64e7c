// Compressing a tree and extracting it again: names, folders, contents,
// progress, foreign GBK-named archives, and what stays in place on cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "testing/temp_program_folder.h"

namespace yj::zip {
namespace {

using testing::ArchiveNames;
using testing::BuildArchive;
using testing::File;
using testing::Folder;
using testing::RawEntry;
using testing::Snapshot;

// Starts with each of the 256 byte values once, so every value appears in the archive, then pads
// with the top byte of a linear congruential sequence seeded with 12345.
std::string BinaryBytes(std::size_t size) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  std::uint32_t x = 12345;
  while (bytes.size() < size) {
    x = x * 1664525u + 1013904223u;
    bytes += static_cast<char>(x >> 24);
  }
  return bytes;
}

// Records every (done, total) report and always answers true, so it never cancels; the callback
// captures this, so the log must outlive the compress or extract call.
struct ProgressLog {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  ZipProgress Callback() {
    return [this](std::uint64_t done, std::uint64_t total) {
      calls.emplace_back(done, total);
      return true;
    };
  }
  // Every call has the same total, done never falls, the last call is done == total.
  void ExpectCompleteWithTotal(std::uint64_t total) const {
    // An empty log fails here, so a run with nothing to do must still report at least once.
    ASSERT_FALSE(calls.empty());
    std::uint64_t last = 0;
    for (const auto& [done, t] : calls) {
      EXPECT_EQ(t, total);
      EXPECT_GE(done, last);
      last = done;
    }
    EXPECT_EQ(calls.back().first, total);
  }
};

// m_program is declared first, so it is built before the three paths below are derived from it;
// moving it down would build them from an unset folder.
class ZipRoundTrip : public ::testing::Test {
 protected:
  yj::testing::TempProgramFolder m_program;
  std::string m_source = m_program / "源";
  std::string m_archive = m_program / "main.yj";
  std::string m_target = m_program / "恢复";

  void Put(std::string_view relative, std::string_view bytes) {
    const std::string path = fs::JoinPath(m_source, relative);
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(path)));
    ASSERT_TRUE(fs::WriteFile(path, bytes));
  }
};

TEST_F(ZipRoundTrip, TreeComesBackWithChineseNamesEmptyFoldersAndBinaryContent) {
  const std::string binary = BinaryBytes(300 * 1024);
  const std::string voucher = "凭证数据";
  const std::string settings = "[备份目录]\r\n路径=D:\\备份\r\n";
  Put("hsk\\1001\\凭证.edb", voucher);
  Put("rsk\\誠信\\照片.bin", binary);  // 誠 has 0x5C as its trail byte
  Put("gzk\\空文件.txt", "");
  Put("cdk.ini", settings);
  // Put makes only files and their parents, so empty folders are made here; they add no bytes to
  // the progress total.
  ASSERT_TRUE(fs::CreateFolder(m_source + "\\hsk\\1001\\空文件夹"));
  ASSERT_TRUE(fs::CreateFolder(m_source + "\\dzk"));

  ProgressLog packing;
  const ZipResult packed = CompressFolder(m_source, m_archive, packing.Callback());
  ASSERT_TRUE(packed.ok) << packed.error;
  // The total counts file contents only, so the empty file and the folders add nothing to it.
  const std::uint64_t contentBytes = binary.size() + voucher.size() + settings.size();
  packing.ExpectCompleteWithTotal(contentBytes);
  // More than two reports shows that progress comes during the work, not only at its start and
  // end.
  EXPECT_GT(packing.calls.size(), 2u);

  // Relative '/' paths in UTF-8, every folder an entry, each folder before its contents.
  std::vector<std::string> expected = {"cdk.ini", "dzk/", "gzk/", "gzk/空文件.txt", "hsk/", "hsk/1001/",
                                       "hsk/1001/凭证.edb", "hsk/1001/空文件夹/", "rsk/", "rsk/誠信/",
                                       "rsk/誠信/照片.bin"};
  std::vector<std::string> stored;
  for (const auto& name : ArchiveNames(m_archive)) {
    EXPECT_TRUE(name.utf8) << name.raw;
    // Names are turned back into the program's own encoding to compare with the literals; both
    // lists are sorted, so only the set of names is checked here, not the order of the walk.
    stored.push_back(text::Utf8ToGbkReporting(name.raw).text);
  }
  std::sort(stored.begin(), stored.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
  // A successful run leaves no .part file beside the archive.
  EXPECT_FALSE(fs::Exists(m_archive + ".part").There());

  ProgressLog unpacking;
  const ZipResult unpacked = ExtractArchive(m_archive, m_target, unpacking.Callback());
  ASSERT_TRUE(unpacked.ok) << unpacked.error;
  unpacking.ExpectCompleteWithTotal(2 * contentBytes);  // checked once, written once
  // Snapshot compares the whole tree, including empty folders and the empty file.
  EXPECT_EQ(Snapshot(m_target), Snapshot(m_source));
  EXPECT_EQ(fs::ReadFile(m_target + "\\rsk\\誠信\\照片.bin"), binary);
}

TEST_F(ZipRoundTrip, ExtractionReplacesFilesOfTheArchiveAndKeepsTheOthers) {
  Put("hsk\\a.edb", "新");
  ASSERT_TRUE(CompressFolder(m_source, m_archive).ok);
  ASSERT_TRUE(fs::CreateFolder(m_target + "\\hsk"));
  ASSERT_TRUE(fs::WriteFile(m_target + "\\hsk\\a.edb", "旧的内容"));
  ASSERT_TRUE(fs::WriteFile(m_target + "\\hsk\\b.edb", "不在压缩文件中"));

  // a.edb is in the archive and gets replaced; b.edb is not and must survive untouched.
  ASSERT_TRUE(ExtractArchive(m_archive, m_target).ok);
  EXPECT_EQ(fs::ReadFile(m_target + "\\hsk\\a.edb"), "新");
  EXPECT_EQ(fs::ReadFile(m_target + "\\hsk\\b.edb"), "不在压缩文件中");
  // Listing the folder also shows that no leftover part file sits beside the two.
  EXPECT_EQ(fs::ListFiles(m_target + "\\hsk").Names(), (std::vector<std::string>{"a.edb", "b.edb"}));
}

TEST_F(ZipRoundTrip, NativeNamesInGbkBytesAreStoredAsUtf8) {
  // A file some other program wrote with a GBK-byte name.
  ASSERT_TRUE(fs::CreateFolder(m_source));
  // Written with std::ofstream rather than fs::WriteFile, so the name does not pass through the
  // program's own file layer.
  std::ofstream(fs::NativePath(m_source) / std::string("旧名.txt")) << "x";
  ASSERT_TRUE(CompressFolder(m_source, m_archive).ok);
  const auto names = ArchiveNames(m_archive);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].utf8);
  // The stored name is the UTF-8 form of the GBK name, with the UTF-8 flag set.
  EXPECT_EQ(names[0].raw, text::GbkToUtf8("旧名.txt"));
  ASSERT_TRUE(ExtractArchive(m_archive, m_target).ok);
  EXPECT_EQ(fs::ReadFile(m_target + "\\旧名.txt"), "x");
}

TEST_F(ZipRoundTrip, EmptyFolderMakesAnEmptyArchive) {
  ASSERT_TRUE(fs::CreateFolder(m_source));
  ProgressLog log;
  ASSERT_TRUE(CompressFolder(m_source, m_archive, log.Callback()).ok);
  // An empty tree still gives one report, with done and total both 0.
  log.ExpectCompleteWithTotal(0);
  EXPECT_TRUE(ArchiveNames(m_archive).empty());
  EXPECT_TRUE(ExtractArchive(m_archive, m_target).ok);
  // Even an archive with no entries creates the target folder.
  EXPECT_TRUE(fs::FolderExists(m_target).There());
}

TEST_F(ZipRoundTrip, UnflaggedNamesAreGbkUnlessAUnixArchiverWroteUtf8) {
  const std::string gbkName = "软件说明\\誠信.txt";  // 誠 has 0x5C as its trail byte
  struct Case {
    RawEntry entry;
    const char* expected;
    const char* why;
  };
  const std::vector<Case> cases = {
      // Older Windows archivers: code-page bytes, '\' separators.
      {File(gbkName, "1").Unflagged().OnWindows(), "软件说明\\誠信.txt", "GBK from Windows"},
      {File("说.txt", "2").Unflagged().OnWindows(), "说.txt", "GBK that is valid UTF-8 by chance"},
      {File(gbkName, "3").Unflagged(), "软件说明\\誠信.txt", "GBK from Unix"},
      {File(text::GbkToUtf8("数据/凭证.txt"), "4").Unflagged(), "数据\\凭证.txt", "Info-ZIP UTF-8 from Unix"},
      {Folder("空\\").Unflagged().OnWindows(), "空\\", "GBK folder from Windows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The target is cleared on each round, so the snapshot holds only this case's entry.
    ASSERT_TRUE(fs::DeleteFolder(m_target));
    ASSERT_TRUE(BuildArchive(m_archive, {c.entry}));
    const ZipResult r = ExtractArchive(m_archive, m_target);
    ASSERT_TRUE(r.ok) << r.error;
    const auto files = Snapshot(m_target);
    EXPECT_EQ(files.count(c.expected), 1u) << ::testing::PrintToString(files);
    // A folder entry has no data to compare.
    if (!c.entry.folder) {
      EXPECT_EQ(files.at(c.expected), c.entry.data);
    }
  }
}

TEST_F(ZipRoundTrip, CancelledCompressionLeavesTheOlderArchiveAlone) {
  Put("big.bin", BinaryBytes(512 * 1024));
  ASSERT_TRUE(fs::WriteFile(m_archive, "上次的备份"));
  int calls = 0;
  // The first two reports answer true and the third answers false, so the run stops at the third
  // report; calls == 3 shows that nothing is reported after the cancel.
  const ZipResult r = CompressFolder(m_source, m_archive, [&](std::uint64_t, std::uint64_t) { return ++calls < 3; });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "操作已取消");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(fs::ReadFile(m_archive), "上次的备份");
  // Only the older archive is left among the program folder's files: no part file survives the
  // cancel.
  EXPECT_EQ(fs::ListFiles(m_program.Path()).Names(), (std::vector<std::string>{"main.yj"}));
}

TEST_F(ZipRoundTrip, MissingFolderOrUnwritableArchiveIsAnError) {
  ZipResult r = CompressFolder(m_program / "没有", m_archive);
  EXPECT_FALSE(r.ok);
  // The error names the missing source folder.
  EXPECT_NE(r.error.find("没有"), std::string::npos) << r.error;

  Put("a.txt", "a");
  // The archive's parent folder does not exist, so writing the archive fails.
  r = CompressFolder(m_source, m_program / "没有的文件夹\\main.yj");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("无法写入压缩文件"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace yj::zip
