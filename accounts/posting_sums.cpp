// Per-account sums of postings, merged in record order.
#include "accounts/posting_sums.h"

#include <cassert>

namespace yj::accounts {

std::size_t PostingSums::IndexOf(std::string_view account, std::string_view detail, std::string_view side) {
  m_key.assign(account);
  m_key.push_back('\0');
  m_key.append(detail);
  const auto found = m_index.find(m_key);
  if (found != m_index.end()) return found->second;
  const std::size_t index = m_sums.size();
  m_index.emplace(m_key, index);
  m_sums.push_back({std::string(account), std::string(detail), std::string(side), 0, 0});
  return index;
}

void PostingSums::Add(std::string_view account, std::string_view detail, double debit, double credit,
                      std::string_view side) {
  const std::size_t index = IndexOf(account, detail, side);
  m_sums[index].debit += debit;
  m_sums[index].credit += credit;
  m_amounts.push_back({static_cast<std::uint32_t>(index), debit, credit});
}

void PostingSums::Merge(const PostingSums& later) {
  assert(!later.m_merged);
  m_merged = true;
  std::vector<std::size_t> indexes;
  indexes.reserve(later.m_sums.size());
  for (const Sum& sum : later.m_sums) indexes.push_back(IndexOf(sum.account, sum.detail, sum.side));
  for (const Amount& amount : later.m_amounts) {
    Sum& sum = m_sums[indexes[amount.sum]];
    sum.debit += amount.debit;
    sum.credit += amount.credit;
  }
}

}  // namespace yj::accounts
