// XXH64 over a byte range: four accumulators over 32-byte stripes, then the
// tail, then the final avalanche. Reads little-endian words byte-safely.
#include "platform/store/store_checksum.h"

#include <cstring>

namespace yj::store::detail {
namespace {

constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ULL;

// Every call passes r between 1 and 31, so neither shift reaches 64 bits.
inline std::uint64_t Rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// memcpy lets p sit at any alignment.
inline std::uint64_t Read64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline std::uint32_t Read32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
  acc += input * P2;
  acc = Rotl(acc, 31);
  return acc * P1;
}

inline std::uint64_t Merge(std::uint64_t acc, std::uint64_t val) {
  acc ^= Round(0, val);
  return acc * P1 + P4;
}

}  // namespace

std::uint64_t Hash64(const void* data, std::size_t size, std::uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  const unsigned char* const end = p + size;
  std::uint64_t h;
  // Inputs of 32 bytes or more run through four lanes; shorter ones start from seed + P5 and go
  // straight to the tail.
  if (size >= 32) {
    std::uint64_t v1 = seed + P1 + P2;
    std::uint64_t v2 = seed + P2;
    std::uint64_t v3 = seed;
    std::uint64_t v4 = seed - P1;
    // A stripe is taken only while 32 whole bytes remain: for 70 bytes, stripes start at 0 and 32,
    // p stops at 64, and the 6 left fall to the tail loops.
    const unsigned char* const limit = end - 32;
    do {
      v1 = Round(v1, Read64(p));
      v2 = Round(v2, Read64(p + 8));
      v3 = Round(v3, Read64(p + 16));
      v4 = Round(v4, Read64(p + 24));
      p += 32;
    } while (p <= limit);
    h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
    h = Merge(h, v1);
    h = Merge(h, v2);
    h = Merge(h, v3);
    h = Merge(h, v4);
  } else {
    h = seed + P5;
  }
  // Mixing in the length makes inputs that differ only in size hash differently.
  h += static_cast<std::uint64_t>(size);
  // The tail is consumed in 8-byte words, then at most one 4-byte word, then single bytes: 6 bytes
  // give one 4-byte step and two byte steps.
  while (p + 8 <= end) {
    h ^= Round(0, Read64(p));
    h = Rotl(h, 27) * P1 + P4;
    p += 8;
  }
  if (p + 4 <= end) {
    h ^= static_cast<std::uint64_t>(Read32(p)) * P1;
    h = Rotl(h, 23) * P2 + P3;
    p += 4;
  }
  while (p < end) {
    h ^= static_cast<std::uint64_t>(*p) * P5;
    h = Rotl(h, 11) * P1;
    ++p;
  }
  // Shifts and multiplies spread every input bit across the whole result.
  h ^= h >> 33;
  h *= P2;
  h ^= h >> 29;
  h *= P3;
  h ^= h >> 32;
  return h;
}

}  // namespace yj::store::detail
