// The current-account report: for a general account with three-column
// detail accounts (customers, suppliers), each detail account's balance at
// the end of a month: the previous year's month-12 row of mxbb.edb plus the
// lines of months 1 to M of the year.
//
// Rules kept:
// - One scan of pz.edb (lines matched on 核算科目 with a non-empty 明细科目,
//   so the sub-lines of three-column heads count and the heads do not) and
//   one of mxbb.edb, reduced by the account-balance core: one row per detail
//   account in order of first appearance, the balance on its side.
// - A detail account without a side is named in `withoutSide`, never
//   dropped silently.
// - A 合计 row follows when the balances do not add up to 0 (1e-7).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_balances.h"
#include "shell/password_material.h"

namespace yj::ledgers {

struct CurrentAccountReport {
  std::vector<accounts::AccountBalanceRow> rows;
  bool hasTotal = false;
  double total = 0;
  std::vector<accounts::AccountPair> withoutSide;
  std::vector<std::string> unreadTables;
};

CurrentAccountReport ComputeCurrentAccountReport(std::string_view voucherPath, std::string_view unitFolder,
                                                 const shell::PasswordEntry& password, std::string_view account,
                                                 double year, double month);

// "<year>年<month>月<account>明细报表" and "<year>年<month>月往来综合明细表".
std::string CurrentAccountTitle(std::string_view yearText, std::string_view monthText, std::string_view account);
std::string ContinuousStatisticsTitle(std::string_view yearText, std::string_view monthText);

}  // namespace yj::ledgers
