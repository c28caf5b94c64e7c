// The ledger figures a report formula reads: per requested account the month
// and year-to-date debits and credits of the source table and the opening
// rows of the previous year's month 12.
//
// The figures are a pure function of the source's postings, the opening rows
// of bb.edb and mxbb.edb and the request; GatherAccountTotals(request) reads
// the unit's tables through the posting reader and reduces them on its
// reader threads with AccountFigureSums.
//
// Rules kept:
// - One read of the source and at most one of each balance table per call,
//   whatever the number of keys; no keys, no read. Each posting costs one
//   hash look-up per key kind.
// - Accounts are named by 总账科目 and compared byte for byte; numbers
//   compare within 1e-7. Records marked deleted are skipped. Figures are
//   whole cents, summed exactly, so they do not depend on how the lines were
//   split between reader threads; the first row's are its amounts as read.
// - In pz.edb a general key matches 总账科目 and a detail key matches
//   核算科目 and 明细科目 (sub-lines of three-column heads carry their
//   account only in 核算科目). In zzk.edb, which has no detail fields, a
//   detail key matches nothing. In bb.edb and mxbb.edb a key matches
//   总账科目 (and 明细科目 for a detail key; a table without that field
//   matches no detail key).
// - A table that exists but cannot be read is named in
//   `leftOut.unreadTables`, the damaged records passed over are counted in
//   `leftOut.damaged`; a missing table simply adds nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounts/posting_reader.h"
#include "shell/books/unit_books.h"

namespace yj::ledgers {

enum class TotalsSource {
  Summary,   // zzk.edb, the saved account summaries
  Vouchers,  // pz.edb, the voucher lines
};

struct AccountKey {
  std::string general;
  std::string detail;  // empty for the whole general account
  bool operator==(const AccountKey&) const = default;
};

struct AccountTotalsRequest {
  shell::UnitBooks books;  // the unit whose pz.edb or zzk.edb, bb.edb and mxbb.edb are read
  TotalsSource source = TotalsSource::Vouchers;
  double year = 0;
  double month = 0;
  std::vector<AccountKey> keys;  // distinct
};

// In whole cents.
struct AccountFigures {
  std::int64_t monthDebitCents = 0;    // 年 = Y, 月 = M
  std::int64_t monthCreditCents = 0;
  std::int64_t toDateDebitCents = 0;   // 年 = Y, 月 ≤ M
  std::int64_t toDateCreditCents = 0;
  std::int64_t carriedDebitCents = 0;  // every (Y − 1, 12) balance row
  std::int64_t carriedCreditCents = 0;
  bool firstFound = false;             // the first (Y − 1, 12) row in record order
  std::int64_t firstDebitCents = 0;
  std::int64_t firstCreditCents = 0;
};

struct AccountTotals {
  std::vector<AccountFigures> figures;    // parallel to the request's keys
  accounts::LeftOut leftOut;              // unread tables and damaged records: not in the figures
};

// The requested keys, found by account (and detail account) in one look-up.
class AccountKeyIndex {
 public:
  explicit AccountKeyIndex(const std::vector<AccountKey>& keys);
  // The index of the key, or -1.
  long General(const std::string& general) const;
  long Detail(const std::string& general, const std::string& detail) const;
  bool HasGeneral() const { return !m_general.empty(); }
  bool HasDetail() const { return !m_detail.empty(); }
  std::size_t Size() const { return m_size; }

 private:
  std::unordered_map<std::string, std::size_t> m_general;
  std::unordered_map<std::string, std::unordered_map<std::string, std::size_t>> m_detail;
  std::size_t m_size = 0;
};

// The figures of the keys over postings in record order: AddSource takes the
// source's postings of the year up to the month, AddOpening the opening rows
// of a balance table (detail: mxbb.edb); Merge adds what later postings gave.
class AccountFigureSums {
 public:
  void AddSource(const AccountKeyIndex& keys, bool detailKeys, double month, const accounts::Posting& posting);
  void AddOpening(const AccountKeyIndex& keys, bool detail, const accounts::Posting& row);
  void Merge(AccountFigureSums& later);
  std::vector<AccountFigures> Finish(std::size_t keyCount) &&;

 private:
  AccountFigures& At(const AccountKeyIndex& keys, std::size_t index);
  std::vector<AccountFigures> m_figures;  // empty until a key is found
};

// The figures of the request's keys from the source's postings and the rows
// of bb.edb and mxbb.edb, each in record order.
AccountTotals GatherAccountTotals(const AccountTotalsRequest& request, std::span<const accounts::Posting> source,
                                  std::span<const accounts::Posting> generalOpening,
                                  std::span<const accounts::Posting> detailOpening);

// Reads the unit's tables.
AccountTotals GatherAccountTotals(const AccountTotalsRequest& request);

}  // namespace yj::ledgers
