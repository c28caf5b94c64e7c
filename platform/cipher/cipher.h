// The byte cipher with a key text: what holds the system passwords (and the
// login window's member passwords) enciphered in memory.
//
// An enciphered byte set is 24 bytes of random nonce followed by the
// XChaCha20-Poly1305 ciphertext and its 16-byte tag; the key is the 32-byte
// BLAKE2b hash of the key text under a fixed context, so any text (the empty
// one included) is a key. Enciphering the same bytes twice gives different
// results. Deciphering checks the tag: a wrong key text, a cut or altered
// byte set gives nullopt, never other bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace yj::cipher {

// Bytes added to a byte set by EncipherBytes (nonce and tag).
inline constexpr std::size_t EncipherOverheadBytes = 24 + 16;

// False only when the cipher library cannot start (then every routine below
// fails: EncipherBytes gives "" and DecipherBytes nullopt). Safe to call from
// any thread, any number of times; the routines call it themselves.
bool CipherReady();

std::string EncipherBytes(std::string_view bytes, std::string_view keyText);
std::optional<std::string> DecipherBytes(std::string_view enciphered, std::string_view keyText);

// `count` bytes from the system's secure random source ("" when the cipher
// library cannot start).
std::string RandomBytes(std::size_t count);

}  // namespace yj::cipher
