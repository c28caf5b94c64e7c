// The process-wide key cache: a key is derived once per password, salt and
// cost, gives what Argon2id gives, and callers of one key at once share one
// derivation.
#include "platform/cipher/key_derivation.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <thread>
#include <vector>

namespace yj::cipher {
namespace {

using Salt = std::array<unsigned char, DerivationSaltBytes>;
constexpr DerivationCost Cheap{1, 8 * 1024};

Salt SaltOf(unsigned char fill) {
  Salt s;
  s.fill(fill);
  return s;
}

TEST(KeyDerivation, DerivesOncePerPasswordSaltAndCost) {
  const Salt salt = SaltOf(0x31);
  const std::uint64_t before = KeyDerivationsRun();
  const auto key = DeriveKey("cache-pw-1", salt, Cheap);
  ASSERT_TRUE(key.has_value());
  DerivedKey direct{};
  ASSERT_EQ(crypto_pwhash(direct.data(), direct.size(), "cache-pw-1", 10, salt.data(), Cheap.opsLimit,
                          Cheap.memLimitBytes, crypto_pwhash_ALG_ARGON2ID13),
            0);
  EXPECT_EQ(*key, direct);
  EXPECT_EQ(DeriveKey("cache-pw-1", salt, Cheap), key);
  EXPECT_EQ(KeyDerivationsRun(), before + 1);

  // Each of password, salt and cost makes another key.
  const auto otherPassword = DeriveKey("cache-pw-2", salt, Cheap);
  const auto otherSalt = DeriveKey("cache-pw-1", SaltOf(0x32), Cheap);
  const auto otherCost = DeriveKey("cache-pw-1", salt, {2, 8 * 1024});
  EXPECT_EQ(KeyDerivationsRun(), before + 4);
  EXPECT_NE(otherPassword, key);
  EXPECT_NE(otherSalt, key);
  EXPECT_NE(otherCost, key);

  // A cost outside the library's limits derives nothing.
  EXPECT_FALSE(DeriveKey("cache-pw-1", salt, {0, 8 * 1024}).has_value());
  EXPECT_EQ(KeyDerivationsRun(), before + 4);
}

TEST(KeyDerivation, CallersAtOnceShareOneDerivation) {
  const Salt salt = SaltOf(0x41);
  const std::uint64_t before = KeyDerivationsRun();
  std::vector<std::optional<DerivedKey>> keys(6);
  std::vector<std::thread> threads;
  for (auto& k : keys) threads.emplace_back([&k, &salt] { k = DeriveKey("cache-threads", salt, {3, 64 * 1024}); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(KeyDerivationsRun(), before + 1);
  for (const auto& k : keys) EXPECT_EQ(k, keys.front());
}

TEST(KeyDerivation, KeepsABoundedNumberOfKeys) {
  const std::uint64_t before = KeyDerivationsRun();
  const auto first = DeriveKey("cache-bound", SaltOf(0), Cheap);
  for (unsigned char i = 1; i <= MaxCachedKeys; ++i) DeriveKey("cache-bound", SaltOf(i), Cheap);
  EXPECT_EQ(KeyDerivationsRun(), before + 1 + MaxCachedKeys);
  // The oldest was dropped: asking again derives it again, with the same result.
  EXPECT_EQ(DeriveKey("cache-bound", SaltOf(0), Cheap), first);
  EXPECT_EQ(KeyDerivationsRun(), before + 2 + MaxCachedKeys);
}

}  // namespace
}  // namespace yj::cipher
