// The byte cipher: XChaCha20-Poly1305 under a key hashed from the key text.
// Layout of an enciphered byte set: nonce (24) | ciphertext | tag (16).
#include "platform/cipher/cipher.h"

#include <sodium.h>

#include <array>

namespace yj::cipher {
namespace {

// Separates keys of this cipher from any other use of the same text.
constexpr std::string_view KeyContext = "yanji byte cipher key v1";

using Key = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

// The 32-byte key is the BLAKE2b hash of the key text keyed by KeyContext, so any text, the empty
// one included, yields a usable key.
Key KeyFromText(std::string_view keyText) {
  Key key{};
  crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(keyText.data()),
                     keyText.size(), reinterpret_cast<const unsigned char*>(KeyContext.data()),
                     KeyContext.size());
  return key;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

// The header's fixed 24 + 16 must match the library's nonce and tag sizes, or the build stops
// here.
static_assert(EncipherOverheadBytes ==
              crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES);

bool CipherReady() {
  // A function-local static runs sodium_init once even when threads race, and every later call
  // returns the stored result.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string EncipherBytes(std::string_view bytes, std::string_view keyText) {
  if (!CipherReady()) return {};
  constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  // Room for nonce, ciphertext and tag: 10 plain bytes give 24 + 10 + 16 = 50.
  std::string out(nonceBytes + bytes.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // A fresh random nonce heads the output and is also the nonce handed to the encryption, which is
  // why the same bytes never encipher alike twice.
  randombytes_buf(o, nonceBytes);
  Key key = KeyFromText(keyText);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(o + nonceBytes, &written, Bytes(bytes), bytes.size(), nullptr, 0,
                                             nullptr, o, key.data());
  // The key is wiped from the stack as soon as it is no longer needed.
  sodium_memzero(key.data(), key.size());
  out.resize(nonceBytes + written);
  return out;
}

std::optional<std::string> DecipherBytes(std::string_view enciphered, std::string_view keyText) {
  // Under 40 bytes cannot hold nonce and tag, so it fails without a decryption attempt.
  if (!CipherReady() || enciphered.size() < EncipherOverheadBytes) return std::nullopt;
  constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  const unsigned char* in = Bytes(enciphered);
  // The plaintext is 40 bytes shorter: 50 enciphered bytes give 10.
  std::string out(enciphered.size() - EncipherOverheadBytes, '\0');
  Key key = KeyFromText(keyText);
  unsigned long long written = 0;
  // Ciphertext and tag start after the nonce; the nonce is read from the first 24 bytes.
  const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<unsigned char*>(out.data()), &written, nullptr, in + nonceBytes,
      enciphered.size() - nonceBytes, nullptr, 0, in, key.data());
  sodium_memzero(key.data(), key.size());
  // A failed tag check discards the output buffer entirely.
  if (rc != 0) return std::nullopt;
  out.resize(written);
  return out;
}

std::string RandomBytes(std::size_t count) {
  if (!CipherReady()) return {};
  std::string out(count, '\0');
  randombytes_buf(out.data(), count);
  return out;
}

}  // namespace yj::cipher
