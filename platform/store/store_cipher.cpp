// The store cipher: master keys from the process-wide key cache
// (platform/cipher/key_derivation.h), table keys and verifiers by keyed
// BLAKE2b, and the positioned ChaCha20 keystream.
#include "platform/store/store_cipher.h"
#include "platform/store/table.h"

#include <sodium.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>

#include "platform/cipher/key_derivation.h"

namespace yj::store::detail {
namespace {

// The original ChaCha20 of libsodium takes an 8-byte nonce and a 32-byte key; the nonce encoding
// and TableKey below rely on both sizes.
static_assert(crypto_stream_chacha20_NONCEBYTES == 8);
static_assert(crypto_stream_chacha20_KEYBYTES == 32);

// Fixed salt of the master-key derivation; each table adds its own salt on
// top, so one slow derivation per password serves every table.
constexpr unsigned char StoreSalt[crypto_pwhash_SALTBYTES] = {'y', 'a', 'n', 'j', 'i', '.', 's', 't',
                                                              'o', 'r', 'e', '.', 'k', 'e', 'y', '1'};
constexpr std::string_view TableKeyContext = "yanji store table key v1";
constexpr std::string_view VerifierContext = "yanji store verifier v1";

bool SodiumReady() {
  // A function-local static runs sodium_init once, and every later call gets the cached result.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

using Key32 = std::array<unsigned char, 32>;

const unsigned char* U8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The master key comes from the process-wide key cache: one derivation per
// password in a run, however many tables are opened.
std::optional<Key32> MasterKey(std::string_view password) {
  return cipher::DeriveKey(password, std::span<const unsigned char, crypto_pwhash_SALTBYTES>(StoreSalt),
                           {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
}

}  // namespace

// The slow master derivation is shared by all tables with the same password; a keyed BLAKE2b over
// the context and this table's salt then gives each table its own key. Returns nullopt when
// libsodium fails to start or the derivation fails.
std::optional<TableKey> DeriveTableKey(std::string_view password, const Salt& salt) {
  if (!SodiumReady()) return std::nullopt;
  const auto master = MasterKey(password);
  if (!master) return std::nullopt;
  unsigned char input[TableKeyContext.size() + SaltBytes];
  std::memcpy(input, TableKeyContext.data(), TableKeyContext.size());
  std::memcpy(input + TableKeyContext.size(), salt.data(), SaltBytes);
  TableKey key;
  crypto_generichash(key.bytes.data(), key.bytes.size(), input, sizeof input, master->data(), master->size());
  return key;
}

// The verifier is a hash of a fixed context keyed by the table key, so an open can test a password
// by comparing the verifier against the stored one before deciphering anything.
Verifier MakeVerifier(const TableKey& key) {
  Verifier v{};
  crypto_generichash(v.data(), v.size(), U8(VerifierContext), VerifierContext.size(), key.bytes.data(),
                     key.bytes.size());
  return v;
}

bool VerifierMatches(const TableKey& key, const Verifier& verifier) {
  const Verifier expected = MakeVerifier(key);
  // sodium_memcmp takes the same time whichever bytes differ.
  return sodium_memcmp(expected.data(), verifier.data(), VerifierBytes) == 0;
}

// XOR with the keystream is its own inverse, so the same call enciphers and deciphers. The byte
// offset picks the 64-byte block and the position inside it: offset 100 with size 100 takes 28
// bytes from block 1 starting at byte 36, then 72 bytes from block 2 onward.
void ApplyKeystream(const TableKey& key, std::uint64_t nonce, std::uint64_t offset, unsigned char* data,
                    std::size_t size) {
  if (size == 0) return;
  unsigned char n[8];
  // The nonce is laid out as 8 little-endian bytes.
  for (int i = 0; i < 8; ++i) n[i] = static_cast<unsigned char>(nonce >> (8 * i));
  std::uint64_t block = offset / 64;
  const std::size_t skip = static_cast<std::size_t>(offset % 64);
  if (skip != 0) {
    unsigned char stream[64] = {};
    crypto_stream_chacha20_xor_ic(stream, stream, 64, n, block, key.bytes.data());
    const std::size_t take = std::min<std::size_t>(64 - skip, size);
    for (std::size_t i = 0; i < take; ++i) data[i] ^= stream[skip + i];
    data += take;
    size -= take;
    ++block;
  }
  if (size > 0) crypto_stream_chacha20_xor_ic(data, data, size, n, block, key.bytes.data());
}

void FillRandom(void* data, std::size_t size) {
  SodiumReady();
  randombytes_buf(data, size);
}

std::uint64_t RandomU64() {
  std::uint64_t v = 0;
  while (v == 0) FillRandom(&v, sizeof v);
  return v;
}

// File nonces have the top bit clear and record-tag nonces have it set, so the two never coincide.
std::uint64_t NewFileNonce() { return RandomU64() & ~(1ULL << 63); }

RecordTag ReserveRecordTags(std::uint32_t count) {
  static std::mutex mutex;
  static std::uint64_t nonce = 0;
  static std::uint64_t next = 0;
  static pid_t owner = 0;
  std::lock_guard<std::mutex> lock(mutex);
  // A forked child must not continue its parent's counters under the same
  // nonce.
  if (nonce == 0 || owner != ::getpid() || next + count > 0xFFFFFFFFULL) {
    nonce = RandomU64() | (1ULL << 63);
    next = 0;
    owner = ::getpid();
  }
  // The caller owns counters next .. next + count - 1 under this nonce.
  RecordTag tag{nonce, static_cast<std::uint32_t>(next)};
  next += count;
  return tag;
}

void Keystream(const TableKey& key, std::uint64_t nonce, std::uint64_t firstBlock, std::size_t blocks,
               unsigned char* out) {
  if (blocks == 0) return;
  unsigned char n[8];
  for (int i = 0; i < 8; ++i) n[i] = static_cast<unsigned char>(nonce >> (8 * i));
  // XOR over a zeroed buffer leaves the bare keystream.
  std::memset(out, 0, blocks * 64);
  crypto_stream_chacha20_xor_ic(out, out, blocks * 64, n, firstBlock, key.bytes.data());
}

}  // namespace yj::store::detail

namespace yj::store {

// Derives the master key ahead of time so that a later open finds it in the cache; false when
// libsodium or the derivation failed.
bool DeriveTableKeyAhead(std::string_view password) {
  return detail::SodiumReady() && detail::MasterKey(password).has_value();
}

}  // namespace yj::store
