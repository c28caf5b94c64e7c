// The enciphered settings file (cdk.ini): a whole file enciphered under its
// password, read and written only whole.
//
// Layout on disk (all numbers little-endian):
//   0  "YJEF"            magic
//   4  1                 format version (1 byte)
//   5  2                 key derivation: Argon2id v1.3 (1 byte)
//   6  0 0               reserved
//   8  opsLimit          u32, Argon2id passes
//  12  memLimitKiB       u32, Argon2id memory in KiB
//  16  salt              16 random bytes, drawn once per program run
//  32  nonce             24 random bytes, new at every write
//  56  ciphertext + tag  XChaCha20-Poly1305 of the content; the 56 header
//                        bytes are its associated data
// The key is Argon2id(password, salt, opsLimit, memLimitKiB), derived once
// per process for each password, salt and cost (platform/cipher/
// key_derivation.h): reading the file again, or writing it, costs no new
// derivation. The tag covers
// header and content, so a wrong password, a cut, an altered byte or a
// foreign file is refused as a whole: such a file reads as nothing, never as
// garbage. A reader accepts only costs up to twice what the program writes and
// refuses any other header before deriving anything, so a crafted header
// cannot make it work.
//
// Writes go through fs::WriteFile (temporary file renamed over the target).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yj::ini {

// The cost of new files: about 6 ms per open on a current PC. The file is
// opened once per item read, so the cost is kept low (docs/security.md).
inline constexpr std::uint32_t EncipheredFileOpsLimit = 2;
inline constexpr std::uint32_t EncipheredFileMemLimitKiB = 4096;
inline constexpr std::size_t EncipheredFileHeaderBytes = 56;
// The dearest cost a reader accepts.
inline constexpr std::uint32_t EncipheredFileMaxOpsLimit = 2 * EncipheredFileOpsLimit;
inline constexpr std::uint32_t EncipheredFileMaxMemLimitKiB = 2 * EncipheredFileMemLimitKiB;

enum class EncipheredFileState {
  Read,         // deciphered
  Missing,      // no such file
  NotReadable,  // the path exists but cannot be read as a file
  Refused,      // wrong password, damaged, cut, or not such a file at all
};

struct EncipheredFileContent {
  EncipheredFileState state = EncipheredFileState::Missing;
  std::string bytes;  // the content when state is Read, else empty
  std::string why;    // NotReadable: the system's reason, the path named
};

// The bytes as stored on disk / back. DecipherFileBytes gives nullopt for
// anything EncipherFileBytes did not make under that password.
std::string EncipherFileBytes(std::string_view content, std::string_view password);
std::optional<std::string> DecipherFileBytes(std::string_view stored, std::string_view password);

EncipheredFileContent OpenEncipheredFile(std::string_view path, std::string_view password);
// The content; nullopt when the file is missing, unreadable or refused.
std::optional<std::string> ReadEncipheredFile(std::string_view path, std::string_view password);
// Replaces the file with `content` enciphered under `password`; the folder
// must exist. False when it could not be written (the old file then stays).
bool WriteEncipheredFile(std::string_view path, std::string_view content, std::string_view password);

// The same as lines (see ini::SplitLines / ini::JoinLines: CR LF written).
std::optional<std::vector<std::string>> ReadEncipheredLines(std::string_view path, std::string_view password);
bool WriteEncipheredLines(std::string_view path, const std::vector<std::string>& lines,
                          std::string_view password);

}  // namespace yj::ini
