// The enciphered settings file: Argon2id key derivation and XChaCha20-Poly1305
// over the whole content. See enciphered_file.h for the layout.
#include "platform/ini/enciphered_file.h"

#include <sodium.h>

#include <array>
#include <span>

#include "platform/cipher/cipher.h"
#include "platform/cipher/key_derivation.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"

namespace yj::ini {
namespace {

// The magic fills bytes 0 to 3; the version and key-derivation id sit at 4 and 5.
// DecipherFileBytes compares all of them, and the zero bytes at 6 and 7, before reading any other
// field.
constexpr std::string_view Magic = "YJEF";
constexpr unsigned char FormatVersion = 1;
constexpr unsigned char KdfArgon2id = 2;
constexpr std::size_t SaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The fixed fields end at 16, so the salt starts there. The nonce then starts at 16 + 16 = 32, and
// its 24 bytes end at 56.
constexpr std::size_t SaltAt = 16;
constexpr std::size_t NonceAt = SaltAt + SaltBytes;

// The cost a reader accepts: at most twice what the program writes (a later
// version may raise it a little). Anything dearer is refused before a key is
// derived, so a crafted header costs a reader nothing.
constexpr std::uint32_t MinMemLimitKiB = 8;
// The reader's floor, converted to bytes, may not fall below Argon2id's own minimum, so a header
// that passes the range check is one the derivation allows.
static_assert(MinMemLimitKiB * 1024 >= crypto_pwhash_MEMLIMIT_MIN);

// Ties the offsets to the public header size, so a changed libsodium constant stops the build
// instead of shifting the layout.
static_assert(SaltBytes == 16 && NonceAt + NonceBytes == EncipheredFileHeaderBytes);

using Key = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

// Stores v little-endian into bytes at to at+3, which out must already hold. For example, 4096
// (0x1000) becomes 00 10 00 00.
void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Each char is widened through unsigned char first, so a byte such as 0xFF does not sign-extend
// into the upper bits.
std::uint32_t GetU32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The KiB count is widened to size_t before it is multiplied, so a large u32 cannot wrap; 4096 KiB
// gives 4194304 bytes. salt must hold at least SaltBytes bytes, since the span is built from its
// data unchecked.
bool DeriveKey(Key& key, std::string_view password, std::string_view salt, std::uint32_t opsLimit,
               std::uint32_t memLimitKiB) {
  const auto derived =
      cipher::DeriveKey(password, std::span<const unsigned char, SaltBytes>(Bytes(salt), SaltBytes),
                        {opsLimit, static_cast<std::size_t>(memLimitKiB) * 1024});
  if (!derived) return false;
  key = *derived;
  return true;
}

// The salt of the files this process writes: drawn once per run, so a write
// reuses the key already derived for the password (the nonce, 24 random
// bytes, is new at every write, so no key and nonce ever meet twice).
std::string_view WriteSalt() {
  // A function-local static is drawn on the first call only, and later writes reuse it.
  static const std::string salt = cipher::RandomBytes(SaltBytes);
  return salt;
}

}  // namespace

// An empty result signals failure, since a success holds at least 56 header and 16 tag bytes.
// WriteEncipheredFile relies on this.
std::string EncipherFileBytes(std::string_view content, std::string_view password) {
  if (!cipher::CipherReady()) return {};
  // Sized for header, content and tag, so the cipher writes straight after the header. Bytes 6 and
  // 7 keep their zero fill, as the reader demands.
  std::string out(EncipheredFileHeaderBytes + content.size() + TagBytes, '\0');
  out.replace(0, Magic.size(), Magic);
  out[4] = static_cast<char>(FormatVersion);
  out[5] = static_cast<char>(KdfArgon2id);
  PutU32(out, 8, EncipheredFileOpsLimit);
  PutU32(out, 12, EncipheredFileMemLimitKiB);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const std::string_view salt = WriteSalt();
  if (salt.size() != SaltBytes) return {};
  out.replace(SaltAt, SaltBytes, salt);
  // The nonce must be in place before encryption, because the whole header, nonce included, is the
  // associated data.
  randombytes_buf(o + NonceAt, NonceBytes);

  Key key{};
  // The key is derived from the salt as stored in out, so it matches the bytes a reader will see.
  if (!DeriveKey(key, password, std::string_view(out).substr(SaltAt, SaltBytes), EncipheredFileOpsLimit,
                 EncipheredFileMemLimitKiB)) {
    return {};
  }
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(o + EncipheredFileHeaderBytes, &written, Bytes(content),
                                             content.size(), o, EncipheredFileHeaderBytes, nullptr,
                                             o + NonceAt, key.data());
  sodium_memzero(key.data(), key.size());
  out.resize(EncipheredFileHeaderBytes + written);
  return out;
}

std::optional<std::string> DecipherFileBytes(std::string_view stored, std::string_view password) {
  // Anything shorter than header plus tag cannot hold even empty content, so it is refused before
  // offsets 8 and 12 are read.
  if (!cipher::CipherReady() || stored.size() < EncipheredFileHeaderBytes + TagBytes) return std::nullopt;
  if (stored.substr(0, Magic.size()) != Magic || stored[4] != static_cast<char>(FormatVersion) ||
      stored[5] != static_cast<char>(KdfArgon2id) || stored[6] != 0 || stored[7] != 0) {
    return std::nullopt;
  }
  const std::uint32_t opsLimit = GetU32(stored, 8);
  const std::uint32_t memLimitKiB = GetU32(stored, 12);
  // With the written cost of 2 and 4096, an opsLimit of 5 or a memLimitKiB of 8193 is refused
  // here, without any Argon2id work.
  if (opsLimit < crypto_pwhash_OPSLIMIT_MIN || opsLimit > EncipheredFileMaxOpsLimit ||
      memLimitKiB < MinMemLimitKiB || memLimitKiB > EncipheredFileMaxMemLimitKiB) {
    return std::nullopt;
  }
  Key key{};
  if (!DeriveKey(key, password, stored.substr(SaltAt, SaltBytes), opsLimit, memLimitKiB)) return std::nullopt;
  const unsigned char* in = Bytes(stored);
  std::string out(stored.size() - EncipheredFileHeaderBytes - TagBytes, '\0');
  unsigned long long written = 0;
  const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<unsigned char*>(out.data()), &written, nullptr, in + EncipheredFileHeaderBytes,
      stored.size() - EncipheredFileHeaderBytes, in, EncipheredFileHeaderBytes, in + NonceAt, key.data());
  // The key is wiped before rc is checked, so the refusing path clears it too.
  sodium_memzero(key.data(), key.size());
  if (rc != 0) return std::nullopt;
  out.resize(written);
  return out;
}

EncipheredFileContent OpenEncipheredFile(std::string_view path, std::string_view password) {
  EncipheredFileContent result;
  // Missing only when looks say nothing stands there; a look that fails
  // is a file that cannot be read, never one that is not there.
  const fs::Look file = fs::FileExists(path);
  if (!file.There()) {
    // A look that already failed gives its own reason instead of a second look.
    const fs::Look other = file.Failed() ? file : fs::Exists(path);
    result.state = other.NotThere() ? EncipheredFileState::Missing : EncipheredFileState::NotReadable;
    if (other.Failed()) result.why = other.Why();
    if (other.There()) result.why = "不是文件：" + fs::ShownPath(path);
    return result;
  }
  const auto stored = fs::ReadFile(path);
  if (!stored) {
    result.state = EncipheredFileState::NotReadable;
    const std::string why = fs::LastFileError();
    result.why = (why.empty() ? std::string("不能读取") : why) + "：" + fs::ShownPath(path);
    return result;
  }
  auto content = DecipherFileBytes(*stored, password);
  if (!content) {
    // why stays empty, because a failed tag cannot tell a wrong password from damage.
    result.state = EncipheredFileState::Refused;
    return result;
  }
  result.state = EncipheredFileState::Read;
  result.bytes = std::move(*content);
  return result;
}

// Every state other than Read becomes nullopt; callers that need the reason use
// OpenEncipheredFile.
std::optional<std::string> ReadEncipheredFile(std::string_view path, std::string_view password) {
  EncipheredFileContent content = OpenEncipheredFile(path, password);
  if (content.state != EncipheredFileState::Read) return std::nullopt;
  return std::move(content.bytes);
}

bool WriteEncipheredFile(std::string_view path, std::string_view content, std::string_view password) {
  const std::string stored = EncipherFileBytes(content, password);
  // Nothing is written when enciphering failed, so the file on disk stays as it was.
  if (stored.empty()) return false;
  return fs::WriteFile(path, stored);
}

std::optional<std::vector<std::string>> ReadEncipheredLines(std::string_view path, std::string_view password) {
  auto content = ReadEncipheredFile(path, password);
  if (!content) return std::nullopt;
  return SplitLines(*content);
}

bool WriteEncipheredLines(std::string_view path, const std::vector<std::string>& lines,
                          std::string_view password) {
  // JoinLines ends every line with CR LF, so an empty vector is stored as enciphered empty
  // content.
  return WriteEncipheredFile(path, JoinLines(lines), password);
}

}  // namespace yj::ini
