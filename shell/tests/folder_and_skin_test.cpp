// The skin setting, on a temporary program folder.
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/draw/bitmap.h"
#include "platform/draw/image.h"
#include "shell/windows/login_window_skin.h"
#include "shell/session/skin_setting.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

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
  EXPECT_EQ(FramePicture(MainPictureLook("砚霁财务管理系统"), 40, 30), picture);
  ASSERT_TRUE(ini::WriteIniString(program / "vedi.ini", "皮肤", "砚霁财务", "skin\\bk\\9.jpg"));
  const std::string drawn = FramePicture(MainPictureLook("砚霁财务管理系统"), 40, 30);
  EXPECT_FALSE(drawn.empty());
  EXPECT_NE(drawn, picture);
}

}  // namespace
}  // namespace yj::shell
