// Entries deflated on worker threads: files cut into blocks at every kind of
// boundary come back byte for byte with their CRCs checked, the entries stay
// in the order walked, the archive passes unzip's own test, and a file that
// changed size after the tree was walked fails naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "platform/zip/zip_deflate_pool.h"
#include "testing/temp_program_folder.h"

namespace yj::zip {
namespace {

using detail::DeflatePool;

// Bytes that deflate well (text) or not at all (noise).
std::string TextBytes(std::size_t size) {
  static const std::string Words[] = {"凭证 ", "科目 ", "摘要 ", "金额 ", "借方 ", "贷方 ", "1001 ", "2024-03-15 "};
  std::string bytes;
  std::uint32_t x = 7;
  while (bytes.size() < size) {
    x = x * 1664525u + 1013904223u;
    bytes += Words[x >> 29];
  }
  bytes.resize(size);
  return bytes;
}
std::string NoiseBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 99;
  for (char& c : bytes) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

class ZipParallel : public ::testing::Test {
 protected:
  yj::testing::TempProgramFolder m_program;
  void Put(std::string_view relative, std::string_view bytes) {
    const std::string path = m_program / relative;
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(path)));
    ASSERT_TRUE(fs::WriteFile(path, bytes));
  }
};

TEST_F(ZipParallel, FilesOfEveryBlockBoundaryComeBackWholeInTheirOrder) {
  constexpr std::size_t B = DeflatePool::BlockBytes;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a_empty.txt", ""},
      {"b_one.txt", "x"},
      {"c_block.txt", TextBytes(B)},
      {"d_block_plus_one.txt", TextBytes(B + 1)},
      {"e_three_blocks.txt", TextBytes(3 * B)},
      {"f_noise.jpg", NoiseBytes(5 * B + 17)},
      {"g_large.edb", TextBytes(40 * B + 3)},
  };
  for (const Case& c : cases) Put(std::string("data\\sub\\") + c.name, c.bytes);
  for (int i = 0; i < 200; ++i) Put("data\\small\\f" + std::to_string(1000 + i) + ".txt", TextBytes(100 + i * 37));

  const std::string archive = m_program / "out\\main.yj";
  ASSERT_TRUE(fs::CreateFolder(m_program / "out"));
  const ZipResult r = CompressRoots({{"data", m_program / "data"}}, archive);
  ASSERT_TRUE(r.ok) << r.error;

  // In the order walked: each folder before its contents, names sorted.
  std::vector<std::string> names;
  for (const auto& n : testing::ArchiveNames(archive)) names.push_back(n.raw);
  ASSERT_EQ(names.size(), 2 + 200 + 1 + cases.size());
  EXPECT_EQ(names[0], "data/");
  EXPECT_EQ(names[1], "data/small/");
  EXPECT_EQ(names[2], "data/small/f1000.txt");
  EXPECT_EQ(names.back(), "data/sub/g_large.edb");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  // The extraction decompresses every entry and checks its CRC and length.
  const ZipResult back = ExtractArchive(archive, m_program / "back");
  ASSERT_TRUE(back.ok) << back.error;
  for (const Case& c : cases)
    EXPECT_EQ(fs::ReadFile(m_program / "back\\data\\sub\\" + c.name), std::optional<std::string>(c.bytes)) << c.name;
  EXPECT_EQ(testing::Snapshot(m_program / "back\\data\\small"), testing::Snapshot(m_program / "data\\small"));

  // Other tools read it too, where unzip is installed.
  if (std::system("unzip -v >/dev/null 2>&1") == 0) {
    const std::string test = "unzip -tqq '" + fs::NativePath(archive).string() + "' >/dev/null";
    EXPECT_EQ(std::system(test.c_str()), 0);
  }
}

// Each block is deflated or stored on its own merits: text shrinks, noise is
// stored without growing beyond the stored blocks' headers, and text after a
// block of noise in the same file still shrinks.
TEST_F(ZipParallel, TextShrinksNoiseIsStoredAndEachBlockIsJudgedOnItsOwn) {
  constexpr std::size_t B = DeflatePool::BlockBytes;
  struct Case {
    const char* name;
    std::string bytes;
    double atMost;  // compressed size / size
  };
  const std::vector<Case> cases = {
      {"text.edb", TextBytes(10 * B), 0.40},
      {"noise.jpg", NoiseBytes(10 * B), 1.001},
      {"noise_then_text.edb", NoiseBytes(B) + TextBytes(9 * B), 0.50},
      {"text_then_noise.edb", TextBytes(9 * B) + NoiseBytes(B), 0.50},
  };
  for (const Case& c : cases) Put(std::string("d\\") + c.name, c.bytes);
  const std::string archive = m_program / "main.yj";
  ASSERT_TRUE(CompressRoots({{"d", m_program / "d"}}, archive).ok);

  int err = 0;
  zip_t* za = zip_open(testing::Utf8Path(archive).c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  for (const Case& c : cases) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, (std::string("d/") + c.name).c_str(), 0, &st), 0) << c.name;
    EXPECT_LE(double(st.comp_size), c.atMost * double(c.bytes.size())) << c.name;
  }
  zip_discard(za);
  const ZipResult back = ExtractArchive(archive, m_program / "back");
  ASSERT_TRUE(back.ok) << back.error;
  for (const Case& c : cases)
    EXPECT_EQ(fs::ReadFile(m_program / "back\\d\\" + c.name), std::optional<std::string>(c.bytes)) << c.name;
}

TEST_F(ZipParallel, AFileThatChangedSizeSinceTheWalkFailsNamingIt) {
  constexpr std::size_t B = DeflatePool::BlockBytes;
  Put("t\\grew.txt", TextBytes(2 * B + 5));
  Put("t\\shrank.txt", TextBytes(2 * B + 5));
  const auto native = [&](std::string_view name) { return fs::NativePath(m_program / name); };
  struct Case {
    const char* name;
    std::uint64_t listedSize;
    const char* why;
  };
  const Case cases[] = {{"t\\grew.txt", 2 * B, "文件在备份时变长了"},
                        {"t\\shrank.txt", 3 * B, "文件在备份时变短了"},
                        {"t\\gone.txt", 10, ""}};
  for (const Case& c : cases) {
    const std::filesystem::path::string_type empty = native("t\\other").native(), path = native(c.name).native();
    DeflatePool pool({{&empty, 0}, {&path, c.listedSize}}, 6, 4);
    DeflatePool::Block block;
    bool failed = false;
    while (!failed && !(block.file == 1 && block.last)) failed = !pool.Take(block);
    EXPECT_TRUE(failed) << c.name;
    EXPECT_EQ(pool.FailedFile(), native(c.name)) << c.name;
    if (*c.why) EXPECT_EQ(pool.Reason(), c.why) << c.name;
    else EXPECT_EQ(pool.Reason(), "文件或目录不存在") << c.name;
  }
}

}  // namespace
}  // namespace yj::zip
