// Archives made from a list of roots: folders with their trees, single files,
// missing folders as empty entries; the archive comes back whole on
// extraction and a failed run leaves the older archive alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "testing/temp_program_folder.h"

namespace yj::zip {
namespace {

class ZipRoots : public ::testing::Test {
 protected:
  yj::testing::TempProgramFolder m_program;
  void Put(std::string_view relative, std::string_view bytes) {
    const std::string path = m_program / relative;
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(path)));
    ASSERT_TRUE(fs::WriteFile(path, bytes));
  }
};

TEST_F(ZipRoots, FoldersFilesAndMissingFoldersUnderTheirEntryNames) {
  Put("数据\\hsk\\1001\\pz.edb", std::string(5000, 'x'));
  Put("数据\\hsk\\zzkm.edb", "abc");
  Put("数据\\cdk.ini", "settings");
  const std::string archive = m_program / "out\\main.yj";
  ASSERT_TRUE(fs::CreateFolder(m_program / "out"));
  const ZipResult r = CompressRoots({{"hsk", m_program / "数据\\hsk"},
                                     {"missing", m_program / "数据\\没有"},
                                     {"cdk.ini", m_program / "数据\\cdk.ini"}},
                                    archive);
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::string> names;
  for (const auto& n : testing::ArchiveNames(archive)) names.push_back(n.raw);
  EXPECT_NE(std::find(names.begin(), names.end(), "hsk/1001/pz.edb"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "missing/"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "cdk.ini"), names.end());

  ASSERT_TRUE(ExtractArchive(archive, m_program / "back").ok);
  EXPECT_EQ(fs::ReadFile(m_program / "back\\hsk\\1001\\pz.edb"), std::string(5000, 'x'));
  EXPECT_EQ(fs::ReadFile(m_program / "back\\cdk.ini"), "settings");
  EXPECT_TRUE(fs::FolderExists(m_program / "back\\missing").There());
}

TEST_F(ZipRoots, TheCallerLeavesFilesOutByTheirPathsAndKeepsEveryFolder) {
  Put("数据\\hsk\\1001\\pz.edb", "books");
  Put("数据\\hsk\\1001\\change.ecs", "journal");
  Put("数据\\hsk\\账簿\\说明.edb", "kept");
  Put("数据\\hsk\\账簿\\留下.part", "left over");
  const std::string archive = m_program / "main.yj";
  std::vector<std::string> asked;
  const ZipResult r = CompressRoots({{"hsk", m_program / "数据\\hsk"}}, archive, {}, [&](std::string_view path) {
    asked.emplace_back(path);
    return path.find("change.ecs") == std::string_view::npos && path.find(".part") == std::string_view::npos;
  });
  ASSERT_TRUE(r.ok) << r.error;
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"hsk\\1001\\change.ecs", "hsk\\1001\\pz.edb", "hsk\\账簿\\留下.part",
                                             "hsk\\账簿\\说明.edb"}));
  std::vector<std::string> names;
  for (const auto& n : testing::ArchiveNames(archive)) names.push_back(text::Utf8ToGbkReporting(n.raw).text);
  EXPECT_EQ(names, (std::vector<std::string>{"hsk/", "hsk/1001/", "hsk/1001/pz.edb", "hsk/账簿/", "hsk/账簿/说明.edb"}));
}

TEST_F(ZipRoots, AnUnwritableArchiveFailsAndKeepsTheOlderOne) {
  Put("a\\f.txt", "1111111111");
  Put("a\\g.txt", "2222222222");
  Put("out\\main.yj", "older");
  const ZipResult r = CompressRoots({{"a", m_program / "a"}}, m_program / "nowhere\\main.yj");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(fs::ReadFile(m_program / "out\\main.yj"), "older");
  const ZipResult cancelled = CompressRoots({{"a", m_program / "a"}}, m_program / "out\\main.yj",
                                            [](std::uint64_t, std::uint64_t) { return false; });
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(fs::ReadFile(m_program / "out\\main.yj"), "older");
}

// An archive below the program folder is written by the rule of every
// write there: with a link (symbolic, or a second name) standing at its
// part, which the disk refused once to remove, or with its folder a link to
// a folder beside the program folder, the archive is refused with the
// reason, and what the link leads to keeps its bytes; the older archive
// stays.
TEST_F(ZipRoots, NoArchiveIsWrittenThroughALinkBelowTheProgramFolder) {
  Put("a\\f.txt", "1111111111");
  const std::string beside = fs::MakeTempFolder("yj-beside");
  ASSERT_FALSE(beside.empty());
  const std::string victim = fs::JoinPath(beside, "victim");
  const std::string archive = m_program / "zdbf\\main1.yj";
  const std::string part = archive + ".part";
  struct Case {
    const char* what;
    std::function<void(std::error_code&)> lay;
    bool removalRefused;
  };
  const Case cases[] = {
      {"a link at the part",
       [&](std::error_code& ec) { std::filesystem::create_symlink(fs::NativePath(victim), fs::NativePath(part), ec); },
       true},
      {"a second name of a file beside at the part",
       [&](std::error_code& ec) {
         std::filesystem::create_hard_link(fs::NativePath(victim), fs::NativePath(part), ec);
       },
       true},
      {"the archive's folder a link to a folder beside",
       [&](std::error_code& ec) {
         std::filesystem::remove_all(fs::NativePath(m_program / "zdbf"), ec);
         std::filesystem::create_directory_symlink(fs::NativePath(beside), fs::NativePath(m_program / "zdbf"), ec);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    std::filesystem::remove(fs::NativePath(m_program / "zdbf"), ec);  // a link left by a case
    Put("zdbf\\main1.yj", "older");
    ASSERT_TRUE(fs::WriteFile(victim, "victim"));
    c.lay(ec);
    ASSERT_FALSE(ec) << ec.message();
    if (c.removalRefused) fs::detail::FailOnceForTesting(fs::detail::FileOp::Remove, 1);
    const ZipResult r = CompressRoots({{"a", m_program / "a"}}, archive);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Remove, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("路径中有链接"), std::string::npos) << r.error;
    EXPECT_EQ(fs::ReadFile(victim), "victim");
    EXPECT_FALSE(fs::Exists(fs::JoinPath(beside, "main1.yj")).There());
    EXPECT_FALSE(fs::Exists(fs::JoinPath(beside, "main1.yj.part")).There());
    if (c.removalRefused) {
      EXPECT_EQ(fs::ReadFile(archive), "older");
    }
    std::filesystem::remove(fs::NativePath(part), ec);
  }
  std::error_code ec;
  std::filesystem::remove(fs::NativePath(m_program / "zdbf"), ec);
  fs::DeleteFolder(beside);
}

}  // namespace
}  // namespace yj::zip

namespace yj::zip {
namespace {

// A look the disk refuses at any root or folder the archive takes in (the
// backup's walk of the data folders) fails the archive with the disk's
// reason, never a folder zipped empty as if it were not there: the older
// archive stays, and no part is left beside it.
TEST_F(ZipRoots, ARefusedLookAtAnyFolderTakenInFailsTheArchiveWithTheDisksReason) {
  Put("数据\\hsk\\1001\\pz.edb", "books");
  Put("数据\\hsk\\zzkm.edb", "chart");
  Put("数据\\cdk.ini", "settings");
  Put("out\\main.yj", "older");
  const std::string archive = m_program / "out\\main.yj";
  const auto compress = [&] {
    return CompressRoots({{"hsk", m_program / "数据\\hsk"}, {"cdk.ini", m_program / "数据\\cdk.ini"}}, archive);
  };
  const std::uint64_t before = fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat);
  ASSERT_TRUE(compress().ok);
  const std::uint64_t looks = fs::detail::FileOpsForTesting(fs::detail::FileOp::Stat) - before;
  // hsk, hsk\1001 and cdk.ini at least.
  EXPECT_GE(looks, 3u);
  for (std::uint64_t n = 1; n <= looks; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(fs::WriteFile(archive, "older"));
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, static_cast<std::int64_t>(n));
    const ZipResult r = compress();
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("（磁盘读写错误）"), std::string::npos) << r.error;
    EXPECT_EQ(fs::ReadFile(archive), "older");
    EXPECT_TRUE(fs::FileExists(archive + ".part").NotThere());
  }
}

}  // namespace
}  // namespace yj::zip
