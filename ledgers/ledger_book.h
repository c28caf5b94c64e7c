// The three-column and general ledgers of one account over a range of months
// of one year: the entries of the period, the carried-forward figures, and
// the rows the report shows (carried row, entries with a running balance, a
// month total and a cumulative row after each month).
//
// Rules kept:
// - One scan of the source (pz.edb for the three-column ledger, the saved
//   summaries of zzk.edb for the general ledger) gives both the period's
//   entries, in record order, and the year's entries before the first month;
//   one scan of the balance table gives the previous year's month-12 rows.
// - Entries are listed month by month: a stable order by 月, record order
//   kept within a month, so each month's total and cumulative row stand once
//   and in calendar order whatever order the lines were entered in.
// - The general account is matched on 总账科目; a detail account on 核算科目
//   and 明细科目 (so the sub-lines of three-column heads are caught).
// - The balance is on the side passed in: debit − credit for "真", credit −
//   debit otherwise. The 累计 rows count from zero at the first month of the
//   period; with the carried row above they add up to the 余额.
// - Sums add in record order without rounding; the display rounds.
// - A balance is shown as its amount with the side it stands on: 借 or 贷,
//   平 at zero (BalanceDirection), never as a signed figure under a fixed
//   side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/password_material.h"

namespace yj::ledgers {

enum class LedgerSource {
  Vouchers,   // the three-column ledger: pz.edb
  Summaries,  // the general ledger: zzk.edb
};

struct LedgerQuery {
  std::string unitFolder;
  std::string voucherPath;  // pz.edb
  shell::PasswordEntry databasePassword;
  LedgerSource source = LedgerSource::Vouchers;
  std::string yearText, firstMonthText, lastMonthText;
  std::string account;  // the general account
  std::string detail;   // a detail account, or empty
  std::string side;     // the account's 方向
};

struct LedgerEntry {
  double month = 0, day = 0, number = 0;
  std::string summary;  // as shown (the general ledger's is rebuilt)
  double debit = 0, credit = 0;
};

struct LedgerBook {
  std::vector<LedgerEntry> entries;
  double carriedDebit = 0, carriedCredit = 0, carriedBalance = 0;
  std::vector<std::string> unreadTables;
};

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
