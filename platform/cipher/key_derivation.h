// Key derivation with a process-wide cache.
//
// Argon2id (libsodium's crypto_pwhash, v1.3) is slow on purpose: tens of
// milliseconds at the store's cost. The program opens its tables and its
// settings file many times per run under the same few passwords and salts,
// so a derived key is kept for the life of the process and each
// (password, salt, cost) is derived once. The cache is keyed by a keyed hash
// of the password, never the password itself; it holds at most
// MaxCachedKeys keys (the oldest is dropped first).
//
// Thread-safe: two threads asking for the same key wait for one derivation;
// different keys derive in parallel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace yj::cipher {

inline constexpr std::size_t DerivationSaltBytes = 16;
inline constexpr std::size_t MaxCachedKeys = 64;

using DerivedKey = std::array<unsigned char, 32>;

struct DerivationCost {
  std::uint64_t opsLimit = 0;       // Argon2id passes
  std::size_t memLimitBytes = 0;    // Argon2id memory
  friend bool operator==(const DerivationCost&, const DerivationCost&) = default;
};

// The 32-byte Argon2id key of `password` under `salt` at `cost`, derived on
// the first call for these values in the process and taken from the cache
// after. nullopt when the cipher library cannot start, the cost is outside
// libsodium's limits, or memory runs out (a failure is not cached).
std::optional<DerivedKey> DeriveKey(std::string_view password,
                                    std::span<const unsigned char, DerivationSaltBytes> salt,
                                    DerivationCost cost);

// How many derivations this process has actually run (cache misses): lets
// callers and tests see that a key was not derived again, or not at all.
std::uint64_t KeyDerivationsRun();

}  // namespace yj::cipher
