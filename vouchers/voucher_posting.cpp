// Adding a voucher to pz.edb for another module, and taking it back.
#include "vouchers/voucher_posting.h"

#include <algorithm>

#include "accounts/chart_check.h"
#include "accounts/chart_data.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/table_saves.h"
#include "vouchers/voucher_line.h"
#include "vouchers/voucher_rules.h"
#include "vouchers/voucher_table.h"

namespace yj::vouchers {

namespace {

// Field positions of pz.edb used here.
constexpr int YearField = 1, MonthField = 2, NumberField = 4, PayrollField = 24;

// A line whose 明细科目 is a partner a document picked: only on the accounts
// the chart keeps partners under, by their codes whatever they are named
// now (accounts::ChartPartnerAccounts). The flag on any other account
// exempts nothing: its detail is checked as any other.
bool IsPartnerLine(const PostingLine& p, const accounts::ChartPartners& partners) {
  return p.partnerDetail && partners.Holds(p.account);
}

// The partner as a key text: outer blanks, full-width ones too, go, as the
// partner tables keep their names.
std::string PartnerName(const PostingLine& p) { return text::NormalizeKeyText(p.detail); }

// VoucherAccountsRefusal with the chart's partner accounts read.
std::string AccountsRefusal(const shell::UnitBooks& books, const std::vector<PostingLine>& lines,
                            const accounts::ChartPartners& partners, std::string_view refused) {
  std::vector<std::string> named;
  std::vector<accounts::DetailReference> places;
  for (const PostingLine& p : lines) {
    named.push_back(p.account);
    if (!IsPartnerLine(p, partners)) places.push_back({p.account, p.detail});
  }
  std::string missing = accounts::MissingGeneralAccountRefusal(books, named, refused);
  if (!missing.empty()) return missing;
  // A partner need not be in the chart, but a partner line names one: one
  // left empty or blank (full-width blanks too) would stand in the current
  // account's ledger under no partner.
  for (const PostingLine& p : lines)
    if (IsPartnerLine(p, partners) && PartnerName(p).empty())
      return "总账科目“" + p.account + "”没有指明往来单位，" + std::string(refused);
  return accounts::MissingLineDetailRefusal(books, places, refused);
}

// The chart's partner accounts, read only when a line names a partner: a
// voucher without partner lines (a wage voucher) stands on no partner
// account, and a chart that gives a partner code two accounts does not
// stop it.
Result<accounts::ChartPartners> PartnersFor(const shell::UnitBooks& books, const std::vector<PostingLine>& lines,
                                            std::string_view refused) {
  if (std::none_of(lines.begin(), lines.end(), [](const PostingLine& p) { return p.partnerDetail; }))
    return Result<accounts::ChartPartners>::Ok({});
  return accounts::ChartPartnerAccounts(books, refused);
}

}  // namespace

std::string VoucherAccountsRefusal(const shell::UnitBooks& books, const std::vector<PostingLine>& lines,
                                   std::string_view refused) {
  const Result<accounts::ChartPartners> partners = PartnersFor(books, lines, refused);
  if (!partners) return partners.error();
  return AccountsRefusal(books, lines, *partners, refused);
}

Result<AddedVoucher> AddVoucher(const shell::UnitBooks& books, const NewVoucher& v) {
  using Answer = Result<AddedVoucher>;
  AddedVoucher result;
  result.year = v.year;
  result.month = v.month;
  if (v.lines.empty()) return Answer::Failed(std::string(EmptyVoucherText));
  const Result<accounts::ChartPartners> partners = PartnersFor(books, v.lines, MissingAccountRefused);
  if (!partners) return Answer::Failed(partners.error());

  std::vector<VoucherLine> lines;
  lines.reserve(v.lines.size());
  for (std::size_t i = 0; i < v.lines.size(); ++i) {
    const PostingLine& p = v.lines[i];
    VoucherLine l;
    l.year = v.year;
    l.month = v.month;
    l.day = v.day;
    l.row = static_cast<int>(i) + 1;
    l.color = p.color;
    l.summary = p.summary;
    l.account = p.account;
    l.postingAccount = p.account;
    l.detail = IsPartnerLine(p, *partners) ? PartnerName(p) : p.detail;
    l.debit = CentAmount(p.debit);
    l.credit = CentAmount(p.credit);
    l.direction = p.direction;
    l.spareOne = CentAmount(p.spareOne);
    l.spareTwo = CentAmount(p.spareTwo);
    l.maker = v.maker;
    // Cut here, at a whole character, as the service promises: the store
    // takes a text whole or not at all. A reconciliation text composed over
    // several lines (a document's) is kept on one: its line breaks and tabs
    // become blanks, which the text field holds.
    l.reconciliation = text::Left(text::CleanPastedText(p.reconciliation), ReconciliationWidth);
    l.sourceNumber = p.sourceNumber;
    l.payrollAccount = p.payrollAccount;
    l.autoMade = p.autoMade.value_or(true);
    lines.push_back(std::move(l));
  }
  // A line beyond the amount range is refused by its account: the books
  // could not read it back.
  for (const VoucherLine& l : lines)
    if (const std::string beyond = text::StoredAmountRefusal(l.account, {l.debit, l.credit}); !beyond.empty())
      return Answer::Failed(beyond);
  const VoucherTotals totals = TotalVoucher(lines);
  if (totals.OutOfRange()) return Answer::Failed(totals.refusal);
  if (!totals.Balanced()) return Answer::Failed(std::string(UnbalancedVoucherText));
  // Every account and detail named is in the chart as it stands now: the
  // caller's copy of a set or a list may predate a rename or a deletion.
  if (std::string missing = AccountsRefusal(books, v.lines, *partners, MissingAccountRefused); !missing.empty())
    return Answer::Failed(std::move(missing));

  shell::BookTable opened = shell::OpenBookTable(books, shell::VoucherTableName);
  if (!opened.ok()) return Answer::Failed(opened.error());
  store::Table& t = opened.table();
  // One pass: the lines to replace and the month's highest number without them.
  int highest = 0;
  const double year = v.year, month = v.month;
  // A table that could not be read gives no number: the month's highest
  // might be among the unread lines, and nothing is written.
  const auto unread = [&] { return Answer::Failed(shell::UnreadTableText(t)); };
  const store::LiveScanned read = t.ScanLiveCounted([&](const store::RecordView& r) {
    if (!text::SameNumber(r.Number(YearField), year) || !text::SameNumber(r.Number(MonthField), month)) return true;
    if (v.replace && text::SameNumber(v.replace->year, year) && text::SameNumber(v.replace->month, month) &&
        r.Text(PayrollField) == v.replace->payrollAccount) {
      result.replacedRecords.push_back(r.RecordNumber());
      return true;
    }
    highest = std::max(highest, static_cast<int>(r.Int(NumberField)));
    return true;
  });
  if (!read) return unread();
  // Nor does a damaged line, which may hold the highest number or be one of
  // the lines to replace.
  if (read.damagedRecords > 0)
    return Answer::Failed(shell::DamagedRecordsText(t.Path(), read.damagedRecords, "不能制作凭证"));
  if (v.replace && !(v.replace->year == v.year && v.replace->month == v.month)) {
    // A key of another month: its lines are found by a pass of their own.
    // Plain ScanLive: the first pass read the whole table and refused any
    // damaged line, so this one passes over none.
    const ReplaceKey key = *v.replace;
    if (!t.ScanLive([&](const store::RecordView& r) {
          if (text::SameNumber(r.Number(YearField), key.year) && text::SameNumber(r.Number(MonthField), key.month) &&
              r.Text(PayrollField) == key.payrollAccount)
            result.replacedRecords.push_back(r.RecordNumber());
          return true;
        }))
      return unread();
  }
  // The number follows the number box's rule: a month whose numbers are
  // used up takes no voucher.
  const std::optional<int> next = NextVoucherNumber({highest});
  if (!next) return Answer::Failed(NumbersUsedUpText());
  result.number = *next;

  bool ok = true;
  for (std::int64_t n : result.replacedRecords) ok = ok && t.GoTo(n) && t.MarkDeleted();
  for (auto& l : lines) {
    if (!ok) break;
    l.number = result.number;
    ok = t.AddRecord(VoucherLineValues(l));
    if (ok) result.addedRecords.push_back(t.RecordNumber());
  }
  ok = ok && t.Flush();
  if (!ok) {
    std::string error = t.LastError();
    // Nothing may stay: unflag the replaced lines and flag what was added;
    // lines that could not be put back are said with the failure.
    bool undone = true;
    for (std::int64_t n : result.addedRecords) undone = t.GoTo(n) && t.MarkDeleted() && undone;
    for (std::int64_t n : result.replacedRecords) undone = t.GoTo(n) && t.Undelete() && undone;
    if (!t.Close()) undone = false;
    if (!undone) error += std::string(LinesNotUndoneNote) + store::LastStoreError() + "）";
    return Answer::Failed(std::move(error));
  }
  if (!t.Close()) return Answer::Failed(t.LastError());
  shell::AnnounceTablesSaved({books.VoucherTablePath()});
  return Answer::Ok(std::move(result));
}

std::string WithoutLinesNotUndoneNote(std::string_view failure) {
  return std::string(failure.substr(0, failure.find(LinesNotUndoneNote)));
}

bool UndoVoucher(const shell::UnitBooks& books, const AddedVoucher& added) {
  if ((added.addedRecords.empty() && added.replacedRecords.empty())) return true;
  store::Table t;
  if (!t.Open(books.VoucherTablePath(), shell::DecipherPassword(books.databasePassword))) return false;
  auto isAdded = [&](std::int64_t n) {
    return t.GoTo(n) && !t.IsDeleted() && text::SameNumber(t.Number(YearField), added.year) &&
           text::SameNumber(t.Number(MonthField), added.month) && t.Int(NumberField) == added.number;
  };
  bool ok = true;
  for (std::int64_t n : added.addedRecords) ok = isAdded(n) && t.MarkDeleted() && ok;
  for (std::int64_t n : added.replacedRecords) ok = t.GoTo(n) && t.IsDeleted() && t.Undelete() && ok;
  ok = t.Close() && ok;
  shell::AnnounceTablesSaved({books.VoucherTablePath()});
  return ok;
}

bool CompactVoucherTable(std::string_view voucherTablePath, std::string_view password, bool always) {
  store::Table t;
  if (!t.Open(voucherTablePath, password)) return false;
  std::int64_t flagged = 0;
  bool ok = t.Scan([&](const store::RecordView& r) {
    if (r.IsDeleted()) ++flagged;
    return true;
  });
  if (ok && flagged > 0 && (always || flagged * 10 > t.RecordCount())) ok = t.Purge();
  return t.Close() && ok;
}

}  // namespace yj::vouchers
