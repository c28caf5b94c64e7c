// Decoding pictures: every format from bytes and from files, GIF frames and
// delays, bad input, and the operations on a decoded picture.
#include <gtest/gtest.h>

#include "platform/draw/image.h"
#include "platform/fs/fs.h"
#include "platform/draw/tests/test_images.h"
#include "testing/temp_program_folder.h"

namespace yj::draw {
namespace {

using test_images::Encode;
using test_images::GifFrame;
using test_images::MakeGif;
using test_images::TwoColourImage;

// Each format encodes a 16 x 8 two-colour picture, writes it to a file with a Chinese name, and
// decodes it both from the bytes and from the file. keepsAlpha marks the formats expected to keep
// translucency. exactColours is false only for JPEG, whose lossy coding keeps colours near but not
// exact.
TEST(ImageTest, DecodesEveryFormatFromBytesAndFiles) {
  yj::testing::TempProgramFolder folder;
  struct Case {
    const char* format;
    bool keepsAlpha;
    bool exactColours;
  };
  const Case cases[] = {{"png", true, true}, {"bmp", false, true}, {"jpeg", false, false}, {"ico", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string bytes = Encode(TwoColourImage(16, 8, c.keepsAlpha), c.format);
    ASSERT_FALSE(bytes.empty());
    const std::string path = folder / (std::string("图片.") + c.format);
    ASSERT_TRUE(fs::WriteFile(path, bytes));
    EXPECT_TRUE(Image::Decodes(bytes));
    for (const Image& image : {Image::FromBytes(bytes), Image::FromFile(path)}) {
      ASSERT_FALSE(image.IsNull());
      EXPECT_EQ(image.Width(), 16);
      EXPECT_EQ(image.Height(), 8);
      EXPECT_EQ(image.SourceFormat(), c.format);
      // A still picture reports a frame count of 0 and no delays, unlike the GIF tests below.
      EXPECT_EQ(image.FrameCount(), 0);
      EXPECT_FALSE(image.FrameDelays().has_value());
      const Argb left = image.PixelAt(1, 1);
      const Argb right = image.PixelAt(14, 1);
      if (c.exactColours) {
        EXPECT_EQ(left, 0xFFFF0000u);
        EXPECT_EQ(right, 0xFF0000FFu);
      } else {
        // For JPEG only the main channel is checked: red above 200 on the left and blue above 200
        // on the right.
        EXPECT_GT((left >> 16) & 0xFF, 200u);
        EXPECT_GT(right & 0xFF, 200u);
      }
      if (c.keepsAlpha) {
        // For formats that keep alpha, the pixel at (1, 6) must decode at half alpha, within 1.
        EXPECT_NEAR(int(image.PixelAt(1, 6) >> 24), 128, 1);
      }
    }
  }
}

TEST(ImageTest, BadInputGivesAnEmptyImage) {
  const std::string png = Encode(TwoColourImage(40, 40), "png");
  const std::string jpeg = Encode(TwoColourImage(40, 40), "jpeg");
  const std::string gif = MakeGif(8, 8, {{0, 5}, {1, 5}});
  // Each input is empty, not a picture, a valid file cut short, or 1000 zero bytes. The GIF cut
  // keeps only the 13 bytes of header and screen descriptor, before the colour table. Every input
  // must give a null image whose queries all return zero.
  const std::string inputs[] = {
      "",
      "not a picture at all",
      std::string("\x89PNG\r\n\x1a\n", 8),  // a PNG signature and nothing else
      png.substr(0, 30),
      jpeg.substr(0, 20),
      gif.substr(0, 13),  // header only
      std::string(1000, '\0'),
  };
  for (const auto& bytes : inputs) {
    const Image image = Image::FromBytes(bytes);
    EXPECT_TRUE(image.IsNull()) << bytes.size();
    EXPECT_FALSE(Image::Decodes(bytes)) << bytes.size();
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.FrameCount(), 0);
    EXPECT_EQ(image.PixelAt(0, 0), 0u);
  }
  EXPECT_TRUE(Image::FromFile("/nonexistent/folder/x.png").IsNull());
}

TEST(ImageTest, GifFramesAndDelays) {
  // The picture has five 6 x 4 frames with delays of 10, 20, 0, 70 and 5 hundredths. Frame 0 is
  // colour index 0, red, and frame 2 is index 2, blue.
  Image gif = Image::FromBytes(MakeGif(6, 4, {{0, 10}, {1, 20}, {2, 0}, {3, 70}, {0, 5}}));
  ASSERT_FALSE(gif.IsNull());
  EXPECT_EQ(gif.SourceFormat(), "gif");
  EXPECT_EQ(gif.FrameCount(), 5);
  ASSERT_TRUE(gif.FrameDelays().has_value());
  EXPECT_EQ(*gif.FrameDelays(), (std::vector<int>{10, 20, 0, 70, 5}));
  EXPECT_EQ(gif.PixelAt(0, 0), 0xFFFF0000u);
  // SelectFrame returns false for indices outside 0 to 4 and leaves the active frame where it was.
  EXPECT_TRUE(gif.SelectFrame(2));
  EXPECT_EQ(gif.ActiveFrame(), 2);
  EXPECT_EQ(gif.PixelAt(5, 3), 0xFF0000FFu);
  EXPECT_FALSE(gif.SelectFrame(5));
  EXPECT_FALSE(gif.SelectFrame(-1));
  EXPECT_EQ(gif.ActiveFrame(), 2);
  // Out-of-range delays read as 0.
  EXPECT_EQ(gif.FrameDelay(3), 70);
  EXPECT_EQ(gif.FrameDelay(5), 0);
  EXPECT_EQ(gif.FrameDelay(-1), 0);
}

TEST(ImageTest, GifWithoutDelayDataAndTruncatedGif) {
  // Frames without a control block have no delay: each reads as 0, one per
  // frame, never beyond the frames.
  const Image plain = Image::FromBytes(MakeGif(4, 4, {{0, -1}, {1, -1}, {2, -1}}));
  ASSERT_EQ(plain.FrameCount(), 3);
  EXPECT_EQ(*plain.FrameDelays(), (std::vector<int>{0, 0, 0}));
  // A file cut inside its third frame keeps the frames before it.
  const std::string whole = MakeGif(30, 30, {{0, 4}, {1, 4}, {2, 4}});
  // Each 30 x 30 frame packs 905 nine-bit codes (900 pixels, 3 inner clear codes, the first clear
  // code and the end code) into about 1019 bytes. Dropping the last 500 bytes therefore cuts
  // inside the third frame's data, and at least 2 frames must survive.
  const Image cut = Image::FromBytes(whole.substr(0, whole.size() - 500));
  ASSERT_FALSE(cut.IsNull());
  EXPECT_GE(cut.FrameCount(), 2);
  EXPECT_EQ(int(cut.FrameDelays()->size()), cut.FrameCount());
}

TEST(ImageTest, EveryCutOfAFileLoadsOrGivesAnEmptyImage) {
  // Cuts inside the header, a control block, an image descriptor or the
  // data: never a read beyond the bytes, one delay per decoded frame.
  const std::string gif = MakeGif(5, 5, {{0, 3}, {1, -1}, {2, 9}});
  // Every prefix length is tried, from 0 up to and including the whole file. Frame 1 has no
  // control block, so some cuts fall where a control block would be.
  for (std::size_t n = 0; n <= gif.size(); ++n) {
    const Image image = Image::FromBytes(gif.substr(0, n));
    if (image.IsNull()) continue;
    EXPECT_LE(image.FrameCount(), 3);
    EXPECT_EQ(int(image.FrameDelays()->size()), image.FrameCount());
  }
  const std::string png = Encode(TwoColourImage(9, 9, true), "png");
  const std::string bmp = Encode(TwoColourImage(9, 9), "bmp");
  const std::string ico = Encode(TwoColourImage(9, 9, true), "ico");
  for (const std::string* file : {&png, &bmp, &ico}) {
    // The other formats are cut in steps of 3 bytes. Any prefix that does decode must still report
    // the full width of 9.
    for (std::size_t n = 0; n < file->size(); n += 3) {
      const Image image = Image::FromBytes(file->substr(0, n));
      if (!image.IsNull()) {
        EXPECT_EQ(image.Width(), 9);
      }
    }
  }
}

TEST(ImageTest, OperationsOnAPicture) {
  Image image = Image::FromBytes(Encode(TwoColourImage(4, 2), "png"));
  ASSERT_FALSE(image.IsNull());
  // The clone is taken before rotating. The checks below expect it to keep the original 4 x 2 size
  // and pixels.
  Image copy = image.Clone();
  image.RotateFlip(RotateFlipType::Rotate90FlipNone);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 4);
  // Clockwise: the left (red) half is now on top.
  EXPECT_EQ(image.PixelAt(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.PixelAt(0, 3), 0xFF0000FFu);
  EXPECT_EQ(copy.Width(), 4);  // the copy is its own
  copy.RotateFlip(RotateFlipType::RotateNoneFlipX);
  // Flipping the copy on X puts its blue right half at x = 0.
  EXPECT_EQ(copy.PixelAt(0, 0), 0xFF0000FFu);

  // CloneArea takes x, y, width and height. Columns 2 and 3 of the flipped copy now hold red.
  const Image part = copy.CloneArea(2, 0, 2, 2);
  EXPECT_EQ(part.Width(), 2);
  EXPECT_EQ(part.PixelAt(0, 0), 0xFFFF0000u);
  // An area two wide from column 3 reaches past the 4-pixel width, so it gives a null image.
  EXPECT_TRUE(copy.CloneArea(3, 0, 2, 2).IsNull());

  // A new bitmap starts fully transparent, and a zero width gives a null image.
  Image fresh = Image::NewBitmap(3, 3);
  EXPECT_EQ(fresh.Width(), 3);
  EXPECT_EQ(fresh.PixelAt(1, 1), 0u);
  EXPECT_TRUE(Image::NewBitmap(0, 3).IsNull());
}

TEST(ImageTest, EncodeBitmapWritesEveryFormat) {
  Bitmap b(8, 6);
  b.Fill(0xFF2080C0);
  for (const char* format : {"png", "jpeg", "bmp", "ico"}) {
    SCOPED_TRACE(format);
    const std::string bytes = EncodeBitmap(b, format, 95);
    ASSERT_FALSE(bytes.empty());
    const Image back = Image::FromBytes(bytes);
    ASSERT_FALSE(back.IsNull());
    EXPECT_EQ(back.SourceFormat(), format);
    EXPECT_EQ(back.Width(), 8);
    // The green byte 0x80 must survive within 6 of its value, which allows for JPEG's lossy
    // coding.
    EXPECT_NEAR(int((back.PixelAt(4, 3) >> 8) & 0xFF), 0x80, 6);
  }
  // No GIF encoder is expected: the "gif" format gives an empty string, as does an empty Bitmap.
  EXPECT_TRUE(EncodeBitmap(b, "gif").empty());
  EXPECT_TRUE(EncodeBitmap(Bitmap(), "png").empty());
}

}  // namespace
}  // namespace yj::draw
