// The current-account report: for a general account with three-column
// detail accounts (customers, suppliers), each detail account's balance at
// the end of a month: the previous year's month-12 row of mxbb.edb plus the
// lines of months 1 to M of the year.
//
// The report is a pure function of the postings, the opening rows, the
// account and the period; ComputeCurrentAccountReport(books, …) reads
// pz.edb and mxbb.edb through the posting reader and reduces them on its
// reader threads with the account-balance core.
//
// Rules kept:
// - One read of pz.edb (lines matched on 核算科目 with a non-empty 明细科目,
//   so the sub-lines of three-column heads count and the heads do not) and
//   one of mxbb.edb (rows matched on 总账科目), reduced by the account-balance
//   core: one row per detail account in order of first appearance (lines
//   before opening rows), the balance on its side, in whole cents.
// - A detail account without a side is named in `withoutSide`, never
//   dropped silently.
// - A 合计 row follows when the balances do not add up to 0 cents.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_balances.h"
#include "accounts/posting_reader.h"
#include "shell/books/unit_books.h"

namespace yj::ledgers {

struct CurrentAccountReport {
  std::vector<accounts::AccountBalanceRow> rows;
  bool hasTotal = false;
  double total = 0;
  std::vector<accounts::AccountPair> withoutSide;
  accounts::LeftOut leftOut;  // unread tables and damaged records: not in the figures
};

// The report of `account` from the postings of pz.edb and the rows of
// mxbb.edb, each in record order; sides missing from the lines come from
// `lookup`.
CurrentAccountReport ComputeCurrentAccountReport(std::span<const accounts::Posting> postings,
                                                 std::span<const accounts::Posting> openingRows,
                                                 std::string_view account, double year, double month,
                                                 const accounts::SideLookup& lookup = {});

// Reads the unit's pz.edb, mxbb.edb and, for the sides, its chart.
CurrentAccountReport ComputeCurrentAccountReport(const shell::UnitBooks& books, std::string_view account,
                                                 double year, double month);

// "<year>年<month>月<account>明细报表" and "<year>年<month>月往来综合明细表".
std::string CurrentAccountTitle(std::string_view yearText, std::string_view monthText, std::string_view account);
std::string ContinuousStatisticsTitle(std::string_view yearText, std::string_view monthText);

}  // namespace yj::ledgers
