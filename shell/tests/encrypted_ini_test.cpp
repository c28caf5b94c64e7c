// Items of the enciphered settings file: file-level rules, creation by the
// writer, and round trips through the enciphered file.
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/ini/enciphered_file.h"
#include "shell/session/encrypted_ini.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

// Every enciphering in these tests uses this password; the wrong-password test reads and writes
// with "other" instead.
constexpr std::string_view Password = "settings-password";

// Each test gets its own temporary program folder, so no settings file carries over from one test
// to the next.
class EncryptedIniTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder m_program;
  // This initialiser relies on m_program being declared first, because members are initialised in
  // declaration order.
  std::string m_path = m_program / "cdk.ini";
};

TEST_F(EncryptedIniTest, MissingFileReadsEmptyEvenWithADefault) {
  // The fifth argument is the default. A missing file reads as an empty text, not as that default,
  // and reading does not create the file.
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "是否关机备份", "1", "默认"), "");
  EXPECT_FALSE(fs::Exists(m_path).There());
}

TEST_F(EncryptedIniTest, WriterCreatesTheFileAndValuesReadBack) {
  ASSERT_TRUE(WriteEncryptedIniValue(m_path, Password, "开始", "打开", "1"));
  ASSERT_TRUE(WriteEncryptedIniValue(m_path, Password, "是否关机备份", "1", "0"));
  // A second write to the same section and key replaces its value, so the file keeps one 打开 line
  // under [开始].
  ASSERT_TRUE(WriteEncryptedIniValue(m_path, Password, "开始", "打开", "2"));

  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "开始", "打开"), "2");
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "是否关机备份", "1"), "0");
  // The default comes back only when the file can be read and the key or the whole section is
  // absent from it.
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "是否关机备份", "2", "默认"), "默认");
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "没有", "1", "默认"), "默认");
  // Sections keep the order in which they were first written. Each line ends in CR LF, and no
  // blank lines stand between sections.
  EXPECT_EQ(ini::ReadEncipheredFile(m_path, Password), "[开始]\r\n打开=2\r\n[是否关机备份]\r\n1=0\r\n");
  // Nothing of the content stands in the clear on disk.
  const std::string stored = fs::ReadFile(m_path).value_or("");
  EXPECT_EQ(stored.find("打开"), std::string::npos);
  EXPECT_EQ(stored.find("是否关机备份"), std::string::npos);
}

TEST_F(EncryptedIniTest, ReaderRulesOnAStoredFile) {
  ASSERT_TRUE(ini::WriteEncipheredFile(
      m_path, " [Abc]\r\nk=blank header\r\n[ABC]\r\nk=x=y\r\nk=\r\n key = v \r\n[next]\r\nz=1\r\n", Password));
  // The section name matches regardless of case (abc against [ABC]). The key " key " matches key
  // once its spaces are trimmed, while the value " v " keeps its spaces.
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "abc", "key", "d"), " v ");
  // The value is everything after the first '=', so "k=x=y" reads x=y. Neither the k under "
  // [Abc]" nor the later empty "k=" is returned.
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "abc", "k", "d"), "x=y");
  // z stands under [next], so the abc section lacks it and the default comes back.
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "abc", "z", "d"), "d");
}

TEST_F(EncryptedIniTest, AValueHoldingEqualsSignsReadsBackAsWritten) {
  // Each pass overwrites the same key, so every read returns the value of its own pass, a lone "="
  // included.
  for (const char* value : {"a=b", "c2VjcmV0==", "=", "x=1;y=2"}) {
    ASSERT_TRUE(WriteEncryptedIniValue(m_path, Password, "备份", "路径", value)) << value;
    EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "备份", "路径", "d"), value);
  }
}

TEST_F(EncryptedIniTest, WrongPasswordReadsEmptyAndWritesNothing) {
  ASSERT_TRUE(WriteEncryptedIniValue(m_path, Password, "开始", "打开", "1"));
  const std::string stored = fs::ReadFile(m_path).value_or("");
  // With the wrong password the reader returns an empty text, not the default.
  EXPECT_EQ(ReadEncryptedIniValue(m_path, "other", "开始", "打开", "d"), "");
  // A write with the wrong password fails and leaves the stored bytes as they were, and the right
  // password still reads the old value 1.
  EXPECT_FALSE(WriteEncryptedIniValue(m_path, "other", "开始", "打开", "2"));
  EXPECT_EQ(fs::ReadFile(m_path), stored);
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "开始", "打开"), "1");
}

TEST_F(EncryptedIniTest, WriterRefusesEmptyBlankAndMultiLineTexts) {
  struct Case {
    const char* what;
    std::string fileName, section, key, value;
  };
  const Case cases[] = {
      {"empty value", m_path, "a", "k", ""},
      {"blank value", m_path, "a", "k", "  "},
      {"blank key", m_path, "a", " ", "v"},
      {"empty section", m_path, "", "k", "v"},
      {"empty file name", "", "a", "k", "v"},
      {"line break in the value", m_path, "a", "k", "v\r\n[b]"},
      {"line break in the key", m_path, "a", "k\nx", "v"},
      {"= in the key (it would end the key)", m_path, "a", "k=x", "v"},
  };
  // Every case is refused. The check after the loop shows that none of them, the empty file name
  // included, left a file at m_path.
  for (const Case& c : cases) EXPECT_FALSE(WriteEncryptedIniValue(c.fileName, Password, c.section, c.key, c.value)) << c.what;
  EXPECT_FALSE(fs::Exists(m_path).There());
}

TEST_F(EncryptedIniTest, NameWithoutFolderLiesInTheSystemFolder) {
  // SystemFolder() is the program folder the fixture set up, so a bare name resolves under it.
  EXPECT_EQ(SystemFolder(), m_program.Path());
  // A bare file name is placed in that folder, while a name that already holds a folder comes back
  // unchanged.
  EXPECT_EQ(ResolveSettingsFileName("cdk.ini"), m_path);
  EXPECT_EQ(ResolveSettingsFileName(m_path), m_path);
  // A GBK trail byte 0x5C is no folder separator: 0x95 0x5C is one character.
  EXPECT_EQ(ResolveSettingsFileName("\x95\x5C.ini"), m_program / "\x95\x5C.ini");

  // Writing through the bare name reaches the same file that the full path then reads.
  ASSERT_TRUE(WriteEncryptedIniValue("cdk.ini", Password, "备份", "路径", "D:\\备份"));
  EXPECT_EQ(ReadEncryptedIniValue(m_path, Password, "备份", "路径"), "D:\\备份");
}

}  // namespace
}  // namespace yj::shell
