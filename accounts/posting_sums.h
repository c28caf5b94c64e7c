// Debit and credit sums of postings per account, built by a read in parts:
// the account summary and the year-end carry total their postings this way.
//
// Rules kept:
// - An account is the pair (account, detail); texts compare byte for byte.
//   Accounts come out in the order of their first posting, each with the
//   side text of that posting, as given.
// - Debits and credits are summed apart (never netted), with no rounding.
// - A part (one reader slot) keeps its accounts in first-appearance order and
//   the amounts of its current block in record order; Merge replays them onto
//   the total's running sums and empties the part for its next block, which
//   keeps the accounts it knows (and their places in the total), so a part
//   looks each account up in the total once, not once per block. However
//   the postings were split between parts, each sum is the very double one
//   pass in record order gives, so stored figures do not depend on the
//   reader threads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"

namespace yj::accounts {

class PostingSums {
 public:
  struct Sum {
    std::string account, detail;
    std::string side;  // the first posting's
    double debit = 0, credit = 0;
  };

  void Add(std::string_view account, std::string_view detail, double debit, double credit, std::string_view side);
  // Takes the postings `part` took through Add since its last merge, after
  // this one's own, and empties `part` for its next block. A part is merged
  // into one total only, and a total into nothing.
  void Merge(PostingSums& part);

  const std::vector<Sum>& Sums() const { return m_sums; }

 private:
  struct Amount {
    std::uint32_t sum;  // index into m_sums
    double debit, credit;
  };
  std::size_t IndexOf(std::string_view account, std::string_view detail, std::string_view side);
  void Place(std::uint64_t hash, std::size_t index);

  // An open-addressed index of m_sums by (account, detail): slots hold a
  // sum's index + 1 (0 is empty), at most half of them taken, so a lookup
  // hashes the two texts once and compares them in place without building
  // a key (this lookup runs once per posting on the reader threads).
  std::vector<std::uint32_t> m_slots;
  std::vector<std::uint64_t> m_hashes;  // per sum, its key's hash
  std::vector<Sum> m_sums;
  std::vector<Amount> m_amounts;  // this part's own postings, in record order
  std::vector<std::size_t> m_inTotal;  // a part's: the place in its total of each sum merged so far
  const PostingSums* m_total = nullptr;
  bool m_isTotal = false;
};

// Reduces the live postings of the period into `total` as ReducePostings
// (accounts/posting_reader.h) does, except that each slot keeps one partial
// for all its blocks: `merge(total, partial)` must leave the partial ready
// for the slot's next block (PostingSums::Merge does), so a partial's
// lookups and buffers outlive its blocks.
template <class Partial, class Add, class Merge>
PostingsRead ReducePostingsInKeptParts(const store::Table& table, const PostingPeriod& period, Partial& total, Add add,
                                       Merge merge, PostingTexts texts = PostingTexts::Figures) {
  std::array<Partial, store::ScanPartSlots> partials;
  return VisitPostings(
      table, period, [&](std::size_t slot, const Posting& posting) { add(partials[slot], posting); },
      [&](std::size_t slot) {
        merge(total, partials[slot]);
        return true;
      },
      texts);
}

}  // namespace yj::accounts
