// One key derivation at the store's cost (Argon2id, libsodium's interactive
// limits), timed for bench/startup_bench: the login window may cost one on
// top of a bare window. Each run takes a fresh salt, so none comes from the
// process's cache. Prints the median of the runs in milliseconds.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sodium.h>

#include "platform/cipher/key_derivation.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const yj::cipher::DerivationCost cost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::array<unsigned char, yj::cipher::DerivationSaltBytes> salt{};
    salt[0] = static_cast<unsigned char>(i + 1);
    const auto start = std::chrono::steady_clock::now();
    if (!yj::cipher::DeriveKey("startup-bench", salt, cost)) return 1;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f\n", times[times.size() / 2]);
  return 0;
}
