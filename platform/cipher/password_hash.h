// Operator password hashing: a password is stored only as a salted Argon2id
// hash text (libsodium's crypto_pwhash_str form, "$argon2id$v=19$m=...,t=...,
// p=1$<salt>$<hash>", at most PasswordHashMaxBytes - 1 ASCII bytes) and
// compared by verifying against that text, never in the clear.
//
// The cost of new hashes is a process-wide setting: Interactive (libsodium's
// interactive limits, 64 MiB) for the program, Minimum for tests so they stay
// fast. A hash carries its own cost, so verifying does not depend on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yj::cipher {

inline constexpr std::size_t PasswordHashMaxBytes = 128;

enum class PasswordHashCost { Interactive, Minimum };

void SetPasswordHashCost(PasswordHashCost cost);
PasswordHashCost GetPasswordHashCost();

// The hash text of a password; "" when hashing fails (out of memory).
std::string HashPassword(std::string_view password);
// True when `hash` is a hash text made by HashPassword and `password`
// matches it. A malformed or empty hash verifies nothing.
bool VerifyPassword(std::string_view hash, std::string_view password);
// True when the text has the form of a hash made by HashPassword.
bool IsPasswordHash(std::string_view text);

}  // namespace yj::cipher
