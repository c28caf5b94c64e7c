// The enciphered settings file: round trips, nothing readable on disk, and a
// wrong password, a cut or an altered byte reading as nothing, never garbage.
#include "platform/ini/enciphered_file.h"

#include <gtest/gtest.h>

#include "platform/cipher/key_derivation.h"
#include "platform/fs/fs.h"
#include "testing/temp_program_folder.h"

namespace yj::ini {
namespace {

// Settings text already in the CR LF form, with GBK names, so the checks below can search the
// stored bytes for pieces of it.
const std::string Content =
    "[是否开机备份]\r\n1=0\r\n[是否关机备份]\r\n1=0\r\n[单据编号]\r\n商品单据=真\r\n";

// m_path is declared after m_folder because members are initialized in declaration order, and the
// path is built from the folder.
class EncipheredFileTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder m_folder;
  std::string m_path = m_folder / "cdk.ini";
};

TEST_F(EncipheredFileTest, RoundTripsAndHidesTheContent) {
  ASSERT_TRUE(WriteEncipheredFile(m_path, Content, "settings-pw"));
  const auto stored = fs::ReadFile(m_path);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->substr(0, 4), "YJEF");
  // The stored size is the header, then exactly as many bytes as the content, then 16 more, so the
  // enciphered body keeps the content's length.
  EXPECT_EQ(stored->size(), EncipheredFileHeaderBytes + Content.size() + 16);
  // Neither a GBK name nor an ASCII item line from the content may show up anywhere in the stored
  // bytes.
  EXPECT_EQ(stored->find("是否"), std::string::npos);
  EXPECT_EQ(stored->find("1=0"), std::string::npos);

  const auto content = OpenEncipheredFile(m_path, "settings-pw");
  EXPECT_EQ(content.state, EncipheredFileState::Read);
  EXPECT_EQ(content.bytes, Content);

  // Every write draws a new nonce.
  ASSERT_TRUE(WriteEncipheredFile(m_path, Content, "settings-pw"));
  // The content and password are the same, yet the stored bytes differ, and the new file still
  // reads back to the content.
  EXPECT_NE(fs::ReadFile(m_path), stored);
  EXPECT_EQ(ReadEncipheredFile(m_path, "settings-pw"), Content);
}

TEST_F(EncipheredFileTest, EmptyContentAndEmptyPasswordRoundTrip) {
  // Empty content and an empty password are both valid. A password of one blank is a different
  // password and is not trimmed to the empty one.
  ASSERT_TRUE(WriteEncipheredFile(m_path, "", ""));
  EXPECT_EQ(ReadEncipheredFile(m_path, ""), std::optional<std::string>(""));
  EXPECT_FALSE(ReadEncipheredFile(m_path, " ").has_value());
}

TEST_F(EncipheredFileTest, LinesRoundTripWithCrLf) {
  const std::vector<std::string> lines = {"[备份]", "路径=D:\\备份", "", "; 注释"};
  ASSERT_TRUE(WriteEncipheredLines(m_path, lines, "pw"));
  // Each line, the empty one and the last included, ends with CR LF in the deciphered text, and
  // reading lines splits that back into the same list.
  EXPECT_EQ(ReadEncipheredFile(m_path, "pw"), std::optional<std::string>("[备份]\r\n路径=D:\\备份\r\n\r\n; 注释\r\n"));
  EXPECT_EQ(ReadEncipheredLines(m_path, "pw"), lines);
}

TEST_F(EncipheredFileTest, StatesOfFilesThatDoNotRead) {
  // A missing file has its own state, and the lines reader gives nullopt for it rather than an
  // empty list.
  EXPECT_EQ(OpenEncipheredFile(m_path, "pw").state, EncipheredFileState::Missing);
  EXPECT_FALSE(ReadEncipheredLines(m_path, "pw").has_value());

  ASSERT_TRUE(WriteEncipheredFile(m_path, Content, "right"));
  // A wrong password gives Refused with no bytes at all, never partly deciphered text.
  const auto wrong = OpenEncipheredFile(m_path, "wrong");
  EXPECT_EQ(wrong.state, EncipheredFileState::Refused);
  EXPECT_EQ(wrong.bytes, "");

  // A plain INI file in its place is refused, not read as settings.
  ASSERT_TRUE(fs::WriteFile(m_path, Content));
  // Readable plain text in place of the enciphered file gets the same Refused state as a wrong
  // password.
  EXPECT_EQ(OpenEncipheredFile(m_path, "right").state, EncipheredFileState::Refused);

  ASSERT_TRUE(fs::CreateFolder(m_folder / "dir.ini"));
  // A folder at the path is NotReadable, kept apart from Refused. Writing into a folder that does
  // not exist fails and creates nothing.
  EXPECT_EQ(OpenEncipheredFile(m_folder / "dir.ini", "right").state, EncipheredFileState::NotReadable);
  EXPECT_FALSE(WriteEncipheredFile(m_folder / "no\\such\\cdk.ini", Content, "right"));
}

// Flipping the lowest bit of any one stored byte, header bytes included, must make deciphering
// fail.
TEST(EncipheredFileBytes, EveryAlteredOrCutByteIsRefused) {
  const std::string content = "[A]\r\nk=1\r\n";
  const std::string stored = EncipherFileBytes(content, "pw");
  ASSERT_EQ(DecipherFileBytes(stored, "pw"), content);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::string altered = stored;
    altered[i] = static_cast<char>(altered[i] ^ 0x01);
    EXPECT_FALSE(DecipherFileBytes(altered, "pw").has_value()) << "byte " << i;
  }
  // Cuts to nothing, to four bytes, to the bare header, to the header plus 15 bytes and to one
  // byte short all fail, and so does one extra byte after the end.
  for (std::size_t n : {std::size_t{0}, std::size_t{4}, EncipheredFileHeaderBytes,
                        EncipheredFileHeaderBytes + 15, stored.size() - 1}) {
    EXPECT_FALSE(DecipherFileBytes(stored.substr(0, n), "pw").has_value()) << "cut to " << n;
  }
  EXPECT_FALSE(DecipherFileBytes(stored + '\0', "pw").has_value());
}

TEST(EncipheredFileBytes, CostValuesOutOfBoundsAreRefusedBeforeAnyWork) {
  const std::string stored = EncipherFileBytes("x", "pw");
  struct Case {
    std::size_t at;
    char byte;
  };
  // Passes far beyond the bound / memory of 4 TiB / memory below the minimum.
  const Case cases[] = {{11, '\x7F'}, {15, '\x7F'}, {12, '\0'}};
  // Bytes 8 to 11 and 12 to 15 hold two little-endian 32-bit cost values, as withCost below writes
  // them. Each case overwrites a top byte, or at 12 clears the two low bytes, to push one value
  // out of range.
  for (const auto& c : cases) {
    std::string crafted = stored;
    crafted[c.at] = c.byte;
    if (c.at == 12) crafted[13] = '\0';
    EXPECT_FALSE(DecipherFileBytes(crafted, "pw").has_value()) << c.at;
  }
}

TEST(EncipheredFileBytes, OnlyTheProgramsOwnCostRangeIsDerived) {
  const std::string stored = EncipherFileBytes("x", "pw");
  auto withCost = [&](std::uint32_t ops, std::uint32_t memKiB) {
    std::string crafted = stored;
    for (int i = 0; i < 4; ++i) {
      crafted[8 + i] = static_cast<char>((ops >> (8 * i)) & 0xFF);
      crafted[12 + i] = static_cast<char>((memKiB >> (8 * i)) & 0xFF);
    }
    return crafted;
  };
  // 16 passes over 256 MiB took seconds per read; just past the accepted
  // range, or below the library's minimum, is refused as well: none derives.
  const std::uint64_t before = cipher::KeyDerivationsRun();
  // The cases are the slow cost quoted above, one past each maximum, zero passes, and 7 KiB of
  // memory.
  for (const auto& crafted :
       {withCost(16, 256 * 1024), withCost(EncipheredFileMaxOpsLimit + 1, EncipheredFileMemLimitKiB),
        withCost(EncipheredFileOpsLimit, EncipheredFileMaxMemLimitKiB + 1), withCost(0, EncipheredFileMemLimitKiB),
        withCost(EncipheredFileOpsLimit, 7)}) {
    EXPECT_FALSE(DecipherFileBytes(crafted, "pw").has_value());
  }
  EXPECT_EQ(cipher::KeyDerivationsRun(), before);
}

// After the first write, five reads and five rewrites with the same password derive no new key,
// while each read still sees the previous write.
TEST_F(EncipheredFileTest, ReadsAndWritesOfOneFileDeriveItsKeyOnce) {
  ASSERT_TRUE(WriteEncipheredFile(m_path, Content, "derive-once-pw"));
  const std::uint64_t before = cipher::KeyDerivationsRun();
  std::string written = Content;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ReadEncipheredFile(m_path, "derive-once-pw"), written);
    written = Content + std::to_string(i);
    ASSERT_TRUE(WriteEncipheredFile(m_path, written, "derive-once-pw"));
  }
  EXPECT_EQ(cipher::KeyDerivationsRun(), before);
}

}  // namespace
}  // namespace yj::ini
