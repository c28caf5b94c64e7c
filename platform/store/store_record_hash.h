// Inside the store: the XXH3 hashes of the format 2 record checks, compiled
// for the vector units the processor has (AVX-512, AVX2, or the baseline
// SSE2), chosen once at run time. The results are the same on every one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yj::store::detail {

// XXH3-64 of the bytes (seed 0), and under a secret of at least 136 bytes.
std::uint64_t RecordHash(const void* data, std::size_t size);
std::uint64_t RecordHashKeyed(const void* data, std::size_t size, const unsigned char* secret, std::size_t secretSize);

}  // namespace yj::store::detail
