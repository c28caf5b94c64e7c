// Inside the store: the checksum that guards headers, records, memo values and
// index headers. XXH64 (the published xxHash algorithm, 64-bit), folded to 32
// bits where a 32-bit field holds it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yj::store::detail {

std::uint64_t Hash64(const void* data, std::size_t size, std::uint64_t seed);

inline std::uint32_t Checksum32(const void* data, std::size_t size, std::uint64_t seed) {
  const std::uint64_t h = Hash64(data, size, seed);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace yj::store::detail
