// Bitmaps and the pixel transfers between them.
#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"
#include "platform/draw/bitmap_ops.h"
#include "platform/draw/image.h"
#include "testing/temp_program_folder.h"

namespace yj::draw {
namespace {

// The storage is premultiplied, yet Pixel hands back the straight value set, here 0x80FF0000
// exactly. Reads outside the bitmap give 0 and writes outside are dropped.
TEST(BitmapTest, PixelsAreStraightArgbOverPremultipliedStorage) {
  Bitmap b(3, 2);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  b.Fill(0x80FF0000);
  EXPECT_EQ(b.Pixel(2, 1), 0x80FF0000u);
  b.SetPixel(1, 1, 0xFF123456);
  EXPECT_EQ(b.Pixel(1, 1), 0xFF123456u);
  EXPECT_EQ(b.Pixel(3, 0), 0u);
  EXPECT_EQ(b.Pixel(-1, 0), 0u);
  b.SetPixel(9, 9, 0xFFFFFFFF);  // ignored

  Bitmap copy = b.Clone();
  b.Fill(0);
  EXPECT_EQ(copy.Pixel(1, 1), 0xFF123456u);
  Bitmap moved = std::move(copy);
  // A moved-from bitmap is null.
  EXPECT_TRUE(copy.IsNull());
  EXPECT_EQ(moved.Pixel(1, 1), 0xFF123456u);

  EXPECT_TRUE(Bitmap(0, 5).IsNull());
  EXPECT_TRUE(Bitmap(-1, -1).IsNull());
  EXPECT_TRUE(Bitmap().IsNull());
}

TEST(BitmapTest, SavesPngAtAProgramTextPath) {
  yj::testing::TempProgramFolder folder;
  Bitmap b(5, 4);
  b.Fill(0xFF00FF00);
  b.SetPixel(0, 0, 0x40FFFFFF);
  // The file name is a non-ASCII program text, so saving and loading go through the program text
  // path handling.
  const std::string path = folder / "画面.png";
  ASSERT_TRUE(b.SavePng(path));
  const Image back = Image::FromFile(path);
  ASSERT_FALSE(back.IsNull());
  EXPECT_EQ(back.PixelAt(3, 3), 0xFF00FF00u);
  // Alpha 0x40 may come back one off, since the pixel is kept premultiplied.
  EXPECT_NEAR(int(back.PixelAt(0, 0) >> 24), 0x40, 1);
  EXPECT_FALSE(Bitmap().SavePng(folder / "x.png"));
  EXPECT_FALSE(b.SavePng(folder / "no\\such\\folder\\x.png"));
}

TEST(BitmapTest, CopyRectClipsToBothBitmaps) {
  Bitmap src(4, 4);
  src.Fill(0xFFFF0000);
  Bitmap dst(6, 6);
  dst.Fill(0xFF0000FF);
  // The destination (4, -1, 4 x 4) is clipped to columns 4..5 and rows 0..2. Source rows 1..3 land
  // on destination rows 0..2, so (5, 3) and column 3 stay blue.
  CopyRect(dst, 4, -1, 4, 4, src, 0, 0);  // hangs over the right and top edges
  EXPECT_EQ(dst.Pixel(4, 0), 0xFFFF0000u);
  EXPECT_EQ(dst.Pixel(5, 2), 0xFFFF0000u);
  EXPECT_EQ(dst.Pixel(5, 3), 0xFF0000FFu);
  EXPECT_EQ(dst.Pixel(3, 0), 0xFF0000FFu);
  // Transparent pixels are copied as they are.
  src.Fill(0);
  CopyRect(dst, 0, 0, 2, 2, src, 0, 0);
  EXPECT_EQ(dst.Pixel(1, 1), 0u);
  // Nothing happens for empty or outside rectangles.
  CopyRect(dst, 10, 10, 3, 3, src, 0, 0);
  CopyRect(dst, 0, 0, 0, 3, src, 0, 0);
  EXPECT_EQ(dst.Pixel(2, 2), 0xFF0000FFu);
}

TEST(BitmapTest, AlphaBlendRectMixesEveryChannel) {
  Bitmap src(2, 2);
  src.Fill(0xFFFFFFFF);
  Bitmap dst(2, 2);
  dst.Fill(0xFF000000);
  AlphaBlendRect(dst, 0, 0, 1, 1, src, 0, 0, 0);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF000000u);
  AlphaBlendRect(dst, 0, 0, 1, 1, src, 0, 0, 51);
  // A factor of 51/255 = 0.2 of white over black gives 0.2 x 255 = 51 = 0x33 per channel.
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF333333u);
  AlphaBlendRect(dst, 1, 1, 1, 1, src, 0, 0, 255);
  EXPECT_EQ(dst.Pixel(1, 1), 0xFFFFFFFFu);
  // Alpha is blended like a colour: a transparent destination takes part
  // of the source's alpha.
  Bitmap clear(1, 1);
  // The destination alpha is 0 and the source alpha is 255, so a factor of 128 leaves about 128.
  AlphaBlendRect(clear, 0, 0, 1, 1, src, 0, 0, 128);
  EXPECT_NEAR(int(clear.Pixel(0, 0) >> 24), 128, 1);
}

}  // namespace
}  // namespace yj::draw
