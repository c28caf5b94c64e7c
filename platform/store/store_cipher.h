// Inside the store: the cipher of enciphered tables.
//
// Key: a master key per password, crypto_pwhash (Argon2id, interactive
// limits) under a fixed store salt, computed once per password in the program
// and kept in memory; the key of a table is the keyed BLAKE2b hash of the
// table's own 16-byte salt under that master key. A verifier (keyed BLAKE2b of
// a fixed text under the table key) lets a wrong password be told apart
// without deciphering anything.
//
// Enciphering: the ChaCha20 keystream XORed onto the bytes. Field
// descriptors, memo values and index entries use the keystream under a
// per-file nonce positioned by their byte offset (each is written once per
// file: memo values and index entries are only appended, and every rewrite
// takes a new nonce). Records, which are rewritten in place, use the
// keystream of a fresh tag at every write (RecordTag below), so no keystream
// ever enciphers two different texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace yj::store::detail {

inline constexpr std::size_t SaltBytes = 16;
inline constexpr std::size_t VerifierBytes = 16;
using Salt = std::array<unsigned char, SaltBytes>;
using Verifier = std::array<unsigned char, VerifierBytes>;

// Key-derivation identifiers stored in table headers.
inline constexpr std::uint32_t KdfNone = 0;
inline constexpr std::uint32_t KdfArgon2Blake2 = 1;

struct TableKey {
  std::array<unsigned char, 32> bytes{};
  friend bool operator==(const TableKey&, const TableKey&) = default;
};

// nullopt when the cipher library cannot start or the key derivation fails
// (out of memory).
std::optional<TableKey> DeriveTableKey(std::string_view password, const Salt& salt);
Verifier MakeVerifier(const TableKey& key);
bool VerifierMatches(const TableKey& key, const Verifier& verifier);

// XORs the keystream of (key, nonce) at file offset `offset` onto `size`
// bytes.
void ApplyKeystream(const TableKey& key, std::uint64_t nonce, std::uint64_t offset, unsigned char* data,
                    std::size_t size);

void FillRandom(void* data, std::size_t size);
std::uint64_t RandomU64();
// Nonces of whole files have their top bit clear; nonces of record tags have
// it set, so no keystream serves both.
std::uint64_t NewFileNonce();

// The tag of an enciphered record: a nonce drawn at random once per program
// (and again after a fork, or when its counters run out) and a counter. The
// record's keystream is ChaCha20 under that nonce, blocks counter*B up to
// counter*B + B - 1 (B: 64-byte blocks a record needs), so records written
// together with consecutive counters share one contiguous keystream.
struct RecordTag {
  std::uint64_t nonce = 0;
  std::uint32_t counter = 0;
};
// `count` consecutive tags: one nonce, counters first .. first + count - 1.
RecordTag ReserveRecordTags(std::uint32_t count);
// Writes the keystream of `blocks` 64-byte blocks from block `firstBlock`
// under (key, nonce) into `out`.
void Keystream(const TableKey& key, std::uint64_t nonce, std::uint64_t firstBlock, std::size_t blocks,
               unsigned char* out);
// The same keystream at scattered places: 64 bytes into out + 64 * i for
// ChaCha20 block `blocks[i]` under nonce `nonces[i]`. Computed several
// blocks at once across the lanes of the vector unit, for the few blocks of
// each record a scan deciphers.
void KeystreamBlocks(const TableKey& key, const std::uint64_t* nonces, const std::uint64_t* blocks, std::size_t count,
                     unsigned char* out);
// For tests: the builds of KeystreamBlocks this processor can run (the
// first is the one used), and one of them run by its place in that list.
std::size_t KeystreamKernelCount();
void KeystreamBlocksWithKernel(std::size_t kernel, const TableKey& key, const std::uint64_t* nonces,
                               const std::uint64_t* blocks, std::size_t count, unsigned char* out);

// The secret of the record checks of an enciphered table (format 2):
// keyed BLAKE2b under the table key with its own label, so a valid check
// cannot be made for altered bytes without the key.
inline constexpr std::size_t CheckSecretBytes = 192;
using CheckSecret = std::array<unsigned char, CheckSecretBytes>;
CheckSecret DeriveCheckSecret(const TableKey& key);

}  // namespace yj::store::detail
