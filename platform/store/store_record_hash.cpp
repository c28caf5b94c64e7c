// The record hashes: the baseline build here, and the choice among it and
// the AVX2 and AVX-512 builds (store_record_hash_avx2.cpp,
// store_record_hash_avx512.cpp) by what the processor has.
#include "platform/store/store_record_hash.h"

#define YJ_HASH_NAMESPACE baseline
#include "platform/store/store_record_hash_impl.h"

namespace yj::store::detail {

#if defined(YANJI_RECORD_HASH_X86)
namespace avx2 {
std::uint64_t Plain(const void* data, std::size_t size);
std::uint64_t Keyed(const void* data, std::size_t size, const unsigned char* secret, std::size_t secretSize);
}  // namespace avx2
namespace avx512 {
std::uint64_t Plain(const void* data, std::size_t size);
std::uint64_t Keyed(const void* data, std::size_t size, const unsigned char* secret, std::size_t secretSize);
}  // namespace avx512
#endif

namespace {

struct Hashes {
  std::uint64_t (*plain)(const void*, std::size_t);
  std::uint64_t (*keyed)(const void*, std::size_t, const unsigned char*, std::size_t);
};

Hashes Pick() {
#if defined(YANJI_RECORD_HASH_X86)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return {avx512::Plain, avx512::Keyed};
  if (__builtin_cpu_supports("avx2")) return {avx2::Plain, avx2::Keyed};
#endif
  return {baseline::Plain, baseline::Keyed};
}

const Hashes& Chosen() {
  static const Hashes hashes = Pick();
  return hashes;
}

}  // namespace

std::uint64_t RecordHash(const void* data, std::size_t size) { return Chosen().plain(data, size); }

std::uint64_t RecordHashKeyed(const void* data, std::size_t size, const unsigned char* secret, std::size_t secretSize) {
  return Chosen().keyed(data, size, secret, secretSize);
}

}  // namespace yj::store::detail
