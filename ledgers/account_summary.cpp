// The account summary: computing, storing, listing and loading.
#include "ledgers/account_summary.h"

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "ledgers/ledger_tables.h"
#include "ledgers/posting_tables.h"
#include "ledgers/table_rewrite.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/key_number.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/field_widths.h"
#include "shell/books/number_box.h"
#include "shell/books/record_judgement.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/password_material.h"

namespace yj::ledgers {

namespace {

using shell::Outcome;

store::RecordTest SummaryTest(double year, double month, double number) {
  return [=](const store::RecordView& r) {
    return text::SameNumber(r.Number("年"), year) && text::SameNumber(r.Number("月"), month) &&
           text::SameNumber(r.Number("号"), number);
  };
}

SummaryRow ReadSummaryRow(const store::RecordView& r) {
  return {r.Number("年"),  r.Number("月"),       r.Number("日"),       r.Number("号"),      r.Text("摘要"),
          r.Text("总账科目"), r.Number("借方金额"), r.Number("贷方金额"), r.Text("方向")};
}

bool AddSummaryRows(store::Table& table, const std::vector<SummaryRow>& rows, double year, double month,
                    double number) {
  for (const SummaryRow& row : rows) {
    if (!table.AddRecord({year, month, row.day, number, row.summary, row.account, row.debit, row.credit, row.side}))
      return false;
  }
  return true;
}

bool ComputedFor(const SummaryComputation& computed, double year, double month) {
  return computed.computed && !computed.rows.empty() && text::SameNumber(computed.year, year) &&
         text::SameNumber(computed.month, month);
}

constexpr const char* NothingComputed = "尚未汇总本月凭证，请先汇总";

// The refusal of a computation that passed over damaged records: a stored
// summary would lack their figures for good.
Outcome RefusedForDamage(const SummaryComputation& computed, std::string_view refused) {
  return Outcome::Failure(accounts::DamagedRecordsText(computed.leftOut, refused), shell::WarningIcon);
}
// The refusal of a summary with a total beyond the amount range, naming its
// account, after `refused`; "" when every total may be stored. The general
// ledger reads zzk.edb through the posting reader, which would count such a
// row as damaged.
std::string TotalsBeyondRange(const SummaryComputation& computed, std::string_view refused) {
  for (const SummaryRow& row : computed.rows)
    if (const std::string beyond = text::StoredAmountRefusal(row.account, {row.debit, row.credit}); !beyond.empty())
      return beyond + "，" + std::string(refused);
  return {};
}

// The range and the signatures are kept in 摘要: a text it would cut would
// lose the last signatures.
Outcome SummaryFits(const std::string& summary) {
  return shell::CheckFieldWidth("凭证号范围与电子签名合计", summary,
                                shell::TextFieldWidth(SummaryEntryFields(), "摘要"));
}

// The largest voucher number a range box takes.
constexpr std::int64_t MaxVoucherNumber = 999999;

}  // namespace

std::string SummaryText(const SummaryBoxes& boxes, std::string_view firstDay, std::string_view lastDay) {
  return text::JoinTextArray({boxes.first, boxes.last, std::string(firstDay), std::string(lastDay),
                               boxes.signatures[0], boxes.signatures[1], boxes.signatures[2], boxes.signatures[3]},
                              "&");
}

std::string SummaryCaption(std::string_view number, std::string_view first, std::string_view last,
                           std::string_view firstDay, std::string_view lastDay) {
  std::string caption = "汇";
  caption.append(number).append("号  ").append(first).append("-").append(last).append("号  ");
  caption.append(firstDay).append("-").append(lastDay).append("日");
  return caption;
}

bool CountsInSummary(const accounts::Posting& posting, const SummaryRange& range) {
  return text::SameNumber(posting.year, range.year) && text::SameNumber(posting.month, range.month) &&
         range.first - posting.number <= text::AmountTolerance &&
         posting.number - range.last <= text::AmountTolerance && !posting.account.empty();
}

void SummaryTotals::Add(const accounts::Posting& posting) {
  m_sums.Add(posting.account, {}, posting.debitCents, posting.creditCents, posting.direction);
  ++m_counted;
  m_highest = std::max(m_highest, static_cast<double>(posting.number));
  m_firstDay = std::min(m_firstDay, posting.day);
  m_lastDay = std::max(m_lastDay, posting.day);
}

void SummaryTotals::Merge(SummaryTotals& part) {
  m_sums.Merge(part.m_sums);
  m_counted += part.m_counted;
  m_highest = std::max(m_highest, part.m_highest);
  m_firstDay = std::min(m_firstDay, part.m_firstDay);
  m_lastDay = std::max(m_lastDay, part.m_lastDay);
  part.m_counted = 0;
}

namespace {

// The boxes of a summary read as its range, or the refusal they get (the
// error, shown without an icon).
struct [[nodiscard]] SummaryRequest : Status {
  SummaryRange range;
  double number = 0;
  std::string firstText, lastText;  // the range boxes, trimmed
};

SummaryRequest ReadSummaryBoxes(const SummaryBoxes& boxes) {
  SummaryRequest request;
  request.firstText = text::Trim(boxes.first);
  request.lastText = text::Trim(boxes.last);
  const std::string yearText = text::Trim(boxes.year), monthText = text::Trim(boxes.month);
  if (request.firstText.empty() || request.lastText.empty() || yearText.empty() || monthText.empty()) {
    request.error = "年月起始号码不能空";
    return request;
  }
  // Voucher numbers are whole numbers from 1; "x" or "1.5" is no range.
  const text::NumberReading firstRead = text::ReadWholeNumber(request.firstText, 1, MaxVoucherNumber);
  const text::NumberReading lastRead = text::ReadWholeNumber(request.lastText, 1, MaxVoucherNumber);
  if (!firstRead.ok || !lastRead.ok) {
    request.error = !firstRead.ok ? shell::NumberRefusal("从第", firstRead) : shell::NumberRefusal("到第", lastRead);
    return request;
  }
  // The period is a year 1900..9999 and a month 1..12, never the leading
  // digits of "2024x".
  const text::NumberReading yearRead = text::ReadYear(yearText), monthRead = text::ReadMonth(monthText);
  if (!yearRead.ok || !monthRead.ok) {
    request.error = !yearRead.ok ? shell::NumberRefusal("年度", yearRead) : shell::NumberRefusal("月份", monthRead);
    return request;
  }
  request.range = {yearRead.value, monthRead.value, firstRead.value, lastRead.value};
  // The range is stored, listed and printed in its one form ("1", never
  // the "01" typed).
  request.firstText = text::NumberToText(firstRead.value);
  request.lastText = text::NumberToText(lastRead.value);
  if (request.range.first - request.range.last > text::AmountTolerance) {
    request.error = "凭证号序列错误";
    return request;
  }
  // The 汇 box by its field's rule: blank until the summary is numbered,
  // never "2.5" cut or shown as the sheet's number.
  const text::FieldReading number = text::ReadField(SummaryNumberBoxField(), boxes.number);
  if (!number.ok && !number.empty) {
    request.error = number.error;
    return request;
  }
  request.number = number.ok ? number.value : 0;
  request.ok = true;
  return request;
}

// The stored summary's key the boxes name (年度, 月份, 汇), each box read
// by its rule; a box the rule refuses is named.
struct BoxKey : Status {
  double year = 0, month = 0, number = 0;
};
BoxKey ReadBoxKey(const SummaryBoxes& boxes) {
  BoxKey key;
  if (key.error = SummaryNumberRefusal(boxes.number); !key.error.empty()) return key;
  const text::NumberReading year = text::ReadYear(boxes.year), month = text::ReadMonth(boxes.month);
  if (!year.ok || !month.ok) {
    key.error = !year.ok ? shell::NumberRefusal("年度", year) : shell::NumberRefusal("月份", month);
    return key;
  }
  key.year = year.value;
  key.month = month.value;
  key.number = text::ReadWholeNumber(boxes.number, 1, MaxSummaryNumber).value;
  key.ok = true;
  return key;
}

SummaryComputation Refused(const SummaryRequest& request) {
  SummaryComputation result;
  result.outcome = Outcome::Failure(request.error);
  return result;
}

// The computation from the totals of the range's counted lines.
SummaryComputation Summarize(const SummaryRequest& request, const SummaryBoxes& boxes, const SummaryTotals& totals,
                             int today) {
  SummaryComputation result;
  result.year = request.range.year;
  result.month = request.range.month;
  result.voucherCount = static_cast<int>(totals.HighestNumber());
  if (request.range.last - result.voucherCount > text::AmountTolerance) {
    result.outcome = Outcome::Failure("凭证尾号超出范围，请修改");
    return result;
  }
  if (totals.Counted() == 0) return result;
  result.firstDay = text::NumberToText(totals.FirstDay());
  result.lastDay = text::NumberToText(totals.LastDay()) + " ";
  // The range is stored as the boxes read once trimmed: a box that starts
  // with a blank and is typed after keeps no blank in the summary text.
  SummaryBoxes trimmed = boxes;
  trimmed.first = request.firstText;
  trimmed.last = request.lastText;
  result.first = request.firstText;
  result.last = request.lastText;
  const std::string summary = SummaryText(trimmed, result.firstDay, result.lastDay);
  if (Outcome fits = SummaryFits(summary); !fits) {
    result.outcome = fits;
    return result;
  }
  for (const accounts::PostingSums::Sum& total : totals.Sums().Sums()) {
    if (total.debitCents == 0 && total.creditCents == 0) continue;
    result.rows.push_back({result.year, result.month, static_cast<double>(today), request.number, summary,
                           total.account, text::CentsAmount(total.debitCents), text::CentsAmount(total.creditCents),
                           total.side});
  }
  result.computed = true;
  return result;
}

// The period the reader selects: the range's year and month.
accounts::PostingPeriod MonthOf(double year, double month) { return {year, month, month}; }

}  // namespace

Result<int> HighestVoucherNumber(const shell::UnitBooks& books, double year, double month) {
  struct Highest {
    bool any = false;
    int number = 0;
    void Take(int n) {
      if (!any || n > number) number = n;
      any = true;
    }
  };
  const std::string path = books.VoucherTablePath();
  const shell::BookTable opened = shell::OpenBookTable(path, books.databasePassword);
  if (!opened.ok()) {
    // A year without vouchers yet has no pz.edb: no number.
    if (opened.missing()) return Result<int>::Ok(0);
    return Result<int>::Failed(opened.error());
  }
  Highest highest;
  const accounts::PostingsRead read = accounts::ReducePostings(
      opened.table(), MonthOf(year, month), highest,
      [](Highest& part, const accounts::Posting& p) { part.Take(p.number); },
      [](Highest& all, const Highest& part) {
        if (part.any) all.Take(part.number);
      });
  if (!read) return Result<int>::Failed(UnreadableTable(path, read.error).message);
  return Result<int>::Ok(highest.number);
}

SummaryComputation ComputeAccountSummary(std::span<const accounts::Posting> postings, const SummaryBoxes& boxes,
                                         int today) {
  const SummaryRequest request = ReadSummaryBoxes(boxes);
  if (!request.ok) return Refused(request);
  SummaryTotals totals;
  for (const accounts::Posting& posting : postings)
    if (CountsInSummary(posting, request.range)) totals.Add(posting);
  return Summarize(request, boxes, totals, today);
}

SummaryComputation ComputeAccountSummary(const shell::UnitBooks& books, const SummaryBoxes& boxes, int today) {
  const std::string voucherPath = books.VoucherTablePath();
  const SummaryRequest request = ReadSummaryBoxes(boxes);
  if (!request.ok) return Refused(request);
  SummaryTotals totals;
  const shell::BookTable opened = shell::OpenBookTable(voucherPath, books.databasePassword);
  const SummaryRange range = request.range;
  accounts::PostingsRead read;
  if (opened.ok())
    read = accounts::ReducePostingsInKeptParts(
        opened.table(), MonthOf(range.year, range.month), totals,
        [&range](SummaryTotals& part, const accounts::Posting& p) {
          if (CountsInSummary(p, range)) part.Add(p);
        },
        [](SummaryTotals& all, SummaryTotals& part) { all.Merge(part); });
  // A table that does not open or cannot be read is never taken for empty.
  if (!read) {
    SummaryComputation result;
    result.year = range.year;
    result.month = range.month;
    result.outcome = UnreadableTable(voucherPath, read.error);
    return result;
  }
  SummaryComputation result = Summarize(request, boxes, totals, today);
  result.leftOut.AddDamaged(voucherPath, read.damagedRecords);
  return result;
}

Status EnsureSummaryTable(std::string_view zzkPath, const shell::PasswordEntry& password) {
  // A table whose look fails is not made afresh over the stored summaries.
  const fs::Look look = fs::FileExists(zzkPath);
  if (look.Failed()) return Status::Failed(look.Why());
  if (look.There()) return Status::Ok();
  if (!store::CreateTable(zzkPath, SummaryEntryFields(), shell::DecipherPassword(password)))
    return Status::Failed("不能建立科目汇总表zzk.edb（" + store::LastStoreError() + "）");
  return Status::Ok();
}

text::FieldKind SummaryNumberBoxField() { return text::FieldKind::WholeNumber("汇", 0, MaxSummaryNumber); }

std::string SummaryNumberRefusal(std::string_view typed) {
  const std::string number = text::Trim(typed);
  if (number.empty()) return "请填写汇总号";
  const text::NumberReading reading = text::ReadWholeNumber(number, 1, MaxSummaryNumber);
  return reading.ok ? std::string() : shell::NumberRefusal("汇总号", reading);
}

std::string SummaryNumberTakenText(double number, std::string_view command) {
  if (command == "保存") return "汇总号重复，请修改";
  return "汇" + text::NumberToText(number) + "号已有保存的汇总，汇总号重复，请修改汇总号后再" + std::string(command);
}

Outcome SummaryNumberFree(std::string_view zzkPath, const shell::PasswordEntry& password, double year, double month,
                          double number, std::string_view command) {
  const shell::BookTable opened = shell::OpenBookTable(zzkPath, password);
  if (!opened.ok()) return Outcome::Failure(std::string(command) + "失败：" + opened.error(), shell::ErrorIcon);
  const store::Found same = opened->FindFirst(SummaryTest(year, month, number));
  if (!same) return UnreadableTable(zzkPath, same.error);
  if (same.record != 0) return Outcome::Failure(SummaryNumberTakenText(number, command));
  // A damaged record may hold rows of the number: "汇总号不存在" would
  // have it saved a second time (or printed under it), "汇总号重复" not said.
  if (!same.Certain())
    return shell::DamagedRecordsRefusal(zzkPath, same.damagedRecords, "不能" + std::string(command) + "汇总");
  return Outcome::Success();
}

Outcome SaveAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                           const SummaryComputation& computed, const SummaryBoxes& boxes) {
  // The number is the summary's key: never empty, never 0 (a summary the
  // list leaves out could be neither chosen, modified nor deleted).
  const BoxKey key = ReadBoxKey(boxes);
  if (!key.ok) return Outcome::Failure(key.error);
  const double year = key.year, month = key.month, number = key.number;
  if (!ComputedFor(computed, year, month)) return Outcome::Failure(NothingComputed);
  if (!computed.leftOut.damaged.empty()) return RefusedForDamage(computed, "不能保存汇总");
  if (const std::string beyond = TotalsBeyondRange(computed, "不能保存汇总"); !beyond.empty())
    return Outcome::Failure(beyond, shell::WarningIcon);
  const Result<std::vector<SummaryRow>> rows = SummaryRowsToStore(computed, boxes);
  if (!rows) return Outcome::Failure(rows.error());
  if (const Status created = EnsureSummaryTable(zzkPath, password); !created)
    return Outcome::Failure("保存失败：" + created.error, shell::ErrorIcon);
  if (const Outcome free = SummaryNumberFree(zzkPath, password, year, month, number, "保存"); !free) return free;
  // The rows go in as one change of the unit folder: a failure or a kill
  // half way leaves zzk.edb as it was.
  // A failure says why (the disk's failure, most often).
  store::ChangeSet change;
  std::string why;
  if (!change.Begin(fs::ParentFolder(zzkPath))) {
    why = change.LastError();
  } else if (shell::BookTable opened = shell::OpenBookTable(zzkPath, password); !opened.ok()) {
    why = opened.error();
  } else if (!change.Enlist(opened.table())) {
    why = change.LastError();
  } else if (!AddSummaryRows(opened.table(), *rows, year, month, number) || !opened->Close()) {
    why = opened->LastError();
  } else if (!change.Commit()) {
    why = change.LastError();
  }
  if (!why.empty()) return Outcome::Failure(store::RollBackAfterFailure(change, "保存失败：" + why), shell::ErrorIcon);
  return Outcome::Success(store::KeptText("保存成功", change));
}

Outcome ModifyAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                             const SummaryComputation& computed, const SummaryBoxes& boxes) {
  const BoxKey key = ReadBoxKey(boxes);
  if (!key.ok) return Outcome::Failure(key.error);
  const double year = key.year, month = key.month, number = key.number;
  {
    // A missing zzk.edb holds no summary to modify.
    const shell::BookTable opened = shell::OpenBookTable(zzkPath, password);
    if (!opened.ok() && !opened.missing()) return UnreadableTable(zzkPath, opened.error());
    const store::Found stored = opened.ok() ? opened->FindFirst(SummaryTest(year, month, number)) : store::Found{};
    if (opened.ok() && !stored) return UnreadableTable(zzkPath, stored.error);
    if (!stored.Certain()) return shell::DamagedRecordsRefusal(zzkPath, stored.damagedRecords, "不能修改汇总");
    if (stored.record == 0) return Outcome::Failure("汇总号不存在，请先保存");
  }
  if (!ComputedFor(computed, year, month)) return Outcome::Failure(NothingComputed);
  if (!computed.leftOut.damaged.empty()) return RefusedForDamage(computed, "不能修改汇总");
  if (const std::string beyond = TotalsBeyondRange(computed, "不能修改汇总"); !beyond.empty())
    return Outcome::Failure(beyond, shell::WarningIcon);
  const Result<std::vector<SummaryRow>> rows = SummaryRowsToStore(computed, boxes);
  if (!rows) return Outcome::Failure(rows.error());
  // The old rows go and the new ones come in one step: a failure leaves the
  // stored summary as it was.
  std::vector<std::vector<store::Value>> added;
  for (const SummaryRow& row : *rows)
    added.push_back({year, month, row.day, number, row.summary, row.account, row.debit, row.credit, row.side});
  if (const RowsReplaced replaced = ReplaceRows(zzkPath, password, SummaryTest(year, month, number), added);
      !replaced) {
    if (replaced.damagedRecords > 0)
      return shell::DamagedRecordsRefusal(zzkPath, replaced.damagedRecords, "不能修改汇总");
    return Outcome::Failure(replaced.error + "，修改失败", shell::ErrorIcon);
  }
  return Outcome::Success("修改成功");
}

Result<std::vector<SummaryRow>> SummaryRowsToStore(const SummaryComputation& computed, const SummaryBoxes& boxes) {
  using Rows = Result<std::vector<SummaryRow>>;
  // A range box is read by its rule: "8x" names no range.
  const auto sameBox = [](const std::string& typed, const std::string& computedText) {
    const text::NumberReading read = text::ReadWholeNumber(typed, 1, MaxVoucherNumber);
    return read.ok && text::SameNumber(read.value, text::TextToNumber(computedText));
  };
  if (!sameBox(boxes.first, computed.first) || !sameBox(boxes.last, computed.last))
    return Rows::Failed(std::string(SummaryRangeChangedText));
  SummaryBoxes stamped = boxes;
  stamped.first = computed.first;
  stamped.last = computed.last;
  const std::string summary = SummaryText(stamped, computed.firstDay, computed.lastDay);
  if (Outcome fits = SummaryFits(summary); !fits) return Rows::Failed(fits.message);
  std::vector<SummaryRow> rows = computed.rows;
  const double number = text::TextToNumber(boxes.number);
  for (SummaryRow& row : rows) {
    row.number = number;
    row.summary = summary;
  }
  return Rows::Ok(std::move(rows));
}

Result<SummaryBoxes> SummaryHeading(const SummaryBoxes& boxes) {
  SummaryBoxes heading = boxes;
  const text::KeyReading year = text::ReadYearKey(boxes.year, "年度");
  if (!year.ok) return Result<SummaryBoxes>::Failed(year.error);
  const text::KeyReading month = text::ReadMonthKey(boxes.month, "月份");
  if (!month.ok) return Result<SummaryBoxes>::Failed(month.error);
  heading.year = year.form;
  heading.month = month.form;
  struct Box {
    std::string SummaryBoxes::*text;
    const char* caption;
    std::int64_t max;
  };
  for (const Box& box :
       {Box{&SummaryBoxes::first, "从第", MaxVoucherNumber}, Box{&SummaryBoxes::last, "到第", MaxVoucherNumber},
        Box{&SummaryBoxes::number, "汇总号", MaxSummaryNumber}}) {
    std::string& shown = heading.*box.text;
    if (text::Trim(shown).empty()) {
      shown.clear();
      continue;
    }
    const text::KeyReading read = text::ReadNumberKey(shown, box.caption, 1, box.max);
    if (!read.ok) return Result<SummaryBoxes>::Failed(read.error);
    shown = read.form;
  }
  return Result<SummaryBoxes>::Ok(std::move(heading));
}

std::string DeleteSummaryQuestion(double number) {
  return "将要删除汇" + text::NumberToText(number) + "号汇总，请确认。";
}

Outcome DeleteAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password, double year,
                             double month, double number) {
  // A missing zzk.edb holds no summary to delete.
  shell::BookTable opened = shell::OpenBookTable(zzkPath, password);
  if (!opened.ok() && !opened.missing()) return UnreadableTable(zzkPath, opened.error());
  // Every row is counted: a damaged one may be of the summary (and would
  // stay), and the purge, which never drops one, would refuse after the
  // rows were flagged, so a table holding one is refused before.
  const store::Counted stored = opened.ok() ? opened->Count(SummaryTest(year, month, number)) : store::Counted{};
  if (opened.ok() && !stored) return UnreadableTable(zzkPath, stored.error);
  if (stored.damagedRecords > 0) return shell::DamagedRecordsRefusal(zzkPath, stored.damagedRecords, "不能删除汇总");
  if (stored.count == 0) return Outcome::Failure("汇总号不存在");
  store::Table& table = opened.table();
  bool ok = table.DeleteWhere(SummaryTest(year, month, number)) && table.Purge();
  ok = table.Close() && ok;
  if (!ok) return Outcome::Failure("删除失败：" + store::LastStoreError(), shell::ErrorIcon);
  return Outcome::Success("删除成功");
}

Result<std::vector<StoredSummary>> ListAccountSummaries(std::string_view zzkPath, const shell::PasswordEntry& password,
                                                        double year, double month, accounts::LeftOut& leftOut) {
  std::vector<StoredSummary> list;
  std::vector<std::string> seen;
  const Status read = ScanBookTable(
      std::string(zzkPath), password,
      [&](const store::RecordView& r) {
        if (!text::SameNumber(r.Number("年"), year) || !text::SameNumber(r.Number("月"), month)) return true;
        const std::string number = text::NumberToText(r.Number("号"));
        if (number == "0" || std::find(seen.begin(), seen.end(), number) != seen.end()) return true;
        seen.push_back(number);
        auto parts = text::SplitText(r.Text("摘要"), "&");
        parts.resize(std::max<std::size_t>(parts.size(), 4));
        list.push_back({number, SummaryCaption(number, parts[0], parts[1], parts[2], parts[3])});
        return true;
      },
      leftOut);
  if (!read) return Result<std::vector<StoredSummary>>::Failed(read);
  return Result<std::vector<StoredSummary>>::Ok(std::move(list));
}

Result<std::vector<SummaryRow>> LoadStoredSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                                                  double year, double month, double number,
                                                  accounts::LeftOut& leftOut) {
  std::vector<SummaryRow> rows;
  const auto test = SummaryTest(year, month, number);
  const Status read = ScanBookTable(
      std::string(zzkPath), password,
      [&](const store::RecordView& r) {
        if (test(r)) rows.push_back(ReadSummaryRow(r));
        return true;
      },
      leftOut);
  if (!read) return Result<std::vector<SummaryRow>>::Failed(read);
  return Result<std::vector<SummaryRow>>::Ok(std::move(rows));
}

SummaryBoxes BoxesOfStoredSummary(const SummaryRow& first) {
  SummaryBoxes boxes;
  boxes.year = text::NumberToText(first.year);
  boxes.month = text::NumberToText(first.month);
  boxes.number = text::NumberToText(first.number);
  auto parts = text::SplitText(first.summary, "&");
  parts.resize(std::max<std::size_t>(parts.size(), 8));
  boxes.first = parts[0];
  boxes.last = parts[1];
  for (int i = 0; i < 4; ++i) boxes.signatures[static_cast<std::size_t>(i)] = parts[static_cast<std::size_t>(4 + i)];
  // A text that ends with its separator is stored with one blank after it
  // (text::JoinTextArray): an empty 制单, not a blank one.
  if (first.summary.ends_with("& ") && boxes.signatures[3] == " ") boxes.signatures[3].clear();
  return boxes;
}

double CaptionNumber(std::string_view caption) {
  // "汇" is two bytes; the number runs to the first "号".
  const std::size_t end = text::Find(caption, "号");
  if (caption.size() < 2 || end == std::string_view::npos || end < 2) return 0;
  return text::TextToNumber(caption.substr(2, end - 2));
}

std::string JudgeSummaryTable(const shell::UnitBooks& books, std::string_view shown) {
  const shell::RecordJudgement judgement{std::string(shown)};
  std::set<std::tuple<double, double, double, std::string>> keys;
  return shell::JudgeTableRecords(
      books.TablePath(SummaryTableName), books.databasePassword, judgement,
      [&](const store::Table&, const store::RecordView& r) -> std::string {
        const SummaryRow row = ReadSummaryRow(r);
        if (row.year == 0 && row.month == 0) return "";
        const Result<SummaryBoxes> heading = SummaryHeading(BoxesOfStoredSummary(row));
        if (!heading) return "：" + heading.error() + "，科目汇总表不会这样保存";
        if (heading->number.empty()) return "没有汇总号，科目汇总表不会这样保存";
        if (row.account.empty()) return "没有总账科目，科目汇总表不会这样保存";
        if (!keys.emplace(row.year, row.month, row.number, row.account).second)
          return "：" + heading->year + " 年 " + heading->month + " 月汇" + heading->number + "号中科目“" +
                 row.account + "”重复";
        for (const auto& [caption, amount] : {std::pair{"借方金额", row.debit}, std::pair{"贷方金额", row.credit}}) {
          if (const std::string beyond = text::StoredAmountRefusal(caption, {amount}); !beyond.empty())
            return "的" + beyond;
          if (const std::string coarse = text::WholeCentsRefusal(caption, amount); !coarse.empty())
            return "的" + coarse;
        }
        return "";
      });
}

}  // namespace yj::ledgers
