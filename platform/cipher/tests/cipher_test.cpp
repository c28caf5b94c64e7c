// The byte cipher: round trips, and every altered, cut or wrongly keyed byte
// set refused rather than deciphered into other bytes.
#include "platform/cipher/cipher.h"

#include <gtest/gtest.h>

#include <string>

namespace yj::cipher {
namespace {

// The cases cover an empty text with an empty key, embedded NULs and high bytes, multibyte text
// and key, and a 100000-byte input, so no byte value or length is treated specially.
TEST(ByteCipher, RoundTripsAnyBytesUnderAnyKeyText) {
  struct Case {
    std::string bytes;
    std::string key;
  };
  const Case cases[] = {
      {"", ""},
      {"yanji-tables-8630", "0123abcd"},
      {std::string("a\0b\0\xFF\x80", 6), ""},
      {"数据库密码", "钥匙文本"},
      {std::string(100000, 'x'), "k"},
  };
  for (const auto& c : cases) {
    const std::string sealed = EncipherBytes(c.bytes, c.key);
    // The sealed form is always the input plus a fixed overhead: an empty input seals to exactly
    // EncipherOverheadBytes.
    EXPECT_EQ(sealed.size(), c.bytes.size() + EncipherOverheadBytes);
    const auto opened = DecipherBytes(sealed, c.key);
    ASSERT_TRUE(opened.has_value()) << c.key;
    EXPECT_EQ(*opened, c.bytes);
  }
}

TEST(ByteCipher, SameBytesEncipherDifferentlyAndHideTheirText) {
  const std::string a = EncipherBytes("secret-password", "key");
  const std::string b = EncipherBytes("secret-password", "key");
  // Two seals of one text differ, so each call draws fresh random bytes; the find checks that none
  // of the plain text shows through.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("secret"), std::string::npos);
}

TEST(ByteCipher, WrongKeyAlteredOrCutBytesGiveNothing) {
  const std::string plain = "密码";
  const std::string sealed = EncipherBytes(plain, "key");
  EXPECT_FALSE(DecipherBytes(sealed, "Key").has_value());
  EXPECT_FALSE(DecipherBytes(sealed, "").has_value());
  EXPECT_FALSE(DecipherBytes("", "key").has_value());
  EXPECT_FALSE(DecipherBytes("garbage that is long enough to hold nonce and tag", "key").has_value());
  // Flipping the lowest bit of any single byte, one position at a time, must be refused, as must
  // every shorter prefix and the sealed text with one byte appended.
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::string altered = sealed;
    altered[i] = static_cast<char>(altered[i] ^ 0x01);
    EXPECT_FALSE(DecipherBytes(altered, "key").has_value()) << "byte " << i;
  }
  for (std::size_t n = 0; n < sealed.size(); ++n) {
    EXPECT_FALSE(DecipherBytes(sealed.substr(0, n), "key").has_value()) << "cut to " << n;
  }
  EXPECT_FALSE(DecipherBytes(sealed + "x", "key").has_value());
}

TEST(ByteCipher, RandomBytesHaveTheAskedLengthAndVary) {
  EXPECT_EQ(RandomBytes(0), "");
  const std::string a = RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, RandomBytes(32));
}

}  // namespace
}  // namespace yj::cipher
