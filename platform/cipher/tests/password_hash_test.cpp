// Operator password hashes: verify the right password only, never store the
// text, and refuse malformed hash texts.
#include "platform/cipher/password_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace yj::cipher {
namespace {

// The fixture lowers the process-wide hash cost to its minimum so each test hashes quickly, then
// restores the earlier cost so later tests see the program's own setting.
class PasswordHashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = GetPasswordHashCost();
    SetPasswordHashCost(PasswordHashCost::Minimum);
  }
  void TearDown() override { SetPasswordHashCost(m_saved); }

 private:
  PasswordHashCost m_saved = PasswordHashCost::Interactive;
};

TEST_F(PasswordHashTest, VerifiesTheRightPasswordOnly) {
  const std::string passwords[] = {"", "1", "管理员密码", "pass word with blanks"};
  for (const auto& password : passwords) {
    const std::string hash = HashPassword(password);
    ASSERT_TRUE(IsPasswordHash(hash)) << hash;
    // Passwords of three bytes or fewer are skipped, because so short a text could turn up in the
    // encoded salt or digest by chance.
    if (password.size() > 3) {
      EXPECT_EQ(hash.find(password), std::string::npos);
    }
    EXPECT_TRUE(VerifyPassword(hash, password)) << password;
    EXPECT_FALSE(VerifyPassword(hash, password + " "));
    EXPECT_FALSE(VerifyPassword(hash, "x" + password));
  }
  // Case and GBK bytes count exactly.
  EXPECT_FALSE(VerifyPassword(HashPassword("Abc"), "abc"));
}

TEST_F(PasswordHashTest, SamePasswordHashesDifferently) {
  const std::string a = HashPassword("123");
  const std::string b = HashPassword("123");
  EXPECT_NE(a, b);
  EXPECT_TRUE(VerifyPassword(a, "123"));
  EXPECT_TRUE(VerifyPassword(b, "123"));
}

TEST_F(PasswordHashTest, MalformedHashVerifiesNothing) {
  const std::string good = HashPassword("123");
  // Each bad text fails in a different way: empty, too short, header only, truncated, padded, and
  // with its final character changed, which alters the encoded digest.
  const std::string bad[] = {
      "",
      "123",
      "$argon2id$",
      good.substr(0, good.size() - 4),
      good + std::string(200, 'A'),
      std::string(good).replace(good.size() - 1, 1, good.back() == 'A' ? "B" : "A"),
  };
  for (const auto& hash : bad) {
    EXPECT_FALSE(VerifyPassword(hash, "123")) << hash;
  }
}

// This is not a fixture test, so it sees the cost the program runs with; the encoded hash carries
// its own parameters, here m=65536 for memory and t=2 for passes.
TEST(PasswordHashCostSetting, TheProgramUsesTheInteractiveCost) {
  ASSERT_EQ(GetPasswordHashCost(), PasswordHashCost::Interactive);
  const std::string hash = HashPassword("123");
  EXPECT_NE(hash.find("m=65536,t=2,"), std::string::npos) << hash;
  EXPECT_TRUE(VerifyPassword(hash, "123"));
}

}  // namespace
}  // namespace yj::cipher
