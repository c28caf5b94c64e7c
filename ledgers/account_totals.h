// The ledger figures a report formula reads: per requested account the month
// and year-to-date debits and credits of the source table and the opening
// rows of the previous year's month 12.
//
// Rules kept:
// - One scan of the source and at most one of each balance table per call,
//   whatever the number of keys; no keys, no scan. Each record costs one hash
//   look-up per key kind.
// - Accounts are named by 总账科目 and compared byte for byte; numbers
//   compare within 1e-7. Records marked deleted are skipped; sums add in
//   record order.
// - In pz.edb a general key matches 总账科目 and a detail key matches
//   核算科目 and 明细科目 (sub-lines of three-column heads carry their
//   account only in 核算科目). In zzk.edb, which has no detail fields, a
//   detail key matches nothing. In bb.edb and mxbb.edb a key matches
//   总账科目 (and 明细科目 for a detail key; a table without that field
//   matches no detail key).
// - A table that exists but cannot be read is named in `unreadTables`;
//   a missing one simply adds nothing.
#pragma once

#include <string>
#include <vector>

#include "shell/password_material.h"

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
  std::string unitFolder;
  shell::PasswordEntry databasePassword;
  TotalsSource source = TotalsSource::Vouchers;
  double year = 0;
  double month = 0;
  std::vector<AccountKey> keys;  // distinct
};

struct AccountFigures {
  double monthDebit = 0;    // 年 = Y, 月 = M
  double monthCredit = 0;
  double toDateDebit = 0;   // 年 = Y, 月 ≤ M
  double toDateCredit = 0;
  double carriedDebit = 0;  // every (Y − 1, 12) balance row
  double carriedCredit = 0;
  bool firstFound = false;  // the first (Y − 1, 12) row in record order
  double firstDebit = 0;
  double firstCredit = 0;
};

struct AccountTotals {
  std::vector<AccountFigures> figures;    // parallel to the request's keys
  std::vector<std::string> unreadTables;  // paths of tables that exist but could not be read
};

AccountTotals GatherAccountTotals(const AccountTotalsRequest& request);

}  // namespace yj::ledgers
