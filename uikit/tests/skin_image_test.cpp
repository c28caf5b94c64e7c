// The image object: loads, releases, frames and delays, icons and bitmaps.
#include <gtest/gtest.h>

#include "platform/draw/tests/gif_writer.h"
#include "platform/fs/fs.h"
#include "platform/win/window.h"
#include "testing/temp_program_folder.h"
#include "uikit/skin_image.h"

namespace yj::uikit {
namespace {

using draw::test_images::MakeGif;

// PNG bytes of a 6 x 4 picture: opaque red with a half-transparent pixel.
std::string PngBytes(const yj::testing::TempProgramFolder& folder) {
  // The picture is saved and read back so the tests get real encoded PNG bytes. A failed read
  // gives an empty string, which LoadFromBytes rejects.
  draw::Bitmap b(6, 4);
  b.Fill(0xFFFF0000);
  b.SetPixel(5, 3, 0x80FFFFFF);
  const std::string path = folder / "pic.png";
  EXPECT_TRUE(b.SavePng(path));
  return fs::ReadFile(path).value_or("");
}

TEST(SkinImageTest, LoadsFromBytesAndFilesAndReleases) {
  yj::testing::TempProgramFolder folder;
  const std::string png = PngBytes(folder);
  SkinImage image;
  EXPECT_FALSE(image.HasImage());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  ASSERT_TRUE(image.LoadFromBytes(png));
  EXPECT_EQ(image.Width(), 6);
  EXPECT_EQ(image.Height(), 4);
  EXPECT_EQ(image.PixelAt(0, 0), 0xFFFF0000u);
  // Partial alpha survives the round trip within one step.
  EXPECT_NEAR(int(image.PixelAt(5, 3) >> 24), 0x80, 1);
  // A pixel outside the picture, x 6 on a width of 6, reads as 0.
  EXPECT_EQ(image.PixelAt(6, 0), 0u);
  // A still PNG reports 0 frames, not 1.
  EXPECT_EQ(image.FrameCount(), 0);

  // A second load replaces the first; a failed load leaves it empty.
  ASSERT_TRUE(image.LoadFromBytes(MakeGif(3, 3, {{1, 5}})));
  EXPECT_EQ(image.Width(), 3);
  EXPECT_FALSE(image.LoadFromBytes("garbage"));
  // The earlier successful load is dropped on failure rather than kept.
  EXPECT_FALSE(image.HasImage());
  EXPECT_FALSE(image.LoadFromBytes(""));

  ASSERT_TRUE(image.LoadFromFile(folder / "pic.png"));
  EXPECT_EQ(image.Width(), 6);
  EXPECT_FALSE(image.LoadFromFile(folder / "missing.png"));
  // A missing file empties the image the same way a bad byte string does.
  EXPECT_FALSE(image.HasImage());

  image.LoadFromBytes(png);
  image.Release();
  image.Release();  // twice is harmless
  EXPECT_FALSE(image.HasImage());
}

TEST(SkinImageTest, FittedPicturesKeepTheirShapeAndTransparency) {
  draw::Bitmap face(48, 24);
  face.Fill(0x80FF0000);  // half-transparent red
  const std::string bytes = draw::EncodeBitmap(face, "png");
  struct Case {
    int maxWidth, maxHeight;
    int width, height;  // of the fitted picture
  };
  // Each fit keeps the aspect ratio and never enlarges. 48 x 24 into 32 x 32 scales by 2/3 to 32 x
  // 16. Into 48 x 12 it scales by 1/2 to 24 x 12. 100 x 100 keeps 48 x 24.
  for (const Case c : {Case{32, 32, 32, 16}, Case{48, 12, 24, 12}, Case{48, 24, 48, 24}, Case{100, 100, 48, 24}}) {
    SCOPED_TRACE(std::to_string(c.maxWidth) + "x" + std::to_string(c.maxHeight));
    SkinImage fitted;
    ASSERT_TRUE(fitted.LoadFromBytes(FitPictureBytes(bytes, c.maxWidth, c.maxHeight)));
    EXPECT_EQ(fitted.Width(), c.width);
    EXPECT_EQ(fitted.Height(), c.height);
    EXPECT_NEAR(int(fitted.PixelAt(c.width / 2, c.height / 2) >> 24), 0x80, 2);
  }
  // Bytes that already fit, and bytes that do not decode, come back unchanged.
  EXPECT_EQ(FitPictureBytes(bytes, 100, 100), bytes);  // a picture that fits is left as it is
  EXPECT_EQ(FitPictureBytes("garbage", 10, 10), "garbage");
  EXPECT_EQ(FitPictureBytes("", 10, 10), "");
}

TEST(SkinImageTest, AnimatedGifFramesAndDelays) {
  SkinImage image;
  ASSERT_TRUE(image.LoadFromBytes(MakeGif(4, 4, {{0, 10}, {1, 0}, {2, 30}, {3, 40}, {0, 50}})));
  EXPECT_EQ(image.FrameCount(), 5);
  std::vector<int> delays{99};
  // The delays replace the vector's contents, so the 99 is gone. A delay of 0 is kept as 0.
  ASSERT_TRUE(image.FrameDelays(delays));
  EXPECT_EQ(delays, (std::vector<int>{10, 0, 30, 40, 50}));
  EXPECT_TRUE(image.SelectFrame(2));
  EXPECT_EQ(image.PixelAt(0, 0), 0xFF0000FFu);
  // The valid frames are 0 to 4, so 5 is rejected.
  EXPECT_FALSE(image.SelectFrame(5));

  // A still picture has no delays; the caller's array stays as it was.
  SkinImage still;
  still.CreateBitmap(2, 2);
  std::vector<int> kept{7, 8};
  // A bitmap made with CreateBitmap has no frames, so the caller's vector is left untouched.
  EXPECT_FALSE(still.FrameDelays(kept));
  EXPECT_EQ(kept, (std::vector<int>{7, 8}));
  EXPECT_FALSE(still.SelectFrame(0));
}

TEST(SkinImageTest, NewBitmapsIconsAndRotation) {
  SkinImage image;
  ASSERT_TRUE(image.CreateBitmap(8, 3));
  EXPECT_EQ(image.Width(), 8);
  // A new bitmap starts fully transparent. A zero width is refused.
  EXPECT_EQ(image.PixelAt(4, 1), 0u);
  EXPECT_FALSE(image.CreateBitmap(0, 3));

  draw::Bitmap picture(16, 16);
  picture.Fill(0x00000000);
  picture.SetPixel(3, 3, 0x7F00FF00);  // a soft edge is kept
  picture.SetPixel(4, 4, 0xFF0000FF);
  const win::HICON icon = win::CreateIconFromBitmap(picture);
  ASSERT_NE(icon, 0);
  ASSERT_TRUE(image.LoadFromIcon(icon));
  EXPECT_NEAR(int(image.PixelAt(3, 3) >> 24), 0x7F, 1);
  EXPECT_EQ(image.PixelAt(4, 4), 0xFF0000FFu);
  win::DestroyIcon(icon);
  // A null icon fails and empties the image.
  EXPECT_FALSE(image.LoadFromIcon(0));
  EXPECT_FALSE(image.HasImage());

  ASSERT_TRUE(image.LoadFromBitmap(picture));
  // On a 16 x 16 picture, a half turn sends (4, 4) to (15 - 4, 15 - 4) = (11, 11).
  image.RotateFlip(2);  // 180 degrees
  EXPECT_EQ(image.PixelAt(11, 11), 0xFF0000FFu);
  image.RotateFlip(9);  // not a rotate-flip type: nothing
  EXPECT_EQ(image.PixelAt(11, 11), 0xFF0000FFu);

  draw::Image moved = draw::Image::NewBitmap(5, 5);
  // SetImage replaces the picture, taking over the moved image.
  image.SetImage(std::move(moved));
  EXPECT_EQ(image.Width(), 5);
}

}  // namespace
}  // namespace yj::uikit
