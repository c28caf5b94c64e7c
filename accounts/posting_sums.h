// Debit and credit sums of postings per account, built by a read in parts:
// the account summary and the year-end carry total their postings this way.
//
// Rules kept:
// - An account is the pair (account, detail); texts compare byte for byte.
//   Accounts come out in the order of their first posting, each with the
//   side text of that posting, as given.
// - Debits and credits are summed apart (never netted), with no rounding.
// - A part (one reader thread's block) keeps its accounts in first-appearance
//   order and its amounts in record order; Merge replays a later part's
//   amounts onto the running sums. However the postings were split between
//   parts, each sum is the very double one pass in record order gives, so
//   stored figures do not depend on the reader threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace yj::accounts {

class PostingSums {
 public:
  struct Sum {
    std::string account, detail;
    std::string side;  // the first posting's
    double debit = 0, credit = 0;
  };

  void Add(std::string_view account, std::string_view detail, double debit, double credit, std::string_view side);
  // Takes the postings that `later` took through Add, after this one's own.
  // `later` must not have merged others itself (a total is merged into
  // nothing).
  void Merge(const PostingSums& later);

  const std::vector<Sum>& Sums() const { return m_sums; }

 private:
  struct Amount {
    std::uint32_t sum;  // index into m_sums
    double debit, credit;
  };
  std::size_t IndexOf(std::string_view account, std::string_view detail, std::string_view side);

  std::unordered_map<std::string, std::size_t> m_index;  // account + '\0' + detail
  std::vector<Sum> m_sums;
  std::vector<Amount> m_amounts;  // this part's own postings, in record order
  std::string m_key;              // reused to look keys up without allocating
  bool m_merged = false;
};

}  // namespace yj::accounts
