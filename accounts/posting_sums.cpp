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

void PostingSums::Merge(PostingSums& part) {
  assert(!part.m_isTotal && (part.m_total == nullptr || part.m_total == this));
  m_isTotal = true;
  part.m_total = this;
  for (std::size_t i = part.m_inTotal.size(); i < part.m_sums.size(); ++i) {
    const Sum& sum = part.m_sums[i];
    part.m_inTotal.push_back(IndexOf(sum.account, sum.detail, sum.side));
  }
  for (const Amount& amount : part.m_amounts) {
    Sum& sum = m_sums[part.m_inTotal[amount.sum]];
    sum.debit += amount.debit;
    sum.credit += amount.credit;
  }
  part.m_amounts.clear();
}

}  // namespace yj::accounts
