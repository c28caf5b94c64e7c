// Operator password hashing over crypto_pwhash_str (Argon2id).
#include "platform/cipher/password_hash.h"

#include <sodium.h>

#include <array>
#include <atomic>

#include "platform/cipher/cipher.h"

namespace yj::cipher {
namespace {

// Atomic so the cost can be set from one thread while another hashes; each hash reads it once.
std::atomic<PasswordHashCost> g_cost{PasswordHashCost::Interactive};

// A non-null pointer also for an empty password.
const char* PasswordBytes(std::string_view password) { return password.empty() ? "" : password.data(); }

}  // namespace

// The header's 128 must equal the library's hash text buffer size.
static_assert(PasswordHashMaxBytes == crypto_pwhash_STRBYTES);

void SetPasswordHashCost(PasswordHashCost cost) { g_cost.store(cost); }
PasswordHashCost GetPasswordHashCost() { return g_cost.load(); }

std::string HashPassword(std::string_view password) {
  if (!CipherReady()) return {};
  // Minimum picks libsodium's minimum limits; Interactive picks its interactive ones.
  const bool minimum = g_cost.load() == PasswordHashCost::Minimum;
  const unsigned long long opsLimit =
      minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const std::size_t memLimit = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  // The library writes a NUL-terminated text here; the string built below stops at that NUL.
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str_alg(out.data(), PasswordBytes(password), password.size(), opsLimit, memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // An empty result fails IsPasswordHash, so it can never verify a password.
    return {};
  }
  return std::string(out.data());
}

bool IsPasswordHash(std::string_view text) {
  constexpr std::string_view prefix = crypto_pwhash_argon2id_STRPREFIX;
  // Shorter than the buffer leaves room for the NUL VerifyPassword appends; an embedded NUL would
  // cut the text the library reads; the prefix test also rejects "".
  return text.size() < crypto_pwhash_STRBYTES && text.substr(0, prefix.size()) == prefix &&
         text.find('\0') == std::string_view::npos;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
  if (!CipherReady() || !IsPasswordHash(hash)) return false;
  // crypto_pwhash_str_verify reads a NUL-terminated text.
  std::array<char, crypto_pwhash_STRBYTES> text{};
  // Fits because IsPasswordHash capped the size; the zero-filled rest ends the text.
  hash.copy(text.data(), hash.size());
  return crypto_pwhash_str_verify(text.data(), PasswordBytes(password), password.size()) == 0;
}

}  // namespace yj::cipher
