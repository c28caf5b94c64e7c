// Per-account sums of postings in whole cents, merged part by part.
#include "accounts/posting_sums.h"

#include <algorithm>
#include <cassert>

namespace yj::accounts {

namespace {

// FNV-1a over the account's bytes, a 0 byte, then the detail's bytes.
std::uint64_t KeyHash(std::string_view account, std::string_view detail) {
  // FNV-1a 64-bit offset basis; each byte is XORed in and then multiplied by the FNV prime.
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
  };
  mix(account);
  // XOR with a 0 byte changes nothing, so only the multiply is left. It keeps ("ab","c") apart
  // from ("a","bc").
  hash *= 1099511628211ull;  // the 0 byte between the two texts
  mix(detail);
  // Folds high bits down, because Place and IndexOf use only the low bits under the mask.
  return hash ^ (hash >> 29);
}

}  // namespace

// Linear probing from the masked hash. This needs at least one empty slot, which the half-full
// rule in IndexOf keeps. The size is a power of two, so `& mask` wraps.
void PostingSums::Place(std::uint64_t hash, std::size_t index) {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t slot = hash & mask;
  while (m_slots[slot] != 0) slot = (slot + 1) & mask;
  m_slots[slot] = static_cast<std::uint32_t>(index + 1);
}

std::size_t PostingSums::IndexOf(std::string_view account, std::string_view detail, std::string_view side) {
  const std::uint64_t hash = KeyHash(account, detail);
  if (!m_slots.empty()) {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
      const std::size_t index = m_slots[slot] - 1;
      const Sum& sum = m_sums[index];
      // The stored hash is compared before the texts, so most mismatches cost no string compare.
      if (m_hashes[index] == hash && sum.account == account && sum.detail == detail) return index;
    }
  }
  // Not found: a new sum starts at zero and takes `side` from this first call only; later calls
  // for the pair never change it.
  const std::size_t index = m_sums.size();
  m_sums.push_back({std::string(account), std::string(detail), std::string(side), 0, 0});
  m_hashes.push_back(hash);
  m_isTouched.push_back(0);
  // Growth keeps at most half the slots taken. The first sum finds 0 slots (2 > 0) and gets 64;
  // the 33rd makes 66 > 64, giving 128. Every sum is re-placed from its stored hash.
  if (m_sums.size() * 2 > m_slots.size()) {
    m_slots.assign(std::max<std::size_t>(64, m_slots.size() * 2), 0);
    for (std::size_t i = 0; i < m_sums.size(); ++i) Place(m_hashes[i], i);
  } else {
    Place(hash, index);
  }
  return index;
}

void PostingSums::Add(std::string_view account, std::string_view detail, std::int64_t debitCents,
                      std::int64_t creditCents, std::string_view side) {
  const std::size_t index = IndexOf(account, detail, side);
  Sum& sum = m_sums[index];
  sum.debitCents += debitCents;
  sum.creditCents += creditCents;
  // A sum enters m_touched once per merge cycle, so Merge moves only the sums that got postings
  // since the last merge.
  if (!m_isTouched[index]) {
    m_isTouched[index] = 1;
    m_touched.push_back(static_cast<std::uint32_t>(index));
  }
}

void PostingSums::Merge(PostingSums& part) {
  // A total never becomes a part, and a part feeds only one total, because m_inTotal holds indices
  // into that one total.
  assert(!part.m_isTotal && (part.m_total == nullptr || part.m_total == this));
  m_isTotal = true;
  part.m_total = this;
  // Only sums the part created since its last merge are looked up. They are added to the total in
  // the part's order, which keeps first-appearance order when parts merge in record order.
  for (std::size_t i = part.m_inTotal.size(); i < part.m_sums.size(); ++i) {
    const Sum& sum = part.m_sums[i];
    part.m_inTotal.push_back(IndexOf(sum.account, sum.detail, sum.side));
  }
  for (const std::uint32_t index : part.m_touched) {
    Sum& from = part.m_sums[index];
    Sum& into = m_sums[part.m_inTotal[index]];
    into.debitCents += from.debitCents;
    into.creditCents += from.creditCents;
    // Zeroed so the part's kept sums start its next block empty, while the part still knows their
    // places in the total.
    from.debitCents = from.creditCents = 0;
    part.m_isTouched[index] = 0;
  }
  part.m_touched.clear();
}

}  // namespace yj::accounts
