// The year-end carry-forward: the balance of every general account and every
// detail account at the end of month M of year Y, stored as the rows (Y, M)
// of bb.edb and mxbb.edb. Run for month 12 it gives year Y + 1 its opening
// balances.
//
// A balance is the account's opening row (Y − 1, 12) plus every voucher line
// of year Y up to month M (merge lines of hand-kept books included). Rows
// follow first appearance: accounts of the lines in pz.edb order, then
// accounts that have only an opening row, in table order. The amounts are
// summed in whole cents (as the posting reader reads them), exactly, so no
// balance depends on the order or the reader threads. 方向 is
// the first row's; an account whose first row has none takes it from the
// chart, and one still without a side is named in the outcome.
//
// The balances are a pure function of the postings, the opening rows, the
// period and the chart's sides (ComputeYearEndCarry); the run reads pz.edb
// once and each opening table once through the posting reader, totalling
// on its reader threads, then replaces the rows
// (Y, M) of both tables and leaves every other period alone. While pz.edb,
// bb.edb or mxbb.edb holds a damaged record (which no reader can count) the
// carry is refused, naming each such table and its count, and nothing is
// written; so is a carry with a debit, credit or balance beyond the amount
// range, naming the account (BalanceRowsRefusal). Both tables
// change as one change set of the unit folder (platform/store/change_set.h):
// a failed write, or a kill at any moment, leaves both as they were (the
// kill undone when the unit is next opened). The replaced rows are flagged,
// and purged after the commit.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_balances.h"
#include "accounts/posting_reader.h"
#include "shell/books/accounting_context.h"

namespace yj::accounts {

struct Period {
  int year = 0;
  int month = 0;
};

// A period from the texts of a year box and a month box: a whole year from
// 1900 to 9999 and a month from 1 to 12; anything else is no period.
std::optional<Period> ParsePeriod(std::string_view yearText, std::string_view monthText);

struct YearEndOutcome {
  enum class Status { Done, NothingToCarry, Failed };
  Status status = Status::Done;
  std::string error;  // GBK: the store's text on failure
  int generalRows = 0;
  int detailRows = 0;
  std::vector<AccountPair> withoutSide;  // accounts left out for want of a side
  std::string leftovers;                 // GBK: what the kept change left to clean up (store::KeptText)
};

// The rows a carry to (year, month) stores in bb.edb (general) and mxbb.edb
// (detail), from the voucher lines and the opening rows of bb.edb and of
// mxbb.edb, each in record order (those outside their periods are left
// out); `lookup` gives the side of an account whose first row has none.
struct YearEndCarry {
  AccountBalanceReducer::Result general, detail;
};
YearEndCarry ComputeYearEndCarry(std::span<const Posting> postings, std::span<const Posting> generalOpening,
                                 std::span<const Posting> detailOpening, int year, int month,
                                 const SideLookup& lookup = {});

// Replaces the rows (year, month) of bb.edb and mxbb.edb of the context's
// unit. An invalid period fails with "请填写正确的结转年度和月份" and writes
// nothing.
YearEndOutcome RunYearEndCarryForward(const shell::AccountingContext& context, int year, int month);
// For tests: asked with the table's file name ("bb.edb", "mxbb.edb") before
// its rows are replaced; true makes that write fail.
void SetYearEndWriteFault(std::function<bool(std::string_view table)> fault);

// The message the window shows for an outcome: "结转完成", the accounts left
// out, "没有可结转的数据" or "结转失败" with the store's text.
std::string YearEndMessage(const YearEndOutcome& outcome);

}  // namespace yj::accounts
