// The write path of the voucher window: checks, then side tables, pz.edb and
// the working copies, each one commit, all in one change set of the unit
// folder: taken back newest first on failure, and after a kill on the next
// opening of the unit.
#include "vouchers/voucher_save.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "accounts/account_table_path.h"
#include "accounts/chart_check.h"
#include "accounts/posting_reader.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/field_kind.h"
#include "platform/text/key_number.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/number_box.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/table_saves.h"
#include "vouchers/voucher_judgement.h"
#include "vouchers/voucher_rules.h"

namespace yj::vouchers {

namespace {

using shell::Outcome;

// Field positions of pz.edb and of the side tables.
constexpr int YearField = 1, MonthField = 2, DayField = 3, NumberField = 4, RowField = 5;
constexpr int SideRowField = 9;
constexpr int SideFirstColumn = 11;

std::function<bool(std::string_view)>& Fault() {
  static std::function<bool(std::string_view)> fault;
  return fault;
}
bool Faulted(std::string_view step) { return Fault() && Fault()(step); }

// Why a write step failed: a line that could not be added, damaged records
// that stopped the step (FlagWhere), and the reason the step's table or the
// change gave at the failing call.
struct StepFailure {
  bool fieldFailed = false;
  accounts::DamagedRecords damaged;
  // Taken before the step's table closes: a table whose failed commit could
  // not be put back closes saying only that it is in a wrong state, and
  // that text, left as the store's last error, would hide the refused disk
  // call behind it.
  std::string why;
};

// Ends a step that failed at `t`: the table's reason, or the change's, is
// kept in `failure` (the first step's to fail, when several did). False,
// for the step to return.
bool StepFailed(const store::Table& t, const store::ChangeSet& change, StepFailure& failure) {
  if (failure.why.empty()) failure.why = t.LastError().empty() ? change.LastError() : t.LastError();
  return false;
}

// A write that failed, with the reason its failing step gave (a failing
// disk named), else the change's or the store's while it ran;
// `storeErrorBefore` is the store's error text before the write began, so
// an older error is never given as the reason.
std::string WriteFailedText(const store::ChangeSet& change, std::string_view failure, const StepFailure& step,
                            const std::string& storeErrorBefore) {
  std::string reason = step.why.empty() ? change.LastError() : step.why;
  if (reason.empty() && store::LastStoreError() != storeErrorBefore) reason = store::LastStoreError();
  return reason.empty() ? std::string(failure) : std::string(failure) + "：" + reason;
}

// Flags the unflagged records passing `test`. Records that could not be read
// might pass the test: a read that failed fails the write, and damaged
// records passed over (one of them may be a line of the voucher, which would
// stay beside its new lines) fail it before any flag, counted in `failure`.
bool FlagWhere(store::Table& t, const store::RecordTest& test, StepFailure& failure) {
  std::vector<std::int64_t> found;
  const store::LiveScanned read = t.ScanLiveCounted([&](const store::RecordView& r) {
    if (test(r)) found.push_back(r.RecordNumber());
    return true;
  });
  if (!read) return false;
  if (read.damagedRecords > 0) {
    failure.damaged = {t.Path(), read.damagedRecords};
    return false;
  }
  for (std::int64_t n : found)
    if (!t.GoTo(n) || !t.MarkDeleted()) return false;
  return true;
}

// Every existing table of the write joins the change set before the first
// of them is written, so their journal entries reach the disk with one sync.
// The side tables found there are listed in `sideTables`; the later steps
// go by that list and look no more. A side table whose look fails stops the
// write, the file and the disk's reason named: taken for one not there, a
// deletion would leave the voucher's split rows behind for the next voucher
// given its number, and a save would make the table afresh over the old one.
bool EnlistTables(store::ChangeSet& change, const VoucherWindowState& s, const std::vector<std::string>& accounts,
                  std::vector<std::string>& sideTables, StepFailure& failure) {
  std::vector<std::string> paths{s.books.VoucherTablePath(), s.books.MonthViewPath(), s.books.YearCopyPath()};
  for (const std::string& account : accounts) {
    const std::string path = s.books.SideTablePath(account);
    if (path.empty()) continue;  // a name that is no file name never had a side table
    const fs::Look look = fs::FileExists(path);
    if (look.Failed()) {
      if (failure.why.empty()) failure.why = look.Why();
      return false;
    }
    if (look.There()) sideTables.push_back(path);
  }
  paths.insert(paths.end(), sideTables.begin(), sideTables.end());
  for (const std::string& path : paths) {
    store::Table t;
    if (!t.Open(path, s.books.Password()) || !change.Enlist(t)) return StepFailed(t, change, failure);
  }
  return true;
}

bool Commit(store::Table& t, std::string_view step) {
  if (Faulted(step)) return false;
  return t.Flush();
}

double Num(std::string_view s) { return text::TextToNumber(s); }
bool Blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

Outcome CheckVoucherHeader(const VoucherHeader& h, const std::string& operatorName) {
  if (Blank(h.year) || Blank(h.month)) return Outcome::Failure("请填写时间");
  // The day must lie within the voucher's month: 12月45日 is no date.
  const text::NumberReading year = text::ReadYear(h.year), month = text::ReadMonth(h.month);
  if (!year.ok || !month.ok) return Outcome::Failure("请填写时间");
  if (const text::NumberReading day = text::ReadDay(h.day, static_cast<int>(year.value), static_cast<int>(month.value));
      !day.ok)
    return Outcome::Failure(shell::NumberRefusal("日", day));
  if (Num(h.number) - 1 < -text::AmountTolerance) return Outcome::Failure("请填写凭证号码");
  // 号 follows the number box's rule: a number with decimals or beyond the
  // box's range is refused, never stored cut (12.7 as 12) or beyond what
  // the box takes.
  if (const text::NumberReading number = text::ReadWholeNumber(h.number, 1, MaxVoucherNumber); !number.ok)
    return Outcome::Failure(shell::NumberRefusal("凭证号", number));
  // 附件 follows its box's rule too: a count with decimals or beyond the
  // box's range is refused, never stored cut (1.2 as 1). A blank box counts
  // no attachment.
  if (const text::FieldReading attachments = text::ReadField(VoucherAttachmentsField(), h.attachments);
      !attachments.ok && !attachments.empty)
    return Outcome::Failure(attachments.error);
  if (h.maker != operatorName) return Outcome::Failure("不能修改他人制作的凭证");
  return Outcome::Success();
}

// The attachments the header gives, read by the box's rule (checked by
// CheckVoucherHeader before anything is stamped); 0 for a blank box.
int AttachmentCount(const VoucherHeader& h) {
  const text::FieldReading attachments = text::ReadField(VoucherAttachmentsField(), h.attachments);
  return attachments.ok ? static_cast<int>(attachments.value) : 0;
}

// The year and the month the window shows must have been read: a month
// whose lines did not open holds vouchers nobody has seen, so no number on
// it is free and nothing is written on it.
Outcome BooksRead(const VoucherWindowState& s) {
  if (s.year && !s.year->ok()) return Outcome::Failure(s.year->error(), shell::ErrorIcon);
  if (s.month && !s.month->ok()) return Outcome::Failure(s.month->error(), shell::ErrorIcon);
  return Outcome::Success();
}

// The year and the month were read whole: a damaged line of pz.edb may carry
// the number a save takes or be a line of the voucher a modification or
// deletion replaces, and one of a working copy may be a number the month
// list lacks. Refused, the tables named, with what is not done (`refused`).
Outcome NothingLeftOut(const VoucherWindowState& s, std::string_view refused) {
  if (s.year && s.year->ok() && (*s.year)->damagedRecords > 0)
    return Outcome::Failure(shell::DamagedRecordsText(s.books.VoucherTablePath(), (*s.year)->damagedRecords, refused),
                            shell::ErrorIcon);
  if (s.month && s.month->ok() && !(*s.month)->leftOut.Empty())
    return Outcome::Failure(accounts::DamagedRecordsText((*s.month)->leftOut, refused), shell::ErrorIcon);
  return Outcome::Success();
}

// The year and month boxes read as key boxes (text/key_number.h): "12." or
// "2024.0" is refused with the box named, never taken for the month shown.
Outcome HeaderKeysRead(const VoucherHeader& h) {
  if (const text::KeyReading year = text::ReadYearKey(h.year, "年"); !year.ok) return Outcome::Failure(year.error);
  if (const text::KeyReading month = text::ReadMonthKey(h.month, "月"); !month.ok) return Outcome::Failure(month.error);
  return Outcome::Success();
}

// The boxes name the year and month the window read, each read by its key
// rule; a box the rule refuses names none.
bool MonthMatches(const VoucherWindowState& s, const VoucherHeader& h) {
  const text::KeyReading year = text::ReadYearKey(h.year, "年"), month = text::ReadMonthKey(h.month, "月");
  return year.ok && month.ok && s.year && s.month && s.year->ok() && s.month->ok() &&
         text::SameNumber(static_cast<double>(year.value), (*s.year)->year) &&
         text::SameNumber(static_cast<double>(month.value), (*s.month)->month);
}

// The number box names the voucher loaded, read by its rule (a whole
// number, voucher_rules.h): "8." names no voucher.
bool NumberMatches(const VoucherHeader& h, int number) {
  const text::NumberReading typed = text::ReadWholeNumber(h.number, 1, MaxVoucherNumber);
  return typed.ok && text::SameNumber(typed.value, number);
}

WriteResult Refuse(std::string_view text, shell::Icon icon = shell::NoIcon) {
  WriteResult r;
  r.messages.push_back(Outcome::Failure(std::string(text), icon));
  return r;
}

// A refusal for damaged records (NothingLeftOut): the window makes its copies
// again, so that a damaged working copy is not met at the next try.
WriteResult RefuseLeftOut(const Outcome& refused) {
  WriteResult r = Refuse(refused.message, refused.icon);
  r.rebuildCopies = true;
  return r;
}

// The lines stamped with the header, numbered 1..n, amounts to the cent,
// heads rolled up. `gridRows` keeps each line's grid 行次. A line the
// window writes is the operator's: 自动生成 marks its sub-lines only, and
// it carries none of the fields other writers give their lines (备用金额,
// 余额, 对账信息, 来源单据号, 工资结构), whatever record it came from.
std::vector<VoucherLine> Stamp(const VoucherWindowState& s, const VoucherHeader& h, std::vector<VoucherLine> lines,
                               int number, std::vector<int>& gridRows) {
  gridRows.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    VoucherLine& l = lines[i];
    gridRows.push_back(l.row);
    l.year = (*s.year)->year;
    l.month = (*s.month)->month;
    l.day = Num(h.day);
    l.number = number;
    l.row = static_cast<int>(i) + 1;
    l.debit = CentAmount(l.debit);
    l.credit = CentAmount(l.credit);
    l.attachments = AttachmentCount(h);
    l.supervisor = h.supervisor;
    l.cashier = h.cashier;
    l.reviewer = h.reviewer;
    l.maker = h.maker;
    l.autoMade = l.account.empty();
    l.spareOne = l.spareTwo = l.balance = 0;
    l.reconciliation.clear();
    l.sourceNumber.clear();
    l.payrollAccount.clear();
  }
  RollUpHeads(lines);
  return lines;
}

// One multi-column line's apportionment row, read from its scratch table.
struct SpreadRow {
  std::string account;
  std::vector<std::pair<std::string, store::Value>> values;  // by field name
};

// Reads and checks the scratch rows of the multi-column lines. Fails with the
// message to show; a scratch whose damaged rows may hold a line's row is
// refused with what is not done (`refused`).
std::optional<Outcome> ReadSpreadRows(const VoucherWindowState& s, const std::vector<VoucherLine>& lines,
                                      const std::vector<int>& gridRows, const std::vector<int>& acceptedNumbers,
                                      std::string_view refused, std::vector<SpreadRow>& rows) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const VoucherLine& l = lines[i];
    if (l.color != MultiColumnLine) continue;
    const auto scratch = accounts::AccountTablePath(s.scratchFolder, l.account, accounts::ApportionmentScratchSuffix);
    if (!scratch || s.books.SideTablePath(l.account).empty()) return Outcome::Failure(std::string(UnsafeAccountText));
    // A look that fails is said with its reason, never as a line not
    // apportioned (the operator would apportion it again for nothing).
    const fs::Look look = fs::FileExists(*scratch);
    if (look.Failed()) return Outcome::Failure(look.Why() + "，" + std::string(refused), shell::ErrorIcon);
    if (look.NotThere()) return Outcome::Failure("发现多栏科目没有分摊，请分摊以后再保存1");
    // A scratch table that is there but does not open is named, not taken
    // for one without the line's row.
    shell::BookTable opened = shell::OpenBookTable(*scratch, s.books.unit.databasePassword);
    if (!opened.ok()) return Outcome::Failure(opened.error(), shell::ErrorIcon);
    store::Table& t = opened.table();
    const int gridRow = gridRows[i];
    // The row of the line's 行次 under the voucher's keys; failing that, the
    // row of its 行次 alone: the scratch folder holds the apportionments of
    // the voucher being edited only (it is emptied whenever another voucher,
    // a month or a new voucher is taken up), and the 年, 月 or 号 a row was
    // made under may have been corrected in the header since. The row is
    // stamped with the line's final keys below.
    store::Found found = t.FindFirst([&](const store::RecordView& r) {
      const int n = static_cast<int>(r.Int(NumberField));
      return r.Int(SideRowField) == gridRow && text::SameNumber(r.Number(YearField), l.year) &&
             text::SameNumber(r.Number(MonthField), l.month) &&
             std::find(acceptedNumbers.begin(), acceptedNumbers.end(), n) != acceptedNumbers.end();
    });
    // A row under the voucher's keys may be among damaged rows: the row of
    // the 行次 alone could then be another voucher's.
    if (found && !found.Certain())
      return Outcome::Failure(shell::DamagedRecordsText(t.Path(), found.damagedRecords, refused), shell::ErrorIcon);
    if (found && found.record == 0)
      found = t.FindFirst([&](const store::RecordView& r) { return r.Int(SideRowField) == gridRow; });
    if (!found) return Outcome::Failure(shell::UnreadTableText(t.Path(), found.error), shell::ErrorIcon);
    if (found.record == 0 || !t.GoTo(found.record)) return Outcome::Failure("发现多栏科目没有分摊，请分摊以后再保存2");
    SpreadRow row{l.account, {}};
    VoucherTotals columns;  // the columns' sum, range-checked
    for (int f = 1; f <= t.FieldCount(); ++f) {
      row.values.emplace_back(t.FieldName(f), t.Get(f));
      if (f >= SideFirstColumn) columns.AddLine(t.Number(f), 0);
    }
    // A value the disk did not give is no value of the row: neither an
    // empty 摘要 stored nor a column taken for 0.
    if (const Status read = t.ReadsWhole(); !read)
      return Outcome::Failure(read.error + "，" + std::string(refused), shell::ErrorIcon);
    const std::optional<std::int64_t> spread = SignedSpreadCents(l.direction, l.debit, l.credit);
    if (columns.OutOfRange() || !spread || columns.debitCents != *spread)
      return Outcome::Failure(std::string(SpreadMismatchText));
    // The row is stamped with the line's final keys.
    for (auto& [name, value] : row.values) {
      const int pos = t.FieldPosition(name);
      if (pos == YearField)
        value = store::Value(static_cast<std::int64_t>(std::llround(l.year)));
      else if (pos == MonthField)
        value = store::Value(static_cast<std::int64_t>(std::llround(l.month)));
      else if (pos == DayField)
        value = store::Value(static_cast<std::int64_t>(std::llround(l.day)));
      else if (pos == NumberField)
        value = store::Value(l.number);
      else if (pos == SideRowField)
        value = store::Value(l.row);
    }
    rows.push_back(std::move(row));
  }
  return std::nullopt;
}

std::vector<std::string> MultiColumnAccounts(const std::vector<VoucherLine>& lines) {
  std::vector<std::string> accounts;
  for (const auto& l : lines)
    if (l.color == MultiColumnLine && std::find(accounts.begin(), accounts.end(), l.account) == accounts.end())
      accounts.push_back(l.account);
  return accounts;
}

// The side tables: the rows of the removed keys flagged, the new rows added.
// `sideTables` are the ones EnlistTables found there; one made afresh is
// made only where its look said nothing stands.
bool WriteSideTables(const VoucherWindowState& s, store::ChangeSet& change, const std::vector<std::string>& accounts,
                     const std::vector<std::string>& sideTables, const std::vector<SpreadRow>& rows, double year,
                     double month, const std::vector<int>& removedNumbers, std::vector<std::string>& touched,
                     StepFailure& failure) {
  for (const std::string& account : accounts) {
    const std::string path = s.books.SideTablePath(account);
    if (path.empty()) continue;  // a name that is no file name never had a side table
    const bool adds = std::any_of(rows.begin(), rows.end(), [&](const SpreadRow& r) { return r.account == account; });
    if (std::find(sideTables.begin(), sideTables.end(), path) == sideTables.end()) {
      if (!adds) continue;
      const auto scratch = accounts::AccountTablePath(s.scratchFolder, account, accounts::ApportionmentScratchSuffix);
      store::Table model;
      if (!scratch || !model.Open(*scratch, s.books.Password()) || !change.EnlistNewFile(path) ||
          !store::CreateTableLike(path, model))
        return StepFailed(model, change, failure);
    }
    store::Table t;
    if (!t.Open(path, s.books.Password()) || !change.Enlist(t)) return StepFailed(t, change, failure);
    touched.push_back(path);
    const bool flagged = FlagWhere(
        t,
        [&](const store::RecordView& r) {
          const int n = static_cast<int>(r.Int(NumberField));
          return text::SameNumber(r.Number(YearField), year) && text::SameNumber(r.Number(MonthField), month) &&
                 std::find(removedNumbers.begin(), removedNumbers.end(), n) != removedNumbers.end();
        },
        failure);
    if (!flagged) return StepFailed(t, change, failure);
    for (const SpreadRow& row : rows) {
      if (row.account != account) continue;
      std::vector<store::Value> values(static_cast<std::size_t>(t.FieldCount()));
      for (const auto& [name, value] : row.values) {
        const int pos = t.FieldPosition(name);
        if (pos > 0) values[static_cast<std::size_t>(pos - 1)] = value;
      }
      if (!t.AddRecord(values)) return StepFailed(t, change, failure);
    }
    if (!Commit(t, "side:" + account) || !t.Close()) return StepFailed(t, change, failure);
  }
  return true;
}

// pz.edb: the old voucher's lines flagged through the index (each checked to
// be the one expected; a mismatch falls back to a search), the lines added.
bool WriteVoucherTable(const VoucherWindowState& s, store::ChangeSet& change, const std::vector<VoucherLine>& lines,
                       std::optional<int> oldNumber, std::vector<std::int64_t>& addedRecords, StepFailure& failure) {
  store::Table t;
  if (!t.Open(s.books.VoucherTablePath(), s.books.Password()) || !change.Enlist(t))
    return StepFailed(t, change, failure);
  const double year = (*s.year)->year, month = (*s.month)->month;
  if (oldNumber) {
    const auto isOld = [&](const store::RecordView& r) {
      return text::SameNumber(r.Number(YearField), year) && text::SameNumber(r.Number(MonthField), month) &&
             r.Int(NumberField) == *oldNumber;
    };
    bool indexed = true;
    const auto found = (*s.year)->records.find({static_cast<int>(std::llround(month)), *oldNumber});
    std::vector<std::int64_t> records = found == (*s.year)->records.end() ? std::vector<std::int64_t>{} : found->second;
    for (std::int64_t n : records) {
      if (!t.GoTo(n) || t.IsDeleted() || !text::SameNumber(t.Number(YearField), year) ||
          !text::SameNumber(t.Number(MonthField), month) || t.Int(NumberField) != *oldNumber) {
        indexed = false;
        break;
      }
    }
    if (indexed && !records.empty()) {
      for (std::int64_t n : records)
        if (!t.GoTo(n) || !t.MarkDeleted()) return StepFailed(t, change, failure);
    } else if (!FlagWhere(t, isOld, failure)) {
      return StepFailed(t, change, failure);
    }
  }
  for (const VoucherLine& l : lines) {
    if (!t.AddRecord(VoucherLineValues(l))) {
      failure.fieldFailed = true;
      return StepFailed(t, change, failure);
    }
    addedRecords.push_back(t.RecordNumber());
  }
  return (Commit(t, "pz") && t.Close()) || StepFailed(t, change, failure);
}

// A working copy: the old voucher's lines flagged, the lines added.
bool WriteCopy(const VoucherWindowState& s, store::ChangeSet& change, const std::string& path, std::string_view step,
               const std::vector<VoucherLine>& lines, std::optional<int> oldNumber, StepFailure& failure) {
  store::Table t;
  if (!t.Open(path, s.books.Password()) || !change.Enlist(t)) return StepFailed(t, change, failure);
  const double year = (*s.year)->year, month = (*s.month)->month;
  if (oldNumber && !FlagWhere(
                       t,
                       [&](const store::RecordView& r) {
                         return text::SameNumber(r.Number(YearField), year) &&
                                text::SameNumber(r.Number(MonthField), month) && r.Int(NumberField) == *oldNumber;
                       },
                       failure))
    return StepFailed(t, change, failure);
  for (const VoucherLine& l : lines) {
    if (!t.AddRecord(VoucherLineValues(l))) return StepFailed(t, change, failure);
  }
  return (Commit(t, step) && t.Close()) || StepFailed(t, change, failure);
}

// The year index after a write is kept: the old voucher's lines flagged
// (counted among the flagged records), the new voucher's lines added.
void IndexKeptWrite(YearIndex& index, int month, std::optional<int> oldNumber, std::optional<int> number,
                    std::vector<std::int64_t> added) {
  if (oldNumber) {
    if (const auto old = index.records.find({month, *oldNumber}); old != index.records.end()) {
      index.flaggedRecords += static_cast<std::int64_t>(old->second.size());
      index.records.erase(old);
    }
  }
  if (number) {
    index.tableRecords += static_cast<std::int64_t>(added.size());
    index.records[{month, *number}] = std::move(added);
  }
}

// After a kept write: a table's journal whose removal the disk refused at
// its commit stays, overwritten so that it no longer counts, until the
// table opens again. The side tables open again for their purge; the
// working copies at no later step (pz.edb only when it is compacted). So
// pz.edb and the copies are opened once more, which settles such a journal
// while the disk lets it: a write said done leaves none behind.
void SettleJournals(const VoucherWindowState& s) {
  for (const std::string& path : {s.books.VoucherTablePath(), s.books.MonthViewPath(), s.books.YearCopyPath()}) {
    store::Table t;
    if (t.Open(path, s.books.Password())) (void)t.Close();
  }
}

void EmptyScratchFolder(const std::string& folder) {
  fs::DeleteFolder(folder);
  fs::CreateFolder(folder);
}

// The shared write of 保存 (oldNumber none) and 修改.
WriteResult Write(const VoucherWindowState& s, const VoucherHeader& h, std::vector<VoucherLine> input,
                  std::optional<int> oldNumber, const std::vector<VoucherLine>& oldLines) {
  const bool modifying = oldNumber.has_value();
  const int number = static_cast<int>(std::trunc(Num(h.number)));
  std::vector<int> gridRows;
  std::vector<VoucherLine> lines = Stamp(s, h, std::move(input), number, gridRows);

  // What is written (a head carries its sub-lines' sum) and the totals
  // within the stored-amount bound, by its one check.
  for (const VoucherLine& l : lines) {
    if (const std::string beyond = text::StoredAmountRefusal("第" + text::IntToText(l.row) + "行", {l.debit, l.credit});
        !beyond.empty())
      return Refuse(beyond + "，不能保存");
  }
  const VoucherTotals totals = TotalVoucher(lines);
  if (totals.OutOfRange()) return Refuse(totals.refusal + "，不能保存");
  // Lines whose amounts are all zero are no voucher: refused as the posting
  // service refuses a voucher without entries.
  if (!lines.empty() && totals.debitCents == 0 && totals.creditCents == 0) {
    WriteResult r;
    r.messages.push_back(Outcome::Failure(std::string(NoAmountVoucherText)));
    return r;
  }
  if (!totals.Balanced()) {
    WriteResult r;
    r.difference = totals.DifferenceText();
    r.messages.push_back(Outcome::Failure(totals.UnbalancedText()));
    return r;
  }
  const std::string_view notDone = modifying ? "不能修改" : "不能保存";
  std::vector<SpreadRow> spread;
  std::vector<int> accepted{number};
  if (oldNumber) accepted.push_back(*oldNumber);
  if (auto refused = ReadSpreadRows(s, lines, gridRows, accepted, notDone, spread)) {
    WriteResult r;
    r.messages.push_back(*refused);
    return r;
  }
  if (lines.empty()) return WriteResult{};  // nothing to write, nothing to say
  // The accounts the lines name are in the chart as it stands at this
  // write: the window's lists were read before, and another window may
  // have renamed or deleted an account, or replaced the chart, since.
  if (const ChartMiss missing = MissingChartAccount(s.books.unit, lines, notDone); !missing.text.empty())
    return Refuse(missing.text);

  std::vector<std::string> accounts = MultiColumnAccounts(lines);
  for (const std::string& a : MultiColumnAccounts(oldLines))
    if (std::find(accounts.begin(), accounts.end(), a) == accounts.end()) accounts.push_back(a);
  std::vector<int> removed{number};
  if (oldNumber && *oldNumber != number) removed.push_back(*oldNumber);

  const std::string storeErrorBefore = store::LastStoreError();
  store::ChangeSet change;
  std::vector<std::string> touched, sideTables;
  std::vector<std::int64_t> added;
  StepFailure failure;
  const bool ok = change.Begin(s.books.unit.folder) && EnlistTables(change, s, accounts, sideTables, failure) &&
                  WriteSideTables(s, change, accounts, sideTables, spread, (*s.year)->year, (*s.month)->month, removed,
                                  touched, failure) &&
                  WriteVoucherTable(s, change, lines, oldNumber, added, failure) &&
                  WriteCopy(s, change, s.books.MonthViewPath(), "month", lines, oldNumber, failure) &&
                  WriteCopy(s, change, s.books.YearCopyPath(), "year", lines, oldNumber, failure) && change.Commit();
  WriteResult r;
  if (!ok) {
    const std::string failed = WriteFailedText(change, modifying ? "修改失败" : "保存失败", failure, storeErrorBefore);
    const std::string halfWritten = store::RollBackAfterFailure(change);
    if (failure.fieldFailed) r.messages.push_back(Outcome::Failure("添加数据失败", shell::ErrorIcon));
    if (failure.damaged.count > 0)
      r.messages.push_back(Outcome::Failure(accounts::DamagedRecordsText(failure.damaged, notDone), shell::ErrorIcon));
    else
      r.messages.push_back(Outcome::Failure(failed, shell::ErrorIcon));
    if (!halfWritten.empty()) r.messages.push_back(Outcome::Failure(halfWritten, shell::ErrorIcon));
    r.rebuildCopies = true;
    return r;
  }
  store::PurgeFlaggedRecords(touched, s.books.Password());
  SettleJournals(s);
  const int month = static_cast<int>(std::llround((*s.month)->month));
  IndexKeptWrite(**s.year, month, oldNumber, number, std::move(added));
  CompactAfterWrite(s.books, *s.year);
  auto& numbers = (*s.month)->numbers;
  if (oldNumber) numbers.erase(std::remove(numbers.begin(), numbers.end(), *oldNumber), numbers.end());
  if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
    numbers.insert(std::upper_bound(numbers.begin(), numbers.end(), number), number);
  EmptyScratchFolder(s.scratchFolder);
  shell::AnnounceTablesSaved({s.books.VoucherTablePath()});
  r.ok = true;
  r.number = number;
  r.messages.push_back(Outcome::Success(store::KeptText(modifying ? "修改成功" : "保存成功", change)));
  return r;
}

}  // namespace

std::optional<std::int64_t> SignedSpreadCents(std::string_view direction, double debit, double credit) {
  const std::optional<std::int64_t> d = AmountCents(debit), c = AmountCents(credit);
  if (!d || !c) return std::nullopt;
  const std::int64_t cents = *d - *c;
  return direction == HeadLine ? cents : -cents;
}

void SetVoucherWriteFault(std::function<bool(std::string_view)> fault) { Fault() = std::move(fault); }

WriteResult SaveNewVoucher(const VoucherWindowState& s, const VoucherHeader& h, std::vector<VoucherLine> lines) {
  // The lines of a voucher another module posted are its, not a new
  // voucher's: saved again they would post the same amounts twice.
  if (IsSystemMade(lines)) return Refuse(SystemMadeText);
  if (Outcome checked = CheckVoucherHeader(h, s.books.unit.operatorName); !checked) return Refuse(checked.message);
  if (Outcome read = BooksRead(s); !read) return Refuse(read.message, read.icon);
  if (!MonthMatches(s, h)) return Refuse(MonthMismatchText);
  if (Outcome whole = NothingLeftOut(s, "不能保存"); !whole) return RefuseLeftOut(whole);
  if (VoucherNumberTaken((*s.month)->numbers, static_cast<int>(std::trunc(Num(h.number)))))
    return Refuse("编号重复，请修改");
  return Write(s, h, std::move(lines), std::nullopt, {});
}

WriteResult ModifyVoucher(const VoucherWindowState& s, const VoucherHeader& h, std::vector<VoucherLine> lines,
                          const LoadedVoucher& loaded) {
  if (IsSystemMade(loaded.lines)) return Refuse(SystemMadeText);
  if (Outcome checked = CheckVoucherHeader(h, s.books.unit.operatorName); !checked) return Refuse(checked.message);
  if (Outcome read = BooksRead(s); !read) return Refuse(read.message, read.icon);
  if (!MonthMatches(s, h)) return Refuse(MonthMismatchText);
  if (Outcome whole = NothingLeftOut(s, "不能修改"); !whole) return RefuseLeftOut(whole);
  const int number = static_cast<int>(std::trunc(Num(h.number)));
  if (number != loaded.number && VoucherNumberTaken((*s.month)->numbers, number)) return Refuse("编号重复，请修改");
  return Write(s, h, std::move(lines), loaded.number, loaded.lines);
}

Outcome CheckVoucherDeletion(const VoucherWindowState& s, const LoadedVoucher& loaded) {
  if (loaded.lines.empty()) return Outcome::Failure(std::string(NoVoucherLoadedText));
  if (IsSystemMade(loaded.lines)) return Outcome::Failure("该凭证为系统自动生成，不能删除");
  if (!MayChangeVoucher(loaded.lines.front().maker, s.books.unit.operatorName))
    return Outcome::Failure("凭证删除权属于填制人");
  return NothingLeftOut(s, "不能删除");
}

Outcome CheckHeaderNamesLoaded(const VoucherWindowState& s, const VoucherHeader& h, const LoadedVoucher& loaded) {
  if (Outcome read = BooksRead(s); !read) return read;
  if (Outcome keys = HeaderKeysRead(h); !keys) return keys;
  if (!MonthMatches(s, h)) return Outcome::Failure(std::string(MonthMismatchText));
  if (!NumberMatches(h, loaded.number)) return Outcome::Failure(std::string(NumberMismatchText));
  return Outcome::Success();
}

std::string VoucherNotInMonthText(int month, std::string_view number) {
  return (month > 0 ? text::IntToText(month) + "月" : std::string("本月")) + "没有" + std::string(number) + "号凭证";
}

std::string VoucherName(int number) { return text::IntToText(number) + "号凭证"; }

std::string DeleteVoucherQuestion(const LoadedVoucher& loaded) {
  return "将要删除" + VoucherName(loaded.number) + "，请确认。";
}

WriteResult DeleteVoucher(const VoucherWindowState& s, const VoucherHeader& h, const LoadedVoucher& loaded) {
  if (Outcome checked = CheckVoucherDeletion(s, loaded); !checked) {
    if (checked.message.empty()) return WriteResult{};
    WriteResult r = Refuse(checked.message, checked.icon);
    r.rebuildCopies = !NothingLeftOut(s, "不能删除").ok;  // as RefuseLeftOut
    return r;
  }
  if (Outcome read = BooksRead(s); !read) return Refuse(read.message, read.icon);
  if (Outcome named = CheckHeaderNamesLoaded(s, h, loaded); !named) return Refuse(named.message);
  const int month = static_cast<int>(std::llround((*s.month)->month));
  if ((*s.year)->records.find({month, loaded.number}) == (*s.year)->records.end()) return WriteResult{};

  const std::string storeErrorBefore = store::LastStoreError();
  store::ChangeSet change;
  std::vector<std::string> touched, sideTables;
  StepFailure failure;
  bool ok = change.Begin(s.books.unit.folder) &&
            EnlistTables(change, s, MultiColumnAccounts(loaded.lines), sideTables, failure);
  // The side tables found there; one whose look failed stopped the deletion
  // above, its file named.
  for (const std::string& account : MultiColumnAccounts(loaded.lines)) {
    if (!ok) break;
    const std::string path = s.books.SideTablePath(account);
    if (std::find(sideTables.begin(), sideTables.end(), path) == sideTables.end()) continue;
    store::Table t;
    // A side table that exists but does not open fails the deletion.
    if (!t.Open(path, s.books.Password()) || !change.Enlist(t)) {
      ok = StepFailed(t, change, failure);
      break;
    }
    touched.push_back(path);
    ok = FlagWhere(
             t,
             [&](const store::RecordView& r) {
               return text::SameNumber(r.Number(YearField), (*s.year)->year) &&
                      text::SameNumber(r.Number(MonthField), (*s.month)->month) && r.Int(NumberField) == loaded.number;
             },
             failure) &&
         Commit(t, "side:" + account) && t.Close();
    if (!ok) {
      StepFailed(t, change, failure);
      break;
    }
  }
  std::vector<std::int64_t> none;
  ok = ok && WriteVoucherTable(s, change, {}, loaded.number, none, failure) &&
       WriteCopy(s, change, s.books.MonthViewPath(), "month", {}, loaded.number, failure) &&
       WriteCopy(s, change, s.books.YearCopyPath(), "year", {}, loaded.number, failure) && change.Commit();
  WriteResult r;
  if (!ok) {
    const std::string failed = WriteFailedText(change, "删除失败", failure, storeErrorBefore);
    const std::string halfWritten = store::RollBackAfterFailure(change);
    if (failure.damaged.count > 0)
      r.messages.push_back(
          Outcome::Failure(accounts::DamagedRecordsText(failure.damaged, "不能删除"), shell::ErrorIcon));
    else
      r.messages.push_back(Outcome::Failure(failed == "删除失败" ? "删除失败！" : failed, shell::ErrorIcon));
    if (!halfWritten.empty()) r.messages.push_back(Outcome::Failure(halfWritten, shell::ErrorIcon));
    r.rebuildCopies = true;
    return r;
  }
  store::PurgeFlaggedRecords(touched, s.books.Password());
  SettleJournals(s);
  IndexKeptWrite(**s.year, month, loaded.number, std::nullopt, {});
  CompactAfterWrite(s.books, *s.year);
  auto& numbers = (*s.month)->numbers;
  numbers.erase(std::remove(numbers.begin(), numbers.end(), loaded.number), numbers.end());
  shell::AnnounceTablesSaved({s.books.VoucherTablePath()});
  r.ok = true;
  r.number = loaded.number;
  r.messages.push_back(Outcome::Success(store::KeptText("删除成功！", change)));
  return r;
}

Status RekeyScratchRows(std::string_view scratchFolder, int removedRow, std::string_view password) {
  // A table the listing missed would keep its old row numbers.
  const fs::Listing scratchTables = fs::ListFiles(scratchFolder, "*lspz.edb");
  if (scratchTables.Failed()) return Status::Failed(scratchTables.Why());
  std::vector<std::string> paths;
  for (const std::string& name : scratchTables.Names())
    paths.push_back(fs::JoinPath(scratchFolder, fs::FileName(name)));
  // Every table is checked before any changes: one that does not open, or
  // holds a damaged row (whose 行次 no test can read, and which the store
  // refuses to change by condition), would leave the others renumbered alone.
  for (const std::string& path : paths) {
    store::Table t;
    if (!t.Open(path, password)) return Status::Failed(t.LastError());
    const store::Counted all = t.Count();
    if (!all) return Status::Failed(shell::UnreadTableText(t));
    if (all.damagedRecords > 0)
      return Status::Failed(shell::DamagedRecordsText(path, all.damagedRecords, "不能删除行"));
  }
  if (paths.empty()) return Status::Ok();
  // The tables change as one change of the scratch folder: one that fails
  // puts back the ones renumbered before it, which would otherwise hand
  // their rows to other lines.
  store::ChangeSet change;
  if (!change.Begin(scratchFolder)) return Status::Failed(change.LastError());
  for (const std::string& path : paths) {
    store::Table t;
    const bool ok = t.Open(path, password) && change.Enlist(t) &&
                    t.DeleteWhere([&](const store::RecordView& r) { return r.Int(SideRowField) == removedRow; }) &&
                    t.ReplaceWhere([&](const store::RecordView& r) { return r.Int(SideRowField) > removedRow; },
                                   [](const store::RecordView& r, store::RecordEdit& e) {
                                     e.Set(SideRowField, store::Value(r.Int(SideRowField) - 1));
                                   }) &&
                    t.Close();
    if (!ok) {
      std::string why = t.LastError().empty() ? change.LastError() : t.LastError();
      if (why.empty()) why = store::LastStoreError();
      t.DiscardChanges();
      return Status::Failed(store::RollBackAfterFailure(change, why));
    }
  }
  if (!change.Commit()) return Status::Failed(change.LastError());
  // Kept: the flagged rows go when the disk lets them (readers pass over them).
  store::PurgeFlaggedRecords(paths, password);
  return Status::Ok();
}

}  // namespace yj::vouchers
