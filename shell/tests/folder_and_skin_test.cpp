// The folder copy and the skin setting, on a temporary program folder.
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/draw/bitmap.h"
#include "platform/draw/image.h"
#include "shell/folder_copy.h"
#include "shell/login_window_skin.h"
#include "shell/skin_setting.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

// Writes a file, creating its folder first.
bool Put(const std::string& path, std::string_view bytes) {
  return fs::CreateFolder(fs::ParentFolder(path)) && fs::WriteFile(path, bytes);
}

TEST(CopyFolderTree, ReproducesTheTreeAndReplacesFiles) {
  testing::TempProgramFolder program;
  const std::string source = program / "ys";
  ASSERT_TRUE(Put(source + "\\cdk\\pswd.edb", "operators"));
  ASSERT_TRUE(Put(source + "\\hsk\\1001\\pz.edb", "vouchers"));
  ASSERT_TRUE(Put(source + "\\hsk\\1001\\zzkm.edb", "accounts"));
  ASSERT_TRUE(fs::CreateFolder(source + "\\lsk"));
  ASSERT_TRUE(Put(source + "\\.hidden\\x.edb", "skipped"));
  ASSERT_TRUE(Put(source + "\\说明.txt", "说明"));
  // An older file in the target is replaced; others stay.
  ASSERT_TRUE(Put(program / "hsk\\1001\\pz.edb", "old vouchers"));
  ASSERT_TRUE(Put(program / "hsk\\1001\\own.edb", "own"));

  int messageRuns = 0;
  EXPECT_TRUE(CopyFolderTree(source, program.Path(), [&] { ++messageRuns; }));
  EXPECT_EQ(messageRuns, 1);

  EXPECT_EQ(fs::ReadFile(program / "cdk\\pswd.edb"), "operators");
  EXPECT_EQ(fs::ReadFile(program / "hsk\\1001\\pz.edb"), "vouchers");
  EXPECT_EQ(fs::ReadFile(program / "hsk\\1001\\zzkm.edb"), "accounts");
  EXPECT_EQ(fs::ReadFile(program / "hsk\\1001\\own.edb"), "own");
  EXPECT_EQ(fs::ReadFile(program / "说明.txt"), "说明");
  EXPECT_TRUE(fs::FolderExists(program / "lsk"));
  EXPECT_FALSE(fs::Exists(program / ".hidden"));
}

TEST(CopyFolderTree, CreatesTheTargetOfAnEmptySource) {
  testing::TempProgramFolder program;
  ASSERT_TRUE(fs::CreateFolder(program / "empty"));
  EXPECT_TRUE(CopyFolderTree(program / "empty\\", program / "bfk\\new"));
  EXPECT_TRUE(fs::FolderExists(program / "bfk\\new"));
}

TEST(ReadSkinSetting, MainOrChildKeyWithDefault) {
  testing::TempProgramFolder program;
  EXPECT_EQ(ReadSkinSetting("skin\\bk\\3.jpg", false), "skin\\bk\\3.jpg");
  ASSERT_TRUE(ini::WriteIniString(program / "vedi.ini", "皮肤", "主窗", "skin\\bk\\5.jpg"));
  EXPECT_EQ(ReadSkinSetting("skin\\bk\\2.jpg", true), "skin\\bk\\5.jpg");
  EXPECT_EQ(ReadSkinSetting("skin\\bk\\3.jpg", false), "skin\\bk\\3.jpg");
  ASSERT_TRUE(ini::WriteIniString(program / "vedi.ini", "皮肤", "子窗", "skin\\bk\\1.jpg"));
  EXPECT_EQ(ReadSkinSetting("skin\\bk\\3.jpg", false), "skin\\bk\\1.jpg");
}

TEST(ReadSkinPicture, StoredFullOrRelativePathsBothReach) {
  testing::TempProgramFolder program;
  ASSERT_TRUE(fs::CreateFolder(program / "skin\\bk"));
  const std::string picture = draw::EncodeBitmap(draw::Bitmap(4, 3), "png");
  ASSERT_TRUE(fs::WriteFile(program / "skin\\bk\\5.jpg", picture));
  // The skin button stores the full path; older settings a relative one.
  EXPECT_EQ(ReadSkinPicture(program / "skin\\bk\\5.jpg"), picture);
  EXPECT_EQ(ReadSkinPicture("skin\\bk\\5.jpg"), picture);
  EXPECT_EQ(ReadSkinPicture("skin\\bk\\9.jpg"), "");
  EXPECT_EQ(ReadSkinPicture(""), "");

  // The shell's other skinned windows follow the main window's choice.
  ASSERT_TRUE(ini::WriteIniString(program / "vedi.ini", "皮肤", "砚霁财务", program / "skin\\bk\\5.jpg"));
  EXPECT_EQ(MainSkinPicture("砚霁财务管理系统", 40, 30), picture);
  ASSERT_TRUE(ini::WriteIniString(program / "vedi.ini", "皮肤", "砚霁财务", "skin\\bk\\9.jpg"));
  const std::string drawn = MainSkinPicture("砚霁财务管理系统", 40, 30);
  EXPECT_FALSE(drawn.empty());
  EXPECT_NE(drawn, picture);
}

}  // namespace
}  // namespace yj::shell
