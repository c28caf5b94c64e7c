// The file-level INI routines: missing files, created files and sections,
// GBK bytes on disk, and writes that never replace a file they could not read.
#include "platform/ini/ini.h"

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "testing/temp_program_folder.h"

namespace yj::ini {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder m_folder;
  std::string m_path = m_folder / "vedi.ini";
};

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
  EXPECT_EQ(ReadIniString(m_path, "皮肤", "主窗", "skin\\bk\\2.jpg"), "skin\\bk\\2.jpg");
  EXPECT_TRUE(ReadIniSectionNames(m_path).empty());
  EXPECT_TRUE(ReadIniKeyNames(m_path, "皮肤").empty());
  EXPECT_TRUE(ReadIniSection(m_path, "皮肤").empty());
  EXPECT_TRUE(DeleteIniKey(m_path, "皮肤", "主窗"));
  EXPECT_TRUE(DeleteIniSection(m_path, "皮肤"));
  EXPECT_FALSE(fs::Exists(m_path).There());
}

TEST_F(IniFileTest, WriteCreatesTheFileInGbkWithCrLf) {
  ASSERT_TRUE(WriteIniString(m_path, "皮肤", "主窗", "skin\\bk\\4.jpg"));
  ASSERT_TRUE(WriteIniString(m_path, "皮肤", "子窗", "skin\\bk\\3.jpg"));
  ASSERT_TRUE(WriteIniString(m_path, "皮肤", "主窗", "skin\\bk\\5.jpg"));
  // Literals are GBK bytes, so this is the file byte for byte.
  EXPECT_EQ(fs::ReadFile(m_path), std::optional<std::string>("[皮肤]\r\n主窗=skin\\bk\\5.jpg\r\n子窗=skin\\bk\\3.jpg\r\n"));
  EXPECT_EQ(ReadIniString(m_path, "皮肤", "主窗"), "skin\\bk\\5.jpg");
  EXPECT_EQ(ReadIniKeyNames(m_path, "皮肤"), (std::vector<std::string>{"主窗", "子窗"}));

  EXPECT_TRUE(DeleteIniKey(m_path, "皮肤", "主窗"));
  EXPECT_EQ(ReadIniString(m_path, "皮肤", "主窗", "none"), "none");
  EXPECT_TRUE(DeleteIniSection(m_path, "皮肤"));
  EXPECT_TRUE(ReadIniSectionNames(m_path).empty());
}

TEST_F(IniFileTest, KeepsOtherLinesOfAnExistingFile) {
  ASSERT_TRUE(fs::WriteFile(m_path, "; 设置\n[A]\nx = 1\n\n[B]\ny=2\n"));
  ASSERT_TRUE(WriteIniString(m_path, "a", "X", "10"));
  ASSERT_TRUE(WriteIniString(m_path, "B", "z", "3"));
  EXPECT_EQ(fs::ReadFile(m_path), std::optional<std::string>("; 设置\r\n[A]\r\nx =10\r\n\r\n[B]\r\ny=2\r\nz=3\r\n"));
}

TEST_F(IniFileTest, FailedWritesChangeNothing) {
  ASSERT_TRUE(WriteIniString(m_path, "A", "k", "1"));
  EXPECT_FALSE(WriteIniString(m_path, "A", "k", "1\r\n[B]"));
  // A lead byte takes no line break, tab or other byte below 0x40 as its
  // second byte, and a text never ends in half a character.
  for (const auto& [key, value] : {std::pair{"k", "1\x81\r\n[B]"}, std::pair{"k", "\x81\nx=1"},
                                   std::pair{"k", "\x81\t"}, std::pair{"k", "ab\x81"}, std::pair{"k\x81\n", "1"}}) {
    EXPECT_FALSE(WriteIniString(m_path, "A", key, value)) << value;
  }
  EXPECT_FALSE(WriteIniString(m_path, "A\x81\n", "k", "1"));
  EXPECT_FALSE(WriteIniString(m_folder / "no\\such\\folder\\x.ini", "A", "k", "1"));
  // A folder in place of the file is neither read nor replaced.
  ASSERT_TRUE(fs::CreateFolder(m_folder / "dir.ini"));
  EXPECT_FALSE(WriteIniString(m_folder / "dir.ini", "A", "k", "1"));
  EXPECT_FALSE(DeleteIniKey(m_folder / "dir.ini", "A", "k"));
  EXPECT_TRUE(fs::FolderExists(m_folder / "dir.ini").There());
  EXPECT_EQ(fs::ReadFile(m_path), std::optional<std::string>("[A]\r\nk=1\r\n"));
}

// Several keys go in one write, all or none: a refused value leaves the
// keys before it unwritten too.
TEST_F(IniFileTest, SeveralKeysAreWrittenAllOrNone) {
  ASSERT_TRUE(WriteIniString(m_path, "A", "k", "1"));
  EXPECT_FALSE(WriteIniStrings(m_path, "窗口", {{"宽度", "800"}, {"高度", "6\r\n[B]"}, {"比例", "100"}}));
  EXPECT_FALSE(LastIniWriteError().empty());
  EXPECT_EQ(fs::ReadFile(m_path), std::optional<std::string>("[A]\r\nk=1\r\n"));
  ASSERT_TRUE(WriteIniStrings(m_path, "窗口", {{"宽度", "800"}, {"高度", "600"}, {"k", "2"}}));
  EXPECT_EQ(ReadIniString(m_path, "窗口", "宽度"), "800");
  EXPECT_EQ(ReadIniString(m_path, "窗口", "高度"), "600");
  EXPECT_EQ(ReadIniString(m_path, "A", "k"), "1");
}

}  // namespace
}  // namespace yj::ini
