// The multi-column ledger of one multi-column account over a range of months
// of one year: the account's apportioned lines (<account>fzpz.edb) and the
// voucher lines posted to one of its columns, one amount column per column
// of the account's structure, with the figures of the year's earlier months
// carried forward.
//
// The ledger is a pure function of the account's columns, its apportioned
// lines and the voucher lines (ComputeMultiColumnLedger); the reading
// routine reads <account>fzpz.edb and pz.edb once each through the posting
// reader, on its reader threads, keeping record order.
//
// Rules kept:
// - Within a month the apportioned lines come first, then the voucher
//   lines, each in table order (a stable order by 月).
// - A voucher line counts when its 核算科目 is the account and its 明细科目
//   is not empty; its amount goes, signed by the account's side
//   (accounts::SignedColumnCents), into the column its 明细科目 names. A
//   line naming no column is shown without a column amount and listed in
//   `unmatched`.
// - An account with more than 12 columns is refused with a message; so is
//   an account whose name cannot be part of a file name.
// - Carried figures cover only the year's months before the first month.
// - Amounts, column amounts and every sum of them are whole cents: the
//   posting fields as the posting reader reads them, the column amounts of
//   <account>fzpz.edb the same way (text::MoneyCents; a line with one that is
//   no number of cents is counted with the damaged records and left out).
//   The display rows are the amounts of those cents.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "shell/books/unit_books.h"
#include "shell/session/outcome.h"

namespace yj::ledgers {

inline constexpr std::size_t MaxLedgerColumns = 12;

struct MultiColumnQuery {
  shell::UnitBooks books;  // the unit whose pz.edb and <account>fzpz.edb are read
  std::string yearText, firstMonthText, lastMonthText;
  std::string account;
  std::string side;  // the account's 方向
};

struct MultiColumnEntry {
  double month = 0, day = 0, number = 0;
  std::string summary;
  std::int64_t debitCents = 0, creditCents = 0;
  std::vector<std::int64_t> columnCents;  // one per column of the account
};

struct MultiColumnLedger {
  shell::Outcome outcome = shell::Outcome::Success();  // a failure carries the message to show (may be empty)
  std::vector<std::string> columns;
  std::vector<MultiColumnEntry> entries;
  std::int64_t carriedDebitCents = 0, carriedCreditCents = 0, carriedBalanceCents = 0;
  std::vector<std::int64_t> carriedColumnCents;
  std::vector<std::string> unmatched;  // "<月>月<号>号 <明细科目>" of lines naming no column
  accounts::LeftOut leftOut;           // unread tables and damaged records: not in the figures
};

// A line of the account's <account>fzpz.edb: its posting fields (摘要
// included) and its column amounts, in column order.
struct ApportionedPosting {
  accounts::Posting posting;
  std::vector<std::int64_t> columnCents;
};

// The ledger of the query's account and months from the columns of its
// structure, its apportioned lines and the voucher lines, each in record
// order (lines of other accounts, years or later months are left out).
MultiColumnLedger ComputeMultiColumnLedger(const MultiColumnQuery& query, std::vector<std::string> columns,
                                           std::span<const ApportionedPosting> apportioned,
                                           std::span<const accounts::Posting> postings);
// The same from the unit's tables.
MultiColumnLedger BuildMultiColumnLedger(const MultiColumnQuery& query);

// The ten header items: 科目名, 核算单位, 年, 上年名, 累计名, 转上年借,
// 转上年贷, 转上年余, 明细标题, 明细名称.
std::vector<std::string> MultiColumnHeaderItems(const MultiColumnQuery& query, const MultiColumnLedger& ledger,
                                                std::string_view organization);

enum class MultiColumnRowKind { Carried, Entry, MonthTotal, Cumulative };
struct MultiColumnDisplayRow {
  MultiColumnRowKind kind = MultiColumnRowKind::Entry;
  std::string month, day, word, number, summary;
  double debit = 0, credit = 0, balance = 0;
  std::vector<double> columns;
};
// The rows of the printed ledger: carried row, entries with the running
// balance, and after each month its total and the cumulative row.
std::vector<MultiColumnDisplayRow> MultiColumnDisplayRows(const MultiColumnQuery& query,
                                                          const MultiColumnLedger& ledger);

}  // namespace yj::ledgers
