// The skin pictures drawn by the seed. With YANJI_RENDER_DIR set, PNG copies
// of the backgrounds are left there for looking at them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/draw/image.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "samplebooks/pristine_tree.h"
#include "testing/temp_program_folder.h"

namespace yj::maintenance {
namespace {

// Writes the skin pictures into a fresh temporary program folder, then checks backgrounds 1 to 6
// as 1024×768 JPEG files and buttons 1 to 6 as 160×100 PNG files. The top byte of PixelAt is read
// as opacity: the corner must be 0 and the point at (80, 95), near the bottom centre, must be
// above 150.
TEST(SkinPicturesTest, SixBackgroundsAndSixButtonPictures) {
  yj::testing::TempProgramFolder folder;
  ASSERT_TRUE(WriteSkinPictures().ok);
  const char* renderDir = std::getenv("YANJI_RENDER_DIR");
  for (int n = 1; n <= 6; ++n) {
    const std::string number = text::IntToText(n);
    const draw::Image background = draw::Image::FromFile(folder / ("skin\\bk\\" + number + ".jpg"));
    ASSERT_FALSE(background.IsNull()) << n;
    EXPECT_EQ(background.SourceFormat(), "jpeg");
    EXPECT_EQ(background.Width(), 1024);
    EXPECT_EQ(background.Height(), 768);
    const draw::Image button = draw::Image::FromFile(folder / ("skin\\" + number + ".png"));
    ASSERT_FALSE(button.IsNull()) << n;
    EXPECT_EQ(button.Width(), 160);
    EXPECT_EQ(button.Height(), 100);
    EXPECT_EQ(button.PixelAt(0, 0) >> 24, 0u) << "the corner stays transparent";
    EXPECT_GT(button.PixelAt(80, 95) >> 24, 150u);
    // Copies are written only when YANJI_RENDER_DIR is set and not empty. The path is turned from
    // UTF-8 into GBK, the form program paths take here. The CreateFolder result is not checked, so
    // a folder that already exists does not stop the copies.
    if (renderDir != nullptr && *renderDir != '\0') {
      const std::string out = text::Utf8ToGbkReporting(renderDir).text;
      fs::CreateFolder(out);
      background.Frame().SavePng(fs::JoinPath(out, "skin-bk-" + number + ".png"));
      button.Frame().SavePng(fs::JoinPath(out, "skin-button-" + number + ".png"));
    }
  }
}

// Faces 1 to CommandFaceCount must be square, CommandFaceSize on each side, with a transparent
// corner.
TEST(SkinPicturesTest, NineCommandButtonFaces) {
  yj::testing::TempProgramFolder folder;
  ASSERT_TRUE(WriteSkinPictures().ok);
  const char* renderDir = std::getenv("YANJI_RENDER_DIR");
  for (int n = 1; n <= CommandFaceCount; ++n) {
    const std::string number = text::IntToText(n);
    const draw::Image face = draw::Image::FromFile(folder / ("skin\\rs\\" + number + ".png"));
    ASSERT_FALSE(face.IsNull()) << n;
    EXPECT_EQ(face.Width(), CommandFaceSize);
    EXPECT_EQ(face.Height(), CommandFaceSize);
    EXPECT_EQ(face.PixelAt(0, 0) >> 24, 0u) << "the corner stays transparent";
    // The probe sits halfway across and four pixels above the bottom edge; with a side of 40 that
    // is (20, 36). Its opacity byte must exceed 100.
    EXPECT_GT(face.PixelAt(CommandFaceSize / 2, CommandFaceSize - 4) >> 24, 100u);
    if (renderDir != nullptr && *renderDir != '\0') {
      const std::string out = text::Utf8ToGbkReporting(renderDir).text;
      fs::CreateFolder(out);
      face.Frame().SavePng(fs::JoinPath(out, "skin-rs-" + number + ".png"));
    }
  }
}

}  // namespace
}  // namespace yj::maintenance
