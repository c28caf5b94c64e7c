// The trial balances of the auxiliary reports: the voucher lines of a year
// (all of it, one month, or months 1 to M with the previous year's month-12
// opening rows) totalled per general account, debit-side accounts ("真"
// lines) on the left, credit-side accounts ("假" lines) on the right.
//
// The computation is a pure function of the postings, the opening rows and
// the period; ComputeTrialBalance reads pz.edb and, for the year-to-date
// balance, bb.edb through the posting reader and reduces them on its reader
// threads with TrialBalanceTotals.
//
// Rules kept:
// - Accounts grouped in a hash map, each half listed in the order of its
//   first line (opening rows after the period's lines).
// - Lines with an empty 总账科目 (sub-lines, whose head carries them) and
//   lines whose 方向 is neither "真" nor "假" are left out. 方向 is read
//   without trailing blanks.
// - Balances: debit − credit on the left, credit − debit on the right; the
//   totals add the accounts' sums. Sums, balances and totals are whole
//   cents, so the figures do not depend on how the lines were split between
//   reader threads; the lines come out as the amounts of those cents.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/session/password_material.h"
#include "accounts/posting_reader.h"

namespace yj::ledgers {

enum class TrialBalanceKind {
  YearActual,  // 本年实际: every line of the year
  Month,       // 当月合计: the lines of the month
  YearToDate,  // 本年累计: months 1 to M and the opening rows
};

struct TrialBalanceLine {
  std::string account;
  double debit = 0, credit = 0, balance = 0;
};

struct TrialBalance {
  std::vector<TrialBalanceLine> debitSide, creditSide;
  TrialBalanceLine debitTotal, creditTotal;  // account "累计："
  accounts::LeftOut leftOut;                 // unread tables and damaged records: not in the figures
};

// The periods a trial balance takes its lines and its opening rows from.
accounts::PostingPeriod TrialBalanceLinePeriod(TrialBalanceKind kind, double year, double month);
accounts::PostingPeriod TrialBalanceOpeningPeriod(double year);

// The per-account sums of one trial balance, per side. Add takes postings
// (of the period) in record order; Merge appends the sums of later postings,
// keeping the accounts' first-appearance order.
class TrialBalanceTotals {
 public:
  void Add(const accounts::Posting& posting);
  void Merge(const TrialBalanceTotals& later);
  TrialBalance Finish() const;

 private:
  struct Sum {
    std::string account;
    std::int64_t debitCents = 0, creditCents = 0;
  };
  struct Side {
    std::unordered_map<std::string, std::size_t> index;
    std::vector<Sum> sums;
    void Add(const std::string& account, std::int64_t debitCents, std::int64_t creditCents);
  };
  Side m_debit, m_credit;
};

// The trial balance of `kind` from postings and opening rows (each in record
// order; those outside the kind's periods are left out).
TrialBalance ComputeTrialBalance(std::span<const accounts::Posting> postings,
                                 std::span<const accounts::Posting> openingRows, TrialBalanceKind kind, double year,
                                 double month);

// Reads pz.edb at `voucherPath` and, for the year-to-date balance, bb.edb of
// the unit; a table that exists but cannot be read, and the damaged records
// passed over, are named in leftOut.
TrialBalance ComputeTrialBalance(std::string_view voucherPath, std::string_view unitFolder,
                                 const shell::PasswordEntry& password, TrialBalanceKind kind, double year,
                                 double month);

// The title above the grid: year text, "年", month text and the kind's suffix.
std::string TrialBalanceTitle(std::string_view yearText, std::string_view monthText, TrialBalanceKind kind);

}  // namespace yj::ledgers
