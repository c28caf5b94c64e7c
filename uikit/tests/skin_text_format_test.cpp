// The string-format wrapper.
#include <gtest/gtest.h>

#include "uikit/skin_text_format.h"

namespace yj::uikit {
namespace {

TEST(SkinTextFormatTest, EmptyUntilCreatedAndSettersReplace) {
  SkinTextFormat f;
  EXPECT_EQ(f.Handle(), nullptr);
  // Setters fail before a format exists. Alignment then reads 0, and Delete does nothing.
  EXPECT_FALSE(f.SetAlignment(1));
  EXPECT_FALSE(f.SetFlags(0x1000));
  EXPECT_EQ(f.Alignment(), 0);
  f.Delete();  // nothing to delete

  f.CreateGenericTypographic();
  ASSERT_NE(f.Handle(), nullptr);
  EXPECT_EQ(f.Flags(), draw::StringFormatFlagsNoFitBlackBox | draw::StringFormatFlagsLineLimit |
                           draw::StringFormatFlagsNoClip);
  EXPECT_TRUE(f.SetAlignment(2));
  EXPECT_EQ(f.Alignment(), 2);
  // Only alignments 0 to 2 are accepted. A refused value leaves the old one in place.
  EXPECT_FALSE(f.SetAlignment(3));
  EXPECT_EQ(f.Alignment(), 2);
  EXPECT_TRUE(f.SetFlags(0x1000));
  EXPECT_TRUE(f.SetFlags(0x4000));
  // SetFlags replaces the flags rather than adding to them.
  EXPECT_EQ(f.Flags(), 0x4000);
  EXPECT_TRUE(f.SetTrimming(5));
  // Trimming accepts up to 5, and 5 is EllipsisPath.
  EXPECT_FALSE(f.SetTrimming(6));
  EXPECT_TRUE(f.SetHotkeyPrefix(1));
  EXPECT_FALSE(f.SetHotkeyPrefix(3));
  EXPECT_EQ(f.Handle()->trimming, draw::StringTrimming::EllipsisPath);
  EXPECT_EQ(f.Handle()->hotkeyPrefix, draw::HotkeyPrefix::Show);

  // Copies are their own formats.
  SkinTextFormat copy = f;
  copy.SetAlignment(0);
  EXPECT_EQ(f.Alignment(), 2);
  f.Delete();
  EXPECT_EQ(f.Handle(), nullptr);
  EXPECT_NE(copy.Handle(), nullptr);
}

}  // namespace
}  // namespace yj::uikit
