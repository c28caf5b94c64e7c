// The trial balances of the auxiliary reports: the voucher lines of a year
// (all of it, one month, or months 1 to M with the previous year's month-12
// opening rows) totalled per general account, debit-side accounts ("真"
// lines) on the left, credit-side accounts ("假" lines) on the right.
//
// Rules kept:
// - One scan of pz.edb and, for the year-to-date balance, one of bb.edb;
//   accounts grouped in a hash map, each half listed in the order of its
//   first line (opening rows after the period's lines).
// - Lines with an empty 总账科目 (sub-lines, whose head carries them) and
//   lines whose 方向 is neither "真" nor "假" are left out. 方向 is read
//   without trailing blanks.
// - Balances: debit − credit on the left, credit − debit on the right; the
//   totals add the accounts' sums in listing order. No rounding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/password_material.h"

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
  std::vector<std::string> unreadTables;
};

TrialBalance ComputeTrialBalance(std::string_view voucherPath, std::string_view unitFolder,
                                 const shell::PasswordEntry& password, TrialBalanceKind kind, double year,
                                 double month);

// The title above the grid: year text, "年", month text and the kind's suffix.
std::string TrialBalanceTitle(std::string_view yearText, std::string_view monthText, TrialBalanceKind kind);

}  // namespace yj::ledgers
