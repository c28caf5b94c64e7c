// SHA-256 through libsodium. See sha256.h.
#include "platform/cipher/sha256.h"

#include <sodium.h>

#include <cstring>

#include "platform/cipher/cipher.h"

namespace yj::cipher {

namespace {

// The hasher's state is kept in the class's raw byte buffer; this checks it is large enough.
static_assert(sizeof(crypto_hash_sha256_state) <= 512, "the hasher's state must fit its buffer");

crypto_hash_sha256_state* State(unsigned char* buffer) { return reinterpret_cast<crypto_hash_sha256_state*>(buffer); }

std::string Hex(const unsigned char* digest) {
  static const char Digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(crypto_hash_sha256_BYTES * 2);
  for (std::size_t i = 0; i < crypto_hash_sha256_BYTES; ++i) {
    // High nibble first: byte 0xAB becomes "ab".
    out += Digits[digest[i] >> 4];
    out += Digits[digest[i] & 15];
  }
  return out;
}

}  // namespace

Sha256::Sha256() {
  // Starts the library before any hashing; the result is not checked here.
  CipherReady();
  std::memset(m_state, 0, sizeof m_state);
  crypto_hash_sha256_init(State(m_state));
}

void Sha256::Update(std::string_view bytes) {
  crypto_hash_sha256_update(State(m_state), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Sha256::FinishHex() {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(State(m_state), digest);
  // Re-initialising after the digest lets the same hasher start a new hash.
  crypto_hash_sha256_init(State(m_state));
  return Hex(digest);
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 hasher;
  hasher.Update(bytes);
  return hasher.FinishHex();
}

bool IsSha256Hex(std::string_view text) {
  // Exactly 64 hex digits, one pair per digest byte; upper case is accepted although Hex writes
  // lower case.
  if (text.size() != 64) return false;
  for (char c : text) {
    const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit) return false;
  }
  return true;
}

}  // namespace yj::cipher
