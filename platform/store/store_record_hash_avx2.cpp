// The record hashes for AVX2 (this file is compiled with -mavx2 on x86-64).
#if defined(__AVX2__)
#define YJ_HASH_NAMESPACE avx2
#include "platform/store/store_record_hash_impl.h"
#endif
