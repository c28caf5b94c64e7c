// The three-column and general ledgers of one account over a range of months
// of one year: the entries of the period, the carried-forward figures, and
// the rows the report shows (carried row, entries with a running balance, a
// month total and a cumulative row after each month).
//
// The entries and carried figures are a pure function of the postings of the
// source table, the opening rows of the balance table and the query;
// BuildLedgerBook(query) reads the tables through the posting reader and
// reduces them on its reader threads with LedgerBookTotals.
//
// Rules kept:
// - One read of the source (pz.edb for the three-column ledger, the saved
//   summaries of zzk.edb for the general ledger) gives both the period's
//   entries, in record order, and the year's entries before the first month;
//   one read of the balance table (bb.edb, or mxbb.edb for a detail
//   account) gives the previous year's month-12 rows.
// - Entries are listed month by month: a stable order by 月, record order
//   kept within a month, so each month's total and cumulative row stand once
//   and in calendar order whatever order the lines were entered in.
// - The general account is matched on 总账科目; a detail account on 核算科目
//   and 明细科目 (so the sub-lines of three-column heads are caught); an
//   opening row on 总账科目 (and 明细科目 for a detail account).
// - The balance is on the side passed in: debit − credit for "真", credit −
//   debit otherwise. The 累计 rows count from zero at the first month of the
//   period; with the carried row above they add up to the 余额.
// - Entries, carried sums and balances are whole cents (the amounts as the
//   posting reader reads them), summed exactly, so no figure depends on how
//   the lines were split between reader threads; the display rows are the
//   amounts of those cents.
// - A balance is shown as its amount with the side it stands on: 借 or 贷,
//   平 at zero (BalanceDirection), never as a signed figure under a fixed
//   side.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "shell/books/unit_books.h"

namespace yj::ledgers {

enum class LedgerSource {
  Vouchers,   // the three-column ledger: pz.edb
  Summaries,  // the general ledger: zzk.edb
};

struct LedgerQuery {
  shell::UnitBooks books;  // the unit whose pz.edb, zzk.edb, bb.edb and mxbb.edb are read
  LedgerSource source = LedgerSource::Vouchers;
  std::string yearText, firstMonthText, lastMonthText;
  std::string account;  // the general account
  std::string detail;   // a detail account, or empty
  std::string side;     // the account's 方向
};

struct LedgerEntry {
  double month = 0, day = 0, number = 0;
  std::string summary;  // as shown (the general ledger's is rebuilt)
  std::int64_t debitCents = 0, creditCents = 0;
};

struct LedgerBook {
  std::vector<LedgerEntry> entries;
  std::int64_t carriedDebitCents = 0, carriedCreditCents = 0, carriedBalanceCents = 0;
  accounts::LeftOut leftOut;  // unread tables and damaged records: not in the figures
};

// What a query takes from the postings: the year, the months and the
// account, from the query's texts.
struct LedgerSelection {
  explicit LedgerSelection(const LedgerQuery& query);
  double year = 0, firstMonth = 0, lastMonth = 0;
  std::string account;
  std::string detail;      // a detail account of the three-column ledger, or empty
  bool summaries = false;  // the general ledger: 摘要 rebuilt from the stored summary
  // The periods of the source's postings and of the opening rows.
  accounts::PostingPeriod SourcePeriod() const;
  accounts::PostingPeriod OpeningPeriod() const;
};

// The entries and carried sums of one ledger. Add and AddOpening take
// postings (of their periods) in record order; Merge appends what later
// postings gave.
class LedgerBookTotals {
 public:
  void Add(const LedgerSelection& selection, const accounts::Posting& posting);
  void AddOpening(const LedgerSelection& selection, const accounts::Posting& row);
  void Merge(LedgerBookTotals& later);
  LedgerBook Finish(std::string_view side) &&;

 private:
  std::vector<LedgerEntry> m_entries;
  std::int64_t m_carriedDebitCents = 0, m_carriedCreditCents = 0;
};

// The ledger of `query` from the postings of its source table (read with
// their 摘要) and the rows of its balance table, each in record order;
// those outside the query's periods and account are left out.
LedgerBook BuildLedgerBook(std::span<const accounts::Posting> postings, std::span<const accounts::Posting> openingRows,
                           const LedgerQuery& query);

// Reads the unit's tables; a table that exists but cannot be read, or a
// source without the account fields the query matches on, is named in
// leftOut.unreadTables, the damaged records passed over in leftOut.damaged.
LedgerBook BuildLedgerBook(const LedgerQuery& query);

// "从<first>-<last>号凭证，从<firstDay>-<lastDay>日" from a stored summary text.
std::string GeneralLedgerSummary(std::string_view storedSummary);

// The ten header items of the ledger's report, in order: 科目名, 核算单位, 年,
// 上年名, 累计名, 转上年借, 转上年贷, 转上年余, 明细标题, 明细名称.
std::vector<std::string> LedgerHeaderItems(const LedgerQuery& query, const LedgerBook& book,
                                           std::string_view organization);
// "上年结转" when the first-month text is exactly "1", else "上月结转".
std::string CarriedLabel(std::string_view firstMonthText);

enum class LedgerRowKind { Carried, Entry, MonthTotal, Cumulative };

struct LedgerDisplayRow {
  LedgerRowKind kind = LedgerRowKind::Entry;
  std::string month, day, word, number, summary;
  double debit = 0, credit = 0, balance = 0;  // balance: signed, on the account's side
  std::string direction;                      // BalanceDirection of the balance
};

// The rows of the printed ledger.
std::vector<LedgerDisplayRow> LedgerDisplayRows(const LedgerQuery& query, const LedgerBook& book);

// The side a balance on the account's side stands on: "平" at zero (within
// the amount tolerance), else "借" or "贷": a positive balance of a "真"
// account and a negative one of any other account are debit balances.
// The amount shown beside it is the balance's magnitude.
std::string BalanceDirection(std::string_view side, double balance);

}  // namespace yj::ledgers
