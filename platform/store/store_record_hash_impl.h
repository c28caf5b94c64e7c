// The bodies of the record hashes of store_record_hash.h, compiled once per
// instruction set by the files that include this one, each in its own
// namespace (`YJ_HASH_NAMESPACE`). xxHash is inlined whole into each
// (XXH_INLINE_ALL), so it takes the vector unit the file is compiled for.
#include <cstddef>
#include <cstdint>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace yj::store::detail::YJ_HASH_NAMESPACE {

std::uint64_t Plain(const void* data, std::size_t size) { return XXH3_64bits(data, size); }

std::uint64_t Keyed(const void* data, std::size_t size, const unsigned char* secret, std::size_t secretSize) {
  return XXH3_64bits_withSecret(data, size, secret, secretSize);
}

}  // namespace yj::store::detail::YJ_HASH_NAMESPACE
