// Account balances: a table of voucher lines and carried-forward rows reduced
// to one balance row per pair (总账科目, 明细科目).
//
// Rules kept:
// - Pairs come out in the order of their first row; texts compare byte for
//   byte. Reducers of consecutive parts of a table merge in table order
//   (Merge adds the later part's pairs not yet seen in their order), so the
//   order is the one a single pass gives.
// - Debit, credit and balance are summed in whole cents (the rows' amounts
//   as the posting reader reads them), so they do not depend on how the rows
//   were split between the reader threads; the rows come out as the amounts
//   of those cents (text::CentsAmount).
// - 方向 is the first row's, read without trailing blanks. A pair whose first
//   row has neither "真" nor "假" takes its account's side from the chart
//   (zzkm, slkm, dlkm) through the caller's lookup; a pair still without a
//   side is returned in `withoutSide` for the caller to name, never dropped
//   silently.
// - The balance is debit − credit for "真", credit − debit for "假".
// - A row with a figure beyond the amount range is never written
//   (BalanceRowsRefusal): the rewrite refuses, naming the account.
// - The file form reads the table once through the posting reader (rows of
//   every year) and writes a new file in the program's scratch folder that
//   replaces the table as one step; the table is never left half rewritten.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounts/posting_reader.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/unit_books.h"
#include "shell/session/password_material.h"

namespace yj::accounts {

// One row of the balance table layout: 年, 月, 总账科目, 明细科目, 借方金额,
// 贷方金额, 余额, 方向.
struct AccountBalanceRow {
  double year = 0;
  double month = 0;
  std::string general;
  std::string detail;
  double debit = 0;
  double credit = 0;
  double balance = 0;
  std::string side;
};

struct AccountPair {
  std::string general;
  std::string detail;
  bool operator==(const AccountPair&) const = default;
};

// The side ("真" or "假", else "") of an account pair from the chart.
using SideLookup = std::function<std::string(std::string_view general, std::string_view detail)>;

// The in-memory core: rows are added in table order, then Finish reduces.
class AccountBalanceReducer {
 public:
  void Add(std::string_view general, std::string_view detail, std::int64_t debitCents, std::int64_t creditCents,
           std::string_view side);
  // Amounts come in whole cents (text::MoneyCents), never as doubles.
  void Add(std::string_view, std::string_view, double, double, std::string_view) = delete;
  // Takes the pairs of the rows after those added so far.
  void Merge(const AccountBalanceReducer& later);

  struct Result {
    std::vector<AccountBalanceRow> rows;
    std::vector<AccountPair> withoutSide;
    std::int64_t balanceCents = 0;  // the rows' balances summed
  };
  Result Finish(double year, double month, const SideLookup& lookup = {}) const;

 private:
  struct Entry {
    AccountPair pair;
    std::int64_t debitCents = 0;
    std::int64_t creditCents = 0;
    std::string side;  // normalised
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  Entry& Find(std::string_view general, std::string_view detail, std::string_view side, bool sideNormalized);
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> m_index;
  std::vector<Entry> m_entries;
  std::string m_key;  // the pair key being looked up, its buffer reused
};

// The refusal of balance rows with a figure (debit, credit or balance)
// beyond the amount range, naming the first such account ("现金", a detail
// pair as "应收账款/甲公司") and followed by `refused` ("不能结转"); "" when
// every row may be stored (text::StoredAmountRefusal). Every writer of
// balance rows asks it before anything is written: the posting reader would
// count such a row as damaged.
std::string BalanceRowsRefusal(std::span<const AccountBalanceRow> rows, std::string_view refused);

// "真" or "假" from a stored 方向 (blanks around it removed), else "".
std::string NormalizedSide(std::string_view stored);

// The sides of the unit's chart: slkm and dlkm give a detail pair's side,
// zzkm a general account's (also the fallback of a detail pair). Tables are
// read once, when the lookup is made. A table not made yet gives no sides;
// one that is there but does not open fails with its reason. A struct and
// not a Result: a failed read still holds the sides of the tables that
// opened, which ChartSideLookup hands to the readers that only show figures.
// The damaged records of the chart's tables were passed over: their pairs
// may come out without a side, so `leftOut.damaged` names them for the
// caller to say, or to refuse a write on.
struct [[nodiscard]] ChartSides : Status {
  SideLookup lookup;
  LeftOut leftOut;
};
ChartSides LoadChartSides(const shell::UnitBooks& books);
// The same lookup for readers that only show figures: a table that does not
// open gives no sides, so its pairs come out without a side.
SideLookup ChartSideLookup(const shell::UnitBooks& books);

// Rewrites the table at `tablePath` (balance table layout, opened with the
// books' database password) with one row per pair, dated (year, month), and
// answers the pairs that found no side. A table lacking one of the eight
// fields, or holding damaged records, is refused with a message and left as
// it was.
using AccountBalancesOutcome = Result<std::vector<AccountPair>>;
AccountBalancesOutcome ComputeAccountBalances(const shell::UnitBooks& books, std::string_view tablePath, int year, int month,
                                              const SideLookup& lookup = {});

}  // namespace yj::accounts
