// Debit and credit sums of postings per account, built by a read in parts:
// the account summary and the year-end carry total their postings this way.
//
// Rules kept:
// - An account is the pair (account, detail); texts compare byte for byte.
//   Accounts come out in the order of their first posting, each with the
//   side text of that posting, as given.
// - Debits and credits are summed apart (never netted), in whole cents.
//   Integer sums are exact and do not depend on their order, so however the
//   postings were split between parts, each sum is the one a single pass
//   gives, and no figure depends on the reader threads.
// - A part (one reader slot) keeps its accounts in first-appearance order;
//   Merge adds the sums the part took since its last merge into the total's
//   and zeroes them for its next block. The part keeps the accounts it knows
//   (and their places in the total), so it looks each account up in the
//   total once, not once per block. Merged in record order, the total's
//   accounts stand in the order of their first posting over the whole table.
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
    std::int64_t debitCents = 0, creditCents = 0;
  };

  void Add(std::string_view account, std::string_view detail, std::int64_t debitCents, std::int64_t creditCents,
           std::string_view side);
  // Amounts come in whole cents (text::MoneyCents), never as doubles.
  void Add(std::string_view, std::string_view, double, double, std::string_view) = delete;
  // Takes the postings `part` took through Add since its last merge, after
  // this one's own, and empties `part` for its next block. A part is merged
  // into one total only, and a total into nothing.
  void Merge(PostingSums& part);

  const std::vector<Sum>& Sums() const { return m_sums; }

 private:
  std::size_t IndexOf(std::string_view account, std::string_view detail, std::string_view side);
  void Place(std::uint64_t hash, std::size_t index);

  // An open-addressed index of m_sums by (account, detail): slots hold a
  // sum's index + 1 (0 is empty), at most half of them taken, so a lookup
  // hashes the two texts once and compares them in place without building
  // a key (this lookup runs once per posting on the reader threads).
  std::vector<std::uint32_t> m_slots;
  std::vector<std::uint64_t> m_hashes;  // per sum, its key's hash
  std::vector<Sum> m_sums;
  std::vector<std::uint32_t> m_touched;  // a part's: the sums added to since its last merge
  std::vector<char> m_isTouched;         // a part's: per sum, whether it is in m_touched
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
