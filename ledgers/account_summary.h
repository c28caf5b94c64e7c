// The account summary (科目汇总表): a range of one month's vouchers totalled
// per general account, stored under a summary number in the unit's zzk.edb.
//
// Rules kept:
// - Computing is a pure function of the postings and the boxes; the reading
//   routine reads pz.edb once through the posting reader, totalling on its
//   reader threads. Accounts are listed in the order of their first counted
//   line, debits and credits summed apart in whole cents (never netted, the
//   same however the reader threads split the lines); an account whose sums
//   are both 0 gets no row. Lines
//   with an empty 总账科目 are never counted. The computed rows stay in
//   memory until they are saved.
// - Save is refused until a computation has produced rows for the (年, 月)
//   being saved; saved rows carry that (年, 月, 号). (年, 月, 号) stays unique.
// - Save backs zzk.edb up first and puts it back when an append fails;
//   modify replaces a stored summary in one step (table_rewrite.h). Either
//   way a failure loses no summary.
// - A table that exists but does not open is named as unreadable, never
//   read as empty (so never "汇总号不存在" for a summary that is there).
// - Damaged pz.edb records cannot be counted: the computation names them
//   (leftOut), and save and modify refuse a computation that passed over
//   any, so that no stored summary lacks them.
// - A total beyond the amount range (text::StoredAmountRefusal) is never
//   stored: save and modify refuse it by its account before anything is
//   written, since the general ledger could not read such a row back.
// - The range boxes are stored in their one form ("9", not " 9" or "09").
// - Readers select by 年 and 月 and so never match the year-0 blank rows
//   older files may hold; no blank rows are written.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "accounts/posting_sums.h"
#include "platform/text/field_kind.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/unit_books.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::ledgers {

// One row of zzk.edb.
struct SummaryRow {
  double year = 0;
  double month = 0;
  double day = 0;
  double number = 0;
  std::string summary;  // eight parts joined by "&"
  std::string account;
  double debit = 0;
  double credit = 0;
  std::string side;
};

// The texts of the window's boxes.
struct SummaryBoxes {
  std::string year, month, first, last, number;
  std::array<std::string, 4> signatures;  // 主管, 出纳, 审核, 制单
};

struct SummaryComputation {
  shell::Outcome outcome = shell::Outcome::Success();
  std::vector<SummaryRow> rows;  // stamped with the boxes' 年, 月, 号
  double year = 0, month = 0;    // what the rows were computed for
  int voucherCount = 0;          // the highest 号 of the range's counted lines
  std::string firstDay, lastDay;  // parts 3 and 4 of the summary text
  std::string first, last;        // the range boxes as computed, trimmed (parts 1 and 2)
  bool computed = false;          // the checks passed and the range had lines
  accounts::LeftOut leftOut;      // damaged records of pz.edb passed over
};

// The voucher lines a summary counts: those of the year and month whose 号
// lies within first..last (numbers compared with the amount tolerance) and
// whose 总账科目 is not empty.
struct SummaryRange {
  double year = 0, month = 0, first = 0, last = 0;
};
bool CountsInSummary(const accounts::Posting& posting, const SummaryRange& range);

// The totals of the counted lines. Add takes counted lines in record order;
// Merge takes a part's totals of later lines and empties the part for its
// next block (see accounts/posting_sums.h).
class SummaryTotals {
 public:
  void Add(const accounts::Posting& posting);
  void Merge(SummaryTotals& part);

  const accounts::PostingSums& Sums() const { return m_sums; }
  std::int64_t Counted() const { return m_counted; }
  double HighestNumber() const { return m_highest; }
  double FirstDay() const { return m_firstDay; }
  double LastDay() const { return m_lastDay; }

 private:
  accounts::PostingSums m_sums;
  std::int64_t m_counted = 0;
  double m_highest = 0;
  double m_firstDay = std::numeric_limits<double>::max();
  double m_lastDay = std::numeric_limits<double>::lowest();
};

// The 汇总 command over postings in record order (those the boxes' range
// does not count are left out). `today` is the day of the month the
// summary is computed on.
SummaryComputation ComputeAccountSummary(std::span<const accounts::Posting> postings, const SummaryBoxes& boxes,
                                         int today);
// The same over the unit's pz.edb; a table that exists but cannot be read
// is refused by name.
SummaryComputation ComputeAccountSummary(const shell::UnitBooks& books, const SummaryBoxes& boxes, int today);

// The summary text of eight parts joined by "&".
std::string SummaryText(const SummaryBoxes& boxes, std::string_view firstDay, std::string_view lastDay);
// "汇<n>号  <first>-<last>号  <firstDay>-<lastDay>日".
std::string SummaryCaption(std::string_view number, std::string_view first, std::string_view last,
                           std::string_view firstDay, std::string_view lastDay);

// The highest 号 of the unit's pz.edb lines of a year and month (0 when
// none, or when there is no pz.edb); failed, naming the table, when pz.edb
// exists and cannot be read.
Result<int> HighestVoucherNumber(const shell::UnitBooks& books, double year, double month);

// Creates zzk.edb with the nine summary fields when missing; failed ("不能建立
// 科目汇总表zzk.edb") when it cannot be made.
Status EnsureSummaryTable(std::string_view zzkPath, const shell::PasswordEntry& password);

// The largest summary number (the 汇 box's field).
inline constexpr std::int64_t MaxSummaryNumber = 999999;
// The field of the 汇 box: a whole number 0..MaxSummaryNumber (blank until
// the summary is numbered). 汇总 reads the box by it; 保存 and 修改 take
// only a number from 1 (SummaryNumberRefusal).
text::FieldKind SummaryNumberBoxField();
// Why `typed` is no summary number: "请填写汇总号" when empty, the field's
// message when it is no whole number from 1 to MaxSummaryNumber; "" when it
// is one.
std::string SummaryNumberRefusal(std::string_view typed);

// The rows 保存 and 修改 write: the computed rows under the boxes' 号, their
// 摘要 naming the range computed and the signatures the boxes hold at the
// write (typed before or after 汇总): the summary stored is the one the
// boxes name. Refused (nothing to write) when the range boxes name another
// range than the one computed, or the signatures do not fit 摘要.
inline constexpr std::string_view SummaryRangeChangedText = "凭证号范围在汇总后已改变，请重新汇总";
Result<std::vector<SummaryRow>> SummaryRowsToStore(const SummaryComputation& computed, const SummaryBoxes& boxes);

// The one check 保存 and 打印 make of the (年, 月, 号) a computation is to
// be stored or printed under, `command` naming which: refused while zzk.edb
// holds a summary under it (保存: "汇总号重复，请修改"; 打印: "汇<n>号已有保存
// 的汇总，汇总号重复，请修改汇总号后再打印"), or damaged records that may hold
// one, or cannot be read (by name). A computation printed under a stored
// summary's number would show figures the books do not hold under it.
std::string SummaryNumberTakenText(double number, std::string_view command);
shell::Outcome SummaryNumberFree(std::string_view zzkPath, const shell::PasswordEntry& password, double year,
                                 double month, double number, std::string_view command);

// 保存: appends SummaryRowsToStore under the boxes' (年, 月, 号), refusing a
// number SummaryNumberRefusal refuses. A
// computation that passed over damaged records is refused by name
// ("pz.edb 有 N 行已损坏，不能保存汇总（请用数据修复）"), as by 修改.
shell::Outcome SaveAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                                  const SummaryComputation& computed, const SummaryBoxes& boxes);
// 修改: replaces the rows of the boxes' (年, 月, 号) by SummaryRowsToStore.
// The window passes the key of the summary it loaded or saved, never what
// the boxes hold since; likewise to 删除.
shell::Outcome ModifyAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                                    const SummaryComputation& computed, const SummaryBoxes& boxes);
// The window's refusal of 修改 and 删除 when its boxes name another summary
// than the one it loaded.
inline constexpr std::string_view SummaryKeyMismatchText =
    "年度、月份或汇总号与所选汇总不符，请在汇总记录列表中选择汇总后再操作";
// The heading of a summary's sheet (the screen, 打印, 导出PDF): the boxes
// read as 汇总 and 保存 read them and written in their one form ("02" heads
// "汇 2 号", "02026" "2026 年"); a range or 汇 box left blank heads blank (a
// sheet not numbered yet). Failed, naming the box, when one does not read:
// no sheet heads a number the books would not store under.
Result<SummaryBoxes> SummaryHeading(const SummaryBoxes& boxes);

// The question 删除 asks, naming the summary it removes.
std::string DeleteSummaryQuestion(double number);
// 删除: removes the rows of (年, 月, 号).
shell::Outcome DeleteAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password, double year,
                                    double month, double number);

struct StoredSummary {
  std::string number;   // text of 号
  std::string caption;  // SummaryCaption
};
// The stored summaries of a year and month, once each in order of first
// row, number 0 left out. A missing zzk.edb holds none; one that exists and
// cannot be read fails with the reason. The damaged records passed over
// are counted in `leftOut`, for the window to say.
Result<std::vector<StoredSummary>> ListAccountSummaries(std::string_view zzkPath, const shell::PasswordEntry& password,
                                                        double year, double month, accounts::LeftOut& leftOut);
// The rows of one stored summary; read as the list is.
Result<std::vector<SummaryRow>> LoadStoredSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                                                  double year, double month, double number, accounts::LeftOut& leftOut);
// The boxes a stored summary fills: 年, 月, 号, 从第, 到第 and the four
// signatures from its first row.
SummaryBoxes BoxesOfStoredSummary(const SummaryRow& first);

// The summary number of a list caption ("汇12号  ..." gives 12).
double CaptionNumber(std::string_view caption);

// Why the unit's zzk.edb holds a row 保存 and 修改 never write: "<shown> 第 N
// 行…" naming the first (年 and 月 as the boxes take them, 号 1..
// MaxSummaryNumber, 从第 and 到第 as SummaryHeading reads them, an account,
// each (年, 月, 号, 总账科目) once, 借方金额 and 贷方金额 whole cents within
// the stored-amount bound); "" when every row passes. The blank rows of
// year 0 older files hold are passed over, as every reader passes them.
// The figures are not judged against pz.edb: a summary is the operator's
// dated sheet, which no later voucher change updates (修改 computes it
// again), so a summary that no longer agrees with the vouchers is one the
// program itself leaves.
std::string JudgeSummaryTable(const shell::UnitBooks& books, std::string_view shown);

}  // namespace yj::ledgers
