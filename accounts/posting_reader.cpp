// The posting reader over the store's scan in parts.
#include "accounts/posting_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

// 年 is compared with text::SameNumber unless the period takes every year, and 月 must lie in
// [firstMonth, lastMonth] widened by the tolerance on both ends. With the default infinite ends,
// month − (−∞) is +∞, so an unbounded side takes every month.
bool InPeriod(const Posting& posting, const PostingPeriod& period) {
  return (period.everyYear || text::SameNumber(posting.year, period.year)) &&
         posting.month - period.firstMonth >= -text::AmountTolerance &&
         posting.month - period.lastMonth <= text::AmountTolerance;
}

// 摘要 gets position 0 when it is not asked for. Read treats a position of 0 or less as no field for
// 颜色, 自动生成 and 摘要, so those three are skipped rather than read.
PostingFields::PostingFields(const store::Table& table, PostingTexts texts)
    : m_year(table.FieldPosition("年")),
      m_month(table.FieldPosition("月")),
      m_day(table.FieldPosition("日")),
      m_number(table.FieldPosition("号")),
      m_row(table.FieldPosition("行次")),
      m_color(table.FieldPosition("颜色")),
      m_account(table.FieldPosition("总账科目")),
      m_detail(table.FieldPosition("明细科目")),
      m_postingAccount(table.FieldPosition("核算科目")),
      m_debit(table.FieldPosition("借方金额")),
      m_credit(table.FieldPosition("贷方金额")),
      m_direction(table.FieldPosition("方向")),
      m_autoMade(table.FieldPosition("自动生成")),
      m_summary(texts == PostingTexts::WithSummary ? table.FieldPosition("摘要") : 0) {}

// 年 and 月 are read first so that a record of another period is turned away before its amounts are
// touched. Both amounts are checked before any other field is written, so on Damaged the posting
// holds the new 年 and 月 and keeps earlier values elsewhere.
PostingFields::Reading PostingFields::Read(const store::RecordView& r, const PostingPeriod& period, Posting& p) const {
  p.year = r.Number(m_year);
  p.month = r.Number(m_month);
  if (!InPeriod(p, period)) return Reading::OtherPeriod;
  const std::optional<std::int64_t> debitCents = text::MoneyCents(r.Number(m_debit));
  const std::optional<std::int64_t> creditCents = text::MoneyCents(r.Number(m_credit));
  // Either amount failing text::MoneyCents makes the whole record Damaged; neither cents field is
  // written.
  if (!debitCents || !creditCents) return Reading::Damaged;
  p.debitCents = *debitCents;
  p.creditCents = *creditCents;
  p.day = r.Number(m_day);
  p.number = static_cast<int>(r.Int(m_number));
  p.row = static_cast<int>(r.Int(m_row));
  p.account = r.Text(m_account);
  p.detail = r.Text(m_detail);
  p.postingAccount = r.Text(m_postingAccount);
  p.direction = r.Text(m_direction);
  if (m_summary > 0) p.summary = r.Text(m_summary);
  // The posting is reused across records by its reader thread, so flags must be cleared here or
  // they would carry over from the previous record.
  p.flags = 0;
  if (m_color > 0) {
    const std::string color = r.Text(m_color);
    // Exact equality: "真假" sets only PostingMultiColumnLine, never PostingHeadLine, and any other
    // text sets neither.
    if (color == HeadLine) p.flags |= PostingHeadLine;
    if (color == MultiColumnLine) p.flags |= PostingMultiColumnLine;
  }
  if (m_autoMade > 0 && r.Bool(m_autoMade)) p.flags |= PostingAutoMade;
  return Reading::Taken;
}

// A count of zero or less adds nothing. The same path seen again keeps the larger count, not the
// sum, so a table read twice names its damaged records once: 3 then 5 gives 5.
void LeftOut::AddDamaged(std::string_view path, std::int64_t count) {
  if (count <= 0) return;
  for (DamagedRecords& known : damaged) {
    if (known.table == path) {
      known.count = std::max(known.count, count);
      return;
    }
  }
  damaged.push_back({std::string(path), count});
}

void LeftOut::Append(const LeftOut& other) {
  // Paths already known are skipped, so each table is named once, in the order it first appeared.
  for (const std::string& table : other.unreadTables)
    if (std::find(unreadTables.begin(), unreadTables.end(), table) == unreadTables.end()) unreadTables.push_back(table);
  for (const DamagedRecords& d : other.damaged) AddDamaged(d.table, d.count);
}

std::string DamagedRecordsText(const DamagedRecords& damaged, std::string_view consequence) {
  return shell::DamagedRecordsText(damaged.table, damaged.count, consequence);
}

std::string DamagedRecordsText(const LeftOut& leftOut, std::string_view consequence) {
  std::string text;
  // Each table's note is appended to the same text by shell::NoteDamagedRecords, one per entry of
  // `damaged`, in their order.
  for (const DamagedRecords& d : leftOut.damaged) shell::NoteDamagedRecords(text, d.table, d.count, consequence);
  return text;
}

PostingsRead VisitPostings(const store::Table& table, const PostingPeriod& period,
                           const std::function<void(std::size_t slot, const Posting&)>& add,
                           const std::function<bool(std::size_t slot)>& merge, PostingTexts texts) {
  PostingsRead result;
  // A closed table is not scanned; the result carries the store's last error and no damaged count.
  if (!table.IsOpen()) {
    result.error = store::LastStoreError();
    return result;
  }
  const PostingFields fields(table, texts);
  // Records with an amount that is no number of cents, per slot, taken into
  // the count with the slot's merge as the store counts its damaged records.
  std::array<std::int64_t, store::ScanPartSlots> badAmounts{};
  // Filled only on the calling thread, in merge, so the reader threads never write it.
  std::int64_t badAmountsMerged = 0;
  const store::LiveScanned scanned = store::ScanLiveInParts(
      table,
      [&](std::size_t slot, const store::RecordView& record) {
        // One posting per reader thread, reused: its texts keep their buffers.
        thread_local Posting posting;
        switch (fields.Read(record, period, posting)) {
          case PostingFields::Reading::Taken: add(slot, posting); break;
          // Each reader counts into its own slot's cell; the calling thread reads and clears that
          // cell only in the slot's merge.
          case PostingFields::Reading::Damaged: ++badAmounts[slot]; break;
          case PostingFields::Reading::OtherPeriod: break;
        }
      },
      [&](std::size_t slot) {
        // The slot's bad amounts are folded in and reset before `merge` runs. A block whose merge
        // stops the visit is still counted, and the slot's next block starts from zero.
        badAmountsMerged += badAmounts[slot];
        badAmounts[slot] = 0;
        return merge(slot);
      });
  result.ok = scanned.ok;
  result.error = scanned.error;
  // Records the store could not read plus records whose amounts were no number of cents.
  result.damagedRecords = scanned.damagedRecords + badAmountsMerged;
  return result;
}

}  // namespace yj::accounts
