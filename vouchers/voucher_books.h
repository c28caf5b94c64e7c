// The tables the voucher window works on, and its working copies: the year
// copy dnpzxsk.edb (the year's lines of pz.edb), the month view dypzxsk.edb
// (the selected month's lines sorted by 号) and, in memory, where each
// voucher's lines stand in pz.edb, so that a modification or deletion flags
// them without a pass over pz.edb.
//
// Invariants: the copies and the index are made together from pz.edb when
// the window opens, the year changes or a write failed; every successful
// write of the window changes pz.edb and then the copies and the index the
// same way, so they stay equal to pz.edb for the window's year and month;
// a write that compacts pz.edb indexes the year again (its live lines, and
// so the copies, are the same). Reading writes nothing to pz.edb. A year
// or month that could not be read (pz.edb or the copy did not open) is a
// failed result and is never taken for one without vouchers: no number is
// offered and nothing is written on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounts/account_tables.h"
#include "accounts/posting_reader.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/unit_books.h"
#include "vouchers/voucher_entry.h"
#include "vouchers/voucher_line.h"

namespace yj::vouchers {

// The file names of the working copies in the unit folder.
inline constexpr std::string_view YearCopyTableName = "dnpzxsk.edb";
inline constexpr std::string_view MonthViewTableName = "dypzxsk.edb";

struct VoucherBooks {
  shell::UnitBooks unit;  // CurrentUnitFolder, the database password entry, the operator
  // The database password, deciphered for the open at hand and not kept.
  std::string Password() const;
  std::string VoucherTablePath() const;  // pz.edb
  std::string YearCopyPath() const;      // dnpzxsk.edb
  std::string MonthViewPath() const;     // dypzxsk.edb
  std::string SideTablePath(std::string_view account) const;      // <account>fzpz.edb, "" when unsafe
  std::string SideTemplatePath(std::string_view account) const;   // <account>fzpzmb.edb, "" when unsafe
};

// The year the window holds, as read from pz.edb.
struct YearIndex {
  double year = 0;
  // pz.edb record numbers of each voucher of the year, by (月, 号).
  std::map<std::pair<int, int>, std::vector<std::int64_t>> records;
  // Damaged pz.edb records, which neither the index nor the year copy
  // holds (of any year: a damaged record's 年 cannot be read).
  std::int64_t damagedRecords = 0;
  // pz.edb's records, flagged ones included, and how many of them are
  // flagged: counted when the year is read and kept up to date by the
  // window's writes, so a write knows without a pass over pz.edb when its
  // flagged lines pass a tenth (CompactAfterWrite).
  std::int64_t tableRecords = 0, flaggedRecords = 0;
};

// The selected month: its distinct voucher numbers in ascending order, as
// read from the year copy.
struct MonthList {
  double year = 0, month = 0;
  std::vector<int> numbers;
  // Damaged records the view was made or read without: the year copy's,
  // passed over by the sort, and the view's, passed over by its read. A
  // number among them is not in `numbers`, so the window says them
  // ("未列出") and writes nothing on the month while there are any.
  accounts::LeftOut leftOut;
};

// Makes the year copy and the index of `year` in one pass over pz.edb, which
// it only reads: opening the window, or choosing a year or a month, leaves
// pz.edb byte for byte as it was. Failed with the reason when pz.edb did
// not open or read or the copy was not made (the copy is then empty, so the
// window's later steps find one). Damaged records are left out of both and
// counted in `damagedRecords`.
Result<YearIndex> LoadYear(const VoucherBooks& books, double year);
// Once a write of the window is kept (its change committed): when the
// flagged lines of pz.edb pass a tenth of its records by the index's
// counts, purges them (CompactVoucherTable, a whole-file rewrite renamed
// into place, so a kill leaves the table flagged or purged, its live lines
// the same) and indexes `year` again over the records as renumbered. A
// purge the disk refuses keeps the flagged lines, which every reader passes
// over; the write stays done. An index that cannot be made again fails
// `year` with the reason, so the window's next write is refused with it
// until the year is read again.
void CompactAfterWrite(const VoucherBooks& books, Result<YearIndex>& year);
// What the window says of the damaged records the year left out:
// "pz.edb 有 N 行已损坏，未列入凭证（请用数据修复）", or "" when none.
std::string DamagedLinesLeftOut(const VoucherBooks& books, const YearIndex& index);
// Makes the month view of `month` from the year copy and lists its numbers;
// failed when the copy did not open, the view was not made or not read (no
// number of a view read in part is answered).
Result<MonthList> LoadMonth(const VoucherBooks& books, double year, double month);
// What the window says of the damaged records the month left out:
// "dypzxsk.edb 有 N 行已损坏，未列出（请用数据修复）", or "" when none.
std::string DamagedRecordsLeftOut(const MonthList& month);
// The lines of voucher `number` of the month view, in 行次 order, read from
// the view itself; failed with the reason when the view could not be read
// (then no line is answered, never another voucher's). The damaged records
// of the view, any of which may be a line of the voucher, are said in
// `leftOut` ("dypzxsk.edb 有 N 行已损坏，未列出（请用数据修复）").
Result<std::vector<VoucherLine>> LoadVoucherLines(const VoucherBooks& books, int number, std::string& leftOut);

// The detail accounts offered for a line of `account`: its records of
// slkm.edb, else (none there) of dlkm.edb; a chart table not made yet lists
// none. Failed with the reason when a table does not open. A read cut short
// keeps what was read and says why in `unread`, one text per table; the
// damaged records passed over are said in `leftOut` ("slkm.edb 有 N 行已损坏，
// 未列出（请用数据修复）").
struct DetailChoices {
  std::vector<AccountChoice> details;
  std::vector<std::string> unread;
  std::string leftOut;
};
Result<DetailChoices> ReadDetailChoices(const VoucherBooks& books, std::string_view account);

// Makes the apportionment scratch table `scratchPath` of `account` when it is
// not there: the side rows of the account of voucher (year, month, number)
// when `loaded` and the side table opens, otherwise an empty table shaped
// like the account's template (none when the template does not open).
// Failed with the store's reason when the copy of the side rows or the empty
// table cannot be made. The damaged side rows the copy passed over, any of
// which may be one of the voucher's, are said in `leftOut` ("<account>fzpz.edb
// 有 N 行已损坏，未列出（请用数据修复）").
Status PrepareApportionmentScratch(const VoucherBooks& books, std::string_view account, const std::string& scratchPath,
                                   bool loaded, double year, int month, int number, std::string& leftOut);

// The 属性 of the general account `account` in zzkm.edb (the stored 0, no
// kind, when it is not there); failed with the reason when the chart does
// not open or cannot be read, and when the account is not found but a
// damaged record, which may be its own, was passed over ("zzkm.edb 有 N 行
// 已损坏，不能选用科目（请用数据修复）"): its kind decides the line's colour
// and whether the line is apportioned.
Result<accounts::AccountKind> ReadGeneralAccountKind(const VoucherBooks& books, std::string_view account);

// Takes the rows of voucher line `row` (行次) out of the apportionment
// scratch table `scratchPath` of an account, so that a line given the
// account afresh starts a fresh apportionment. Nothing to do when there is
// no scratch; failed with the reason when it does not open or the rows stay.
Status ClearLineApportionment(const VoucherBooks& books, const std::string& scratchPath, int row);

}  // namespace yj::vouchers
