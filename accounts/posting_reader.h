// Postings: the fields of a voucher line that the books compute with, and the
// one way to visit the live postings of a period of a table that holds them
// (pz.edb, and bb.edb whose opening rows carry the same fields).
//
// Rules kept:
// - Live postings only: flagged (deleted) and damaged records are skipped.
//   A damaged record cannot be read (not even its 年 and 月), so a read
//   counts every damaged record it passes over, whatever the period, and
//   answers the count: a figure computed without them says so (LeftOut),
//   and a figure that would be stored is refused.
// - A posting is in a period when its 年 equals the period's year (or the
//   period takes every year) and its 月 lies within the period's months (both
//   compared with the amount tolerance); an unbounded end takes every month
//   on that side.
// - Amounts are whole cents (`debitCents`, `creditCents`): the stored double
//   is read through text::MoneyCents, so an amount with more than two
//   decimals is rounded to the cent half away from zero, as RoundMoney rounds
//   (0.125 reads as 13 cents, the figure the books showed when they summed
//   doubles and rounded at the end for amounts typed to the cent). An amount
//   that is no number of cents (not finite, or beyond text::MaxAmount) is
//   never read as 0: the record is counted with the damaged records of its
//   period and its figures are left out, like a record that cannot be read.
//   Cents go back to a double only through text::CentsAmount.
// - Fields are found by name once per table and read by position; a field the
//   table lacks reads as the empty value. 方向 is kept as stored. 摘要 is read
//   only when asked (`PostingTexts::WithSummary`): most computations never
//   show it, and a text read per line is the dearest part of a posting.
// - Reading runs on the store's reader threads: each thread turns its block
//   of records into postings and adds them to the partial result of the
//   block's slot; the partial results are merged on the calling thread in
//   record order. A merge that adds a partial's accounts in their order keeps
//   the first-appearance order of the accounts over the whole table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/part_scan.h"
#include "platform/store/record_view.h"
#include "platform/store/table.h"
#include "platform/text/status.h"

namespace yj::accounts {

// Line kinds, the 颜色 of a voucher line.
inline constexpr std::string_view PlainLine = "假";
inline constexpr std::string_view HeadLine = "真";
inline constexpr std::string_view MultiColumnLine = "真假";

// What a reader takes of each posting beside its figures.
enum class PostingTexts { Figures, WithSummary };

struct Posting {
  double year = 0, month = 0, day = 0;  // 年, 月, 日
  int number = 0;                       // 号
  int row = 0;                          // 行次
  std::string account;                  // 总账科目
  std::string detail;                   // 明细科目
  std::string postingAccount;           // 核算科目
  std::int64_t debitCents = 0;          // 借方金额, in whole cents
  std::int64_t creditCents = 0;         // 贷方金额, in whole cents
  std::string direction;                // 方向
  std::string summary;                  // 摘要, when read WithSummary
  unsigned flags = 0;                   // PostingFlag bits
};

// What a posting's 颜色 and 自动生成 say about its line.
enum PostingFlag : unsigned {
  PostingHeadLine = 1u << 0,         // 颜色 "真": the head line of a multi-line entry
  PostingMultiColumnLine = 1u << 1,  // 颜色 "真假"
  PostingAutoMade = 1u << 2,         // 自动生成
};

struct PostingPeriod {
  double year = 0;
  double firstMonth = -std::numeric_limits<double>::infinity();
  double lastMonth = std::numeric_limits<double>::infinity();
  bool everyYear = false;  // 年 is not compared: a table of rows of any year
};

bool InPeriod(const Posting& posting, const PostingPeriod& period);

// The field positions of a table's postings, found once by name.
class PostingFields {
 public:
  explicit PostingFields(const store::Table& table, PostingTexts texts = PostingTexts::Figures);
  enum class Reading {
    OtherPeriod,  // the record is not of the period; `posting` holds only its 年 and 月
    Taken,        // of the period: `posting` holds it
    Damaged,      // of the period, with an amount that is no number of cents
  };
  // Reads a live record (the scans of the books pass over flagged and
  // damaged records) as a posting of the period.
  Reading Read(const store::RecordView& record, const PostingPeriod& period, Posting& posting) const;

 private:
  int m_year, m_month, m_day, m_number, m_row, m_color, m_account, m_detail, m_postingAccount, m_debit, m_credit,
      m_direction, m_autoMade, m_summary;
};

// A read of a table's postings: failed with the store's reason, or done,
// with the number of damaged records it passed over (their figures are not
// in the result), those with an amount that is no number of cents included.
struct [[nodiscard]] PostingsRead : Status {
  std::int64_t damagedRecords = 0;
};

// The damaged records a read of one table passed over.
struct DamagedRecords {
  std::string table;  // the table's path
  std::int64_t count = 0;
};

// What a computation over the books could not count: the tables that exist
// and could not be read (their paths), and the damaged records it passed
// over, per table in the order the tables were read. Every computation that
// reads postings carries one in its result, so that the window that shows
// the figures says what they lack.
struct LeftOut {
  std::vector<std::string> unreadTables;
  std::vector<DamagedRecords> damaged;

  bool Empty() const { return unreadTables.empty() && damaged.empty(); }
  // Takes the damaged records a read of the table at `path` passed over
  // (none: nothing). A table read twice is named once.
  void AddDamaged(std::string_view path, std::int64_t count);
  // Takes what another reading left out, after this one's.
  void Append(const LeftOut& other);
};

// "pz.edb 有 N 行已损坏，未计入（请用数据修复）": the table's file name, the
// count and what it means for the figures (`consequence`: "未计入" for
// figures shown without them; a routine that refuses says what it does not
// do, "不能结转"). The words of every reader that passes over damaged
// records (shell::DamagedRecordsText).
std::string DamagedRecordsText(const DamagedRecords& damaged, std::string_view consequence = "未计入");
// The texts of every table of `leftOut.damaged`, one a line, as above.
std::string DamagedRecordsText(const LeftOut& leftOut, std::string_view consequence);

// Visits the live postings of the period: `add` on a reader thread with the
// slot of the posting's block, `merge` on the calling thread with each slot
// in record order (false stops the visit). Failed when the table is not
// open or could not be read (with store::LastStoreError()); done with the
// count of damaged records passed over (a record of the period whose amount
// is no number of cents among them).
PostingsRead VisitPostings(const store::Table& table, const PostingPeriod& period,
                           const std::function<void(std::size_t slot, const Posting&)>& add,
                           const std::function<bool(std::size_t slot)>& merge,
                           PostingTexts texts = PostingTexts::Figures);

// Reduces the live postings of the period into `total`: each slot's partial
// (a fresh `Partial`) takes its postings through `add(partial, posting)` on
// a reader thread, then `merge(total, partial)` takes it on the calling
// thread, in record order.
template <class Partial, class Add, class Merge>
PostingsRead ReducePostings(const store::Table& table, const PostingPeriod& period, Partial& total, Add add,
                            Merge merge, PostingTexts texts = PostingTexts::Figures) {
  std::array<Partial, store::ScanPartSlots> partials;
  return VisitPostings(
      table, period, [&](std::size_t slot, const Posting& posting) { add(partials[slot], posting); },
      [&](std::size_t slot) {
        merge(total, partials[slot]);
        partials[slot] = Partial{};
        return true;
      },
      texts);
}

}  // namespace yj::accounts
