// The process-wide cache of Argon2id keys. Each entry has its own lock, held
// while its key is derived, so callers of one key wait for one derivation and
// callers of other keys are not held up.
#include "platform/cipher/key_derivation.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/cipher/cipher.h"

namespace yj::cipher {
namespace {

// Keys the password hash that names a cache entry, so the map holds no password.
constexpr std::string_view PasswordIdContext = "yanji key cache password id v1";

static_assert(crypto_pwhash_SALTBYTES == DerivationSaltBytes);

// Password id (32), salt (16), passes (8), memory (8).
using CacheId = std::array<unsigned char, 32 + DerivationSaltBytes + 16>;

// The mutex is held across the whole derivation; ready turns true only after success; the key is
// wiped when the last shared pointer to the entry goes.
struct Entry {
  std::mutex mutex;
  bool ready = false;
  DerivedKey key{};
  ~Entry() { sodium_memzero(key.data(), key.size()); }
};

// order records insertion only: a lookup does not move an id, so the first added goes first even
// if used often.
struct Cache {
  std::mutex mutex;
  std::map<CacheId, std::shared_ptr<Entry>> entries;
  std::deque<CacheId> order;  // oldest first
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Counted before crypto_pwhash runs, so a failed derivation counts too.
std::atomic<std::uint64_t> g_derivations{0};

// The id is the 32-byte password hash, then the salt, then opsLimit and memory as 8 little-endian
// bytes each: opsLimit 3 puts 3 at offset 48 and zeros at 49 to 55.
CacheId MakeId(std::string_view password, std::span<const unsigned char, DerivationSaltBytes> salt,
               DerivationCost cost) {
  CacheId id{};
  crypto_generichash(id.data(), 32, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                     reinterpret_cast<const unsigned char*>(PasswordIdContext.data()), PasswordIdContext.size());
  std::memcpy(id.data() + 32, salt.data(), DerivationSaltBytes);
  // Widening to 64 bits first keeps the shifts up to 56 defined where size_t is 32 bits.
  const std::uint64_t mem = cost.memLimitBytes;
  for (int i = 0; i < 8; ++i) {
    id[32 + DerivationSaltBytes + i] = static_cast<unsigned char>(cost.opsLimit >> (8 * i));
    id[40 + DerivationSaltBytes + i] = static_cast<unsigned char>(mem >> (8 * i));
  }
  return id;
}

std::shared_ptr<Entry> FindOrAdd(const CacheId& id) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto it = cache.entries.find(id);
  if (it != cache.entries.end()) return it->second;
  // At 64 entries the oldest go; a caller still holding one keeps it alive through its shared
  // pointer, but the next request for that id derives again.
  while (cache.entries.size() >= MaxCachedKeys && !cache.order.empty()) {
    cache.entries.erase(cache.order.front());
    cache.order.pop_front();
  }
  auto entry = std::make_shared<Entry>();
  cache.entries.emplace(id, entry);
  cache.order.push_back(id);
  return entry;
}

}  // namespace

std::optional<DerivedKey> DeriveKey(std::string_view password,
                                    std::span<const unsigned char, DerivationSaltBytes> salt,
                                    DerivationCost cost) {
  if (!CipherReady()) return std::nullopt;
  // Costs are checked before the cache is touched, so an out-of-range cost never adds an entry.
  if (cost.opsLimit < crypto_pwhash_OPSLIMIT_MIN || cost.opsLimit > crypto_pwhash_OPSLIMIT_MAX ||
      cost.memLimitBytes < crypto_pwhash_MEMLIMIT_MIN || cost.memLimitBytes > crypto_pwhash_MEMLIMIT_MAX) {
    return std::nullopt;
  }
  // FindOrAdd releases the cache lock before this entry's lock is taken, so a slow derivation
  // blocks only callers of the same id.
  const std::shared_ptr<Entry> entry = FindOrAdd(MakeId(password, salt, cost));
  std::lock_guard<std::mutex> lock(entry->mutex);
  if (!entry->ready) {
    g_derivations.fetch_add(1, std::memory_order_relaxed);
    // A non-null pointer even for an empty view.
    const char* pw = password.empty() ? "" : password.data();
    if (crypto_pwhash(entry->key.data(), entry->key.size(), pw, password.size(), salt.data(), cost.opsLimit,
                      cost.memLimitBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
      return std::nullopt;  // not ready: a later call tries again
    }
    entry->ready = true;
  }
  return entry->key;
}

std::uint64_t KeyDerivationsRun() { return g_derivations.load(std::memory_order_relaxed); }

}  // namespace yj::cipher
