// The record hashes for AVX-512 (this file is compiled with -mavx512f on
// x86-64).
#if defined(__AVX512F__)
#define YJ_HASH_NAMESPACE avx512
#include "platform/store/store_record_hash_impl.h"
#endif
