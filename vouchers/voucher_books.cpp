// The working copies of the voucher window and the index of the year.
#include "vouchers/voucher_books.h"

#include <algorithm>

#include "accounts/account_table_path.h"
#include "accounts/posting_reader.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_rules.h"
#include "vouchers/voucher_table.h"

namespace yj::vouchers {

std::string VoucherBooks::Password() const { return shell::DecipherPassword(unit.databasePassword); }
std::string VoucherBooks::VoucherTablePath() const { return unit.VoucherTablePath(); }
std::string VoucherBooks::YearCopyPath() const { return unit.TablePath(YearCopyTableName); }
std::string VoucherBooks::MonthViewPath() const { return unit.TablePath(MonthViewTableName); }
std::string VoucherBooks::SideTablePath(std::string_view account) const {
  return accounts::AccountTablePath(unit.folder, account, accounts::ApportionedTableSuffix).value_or(std::string());
}
std::string VoucherBooks::SideTemplatePath(std::string_view account) const {
  return accounts::AccountTablePath(unit.folder, account, accounts::ApportionedTemplateSuffix).value_or(std::string());
}

namespace {

// Indexes the year of `index` over the records of pz.edb and counts them:
// the live ones of the year by (月, 号), the damaged ones, the flagged ones
// (every record neither live nor damaged).
store::LiveScanned IndexYear(const store::Table& pz, YearIndex& index) {
  const VoucherLineReader lines(pz);
  std::int64_t live = 0;
  const store::LiveScanned indexed = pz.ScanLiveCounted([&](const store::RecordView& r) {
    ++live;
    if (!text::SameNumber(lines.Year(r), index.year)) return true;
    index.records[{static_cast<int>(lines.Month(r)), lines.Number(r)}].push_back(r.RecordNumber());
    return true;
  });
  index.damagedRecords = indexed.damagedRecords;
  index.tableRecords = pz.RecordCount();
  index.flaggedRecords = std::max<std::int64_t>(0, index.tableRecords - live - indexed.damagedRecords);
  return indexed;
}

}  // namespace

Result<YearIndex> LoadYear(const VoucherBooks& books, double year) {
  YearIndex index;
  index.year = year;
  std::string error;
  shell::BookTable pz = shell::OpenBookTable(books.VoucherTablePath(), books.unit.databasePassword);
  if (pz.ok()) {
    const VoucherLineReader lines(pz.table());
    const store::RecordTest inYear = [&](const store::RecordView& r) { return text::SameNumber(lines.Year(r), year); };
    // A damaged record cannot be read: the copy leaves it out, and the
    // window says how many it left out.
    if (!IndexYear(pz.table(), index)) {
      error = shell::UnreadTableText(books.VoucherTablePath(), pz.table().LastError());
    } else if (const store::Copied copied = pz.table().CopyTo(books.YearCopyPath(), {}, inYear); copied) {
      // The copy reads pz.edb again: a record found damaged only then is
      // left out of the copy too, and counted.
      index.damagedRecords = std::max(index.damagedRecords, copied.damagedRecords);
      return Result<YearIndex>::Ok(std::move(index));
    } else {
      error = "无法复制" + books.VoucherTablePath() + "：" + pz.table().LastError();
    }
  } else {
    error = pz.error();
  }
  // An unread year holds no voucher the window could act on, and an empty
  // copy with the layout lets the window's later steps find one.
  store::CreateTable(books.YearCopyPath(), VoucherLineFields(), books.Password());
  return Result<YearIndex>::Failed(std::move(error));
}

void CompactAfterWrite(const VoucherBooks& books, Result<YearIndex>& year) {
  if (!year.ok() || year->flaggedRecords * 10 <= year->tableRecords) return;
  // Its own count decides; a purge refused keeps the flags, and the index
  // is made again either way, so its counts are pz.edb's again.
  CompactVoucherTable(books.VoucherTablePath(), books.Password());
  YearIndex index;
  index.year = year->year;
  shell::BookTable pz = shell::OpenBookTable(books.VoucherTablePath(), books.unit.databasePassword);
  if (!pz.ok()) {
    year = Result<YearIndex>::Failed(pz.error());
  } else if (!IndexYear(pz.table(), index)) {
    year = Result<YearIndex>::Failed(shell::UnreadTableText(books.VoucherTablePath(), pz.table().LastError()));
  } else {
    year = Result<YearIndex>::Ok(std::move(index));
  }
}

std::string DamagedLinesLeftOut(const VoucherBooks& books, const YearIndex& index) {
  if (index.damagedRecords <= 0) return {};
  return accounts::DamagedRecordsText({books.VoucherTablePath(), index.damagedRecords}, "未列入凭证");
}

Result<MonthList> LoadMonth(const VoucherBooks& books, double year, double month) {
  MonthList list;
  list.year = year;
  list.month = month;
  shell::BookTable copy = shell::OpenBookTable(books.YearCopyPath(), books.unit.databasePassword);
  if (!copy.ok()) return Result<MonthList>::Failed(copy.error());
  const VoucherLineReader copied(copy.table());
  const store::Copied sorted =
      copy.table().SortTo(books.MonthViewPath(), "号", store::SortOrder::Ascending,
                          [&](const store::RecordView& r) { return text::SameNumber(copied.Month(r), month); });
  if (!sorted) return Result<MonthList>::Failed("无法生成" + books.MonthViewPath() + "：" + copy.table().LastError());
  list.leftOut.AddDamaged(books.YearCopyPath(), sorted.damagedRecords);
  shell::BookTable view = shell::OpenBookTable(books.MonthViewPath(), books.unit.databasePassword);
  if (!view.ok()) return Result<MonthList>::Failed(view.error());
  const VoucherLineReader viewed(view.table());
  const store::LiveScanned read = view.table().ScanLiveCounted([&](const store::RecordView& r) {
    const int n = viewed.Number(r);
    if (list.numbers.empty() || list.numbers.back() != n) list.numbers.push_back(n);
    return true;
  });
  if (!read) return Result<MonthList>::Failed(shell::UnreadTableText(books.MonthViewPath(), view.table().LastError()));
  list.leftOut.AddDamaged(books.MonthViewPath(), read.damagedRecords);
  return Result<MonthList>::Ok(std::move(list));
}

std::string DamagedRecordsLeftOut(const MonthList& month) {
  return accounts::DamagedRecordsText(month.leftOut, "未列出");
}

Result<std::vector<VoucherLine>> LoadVoucherLines(const VoucherBooks& books, int number, std::string& leftOut) {
  shell::BookTable view = shell::OpenBookTable(books.MonthViewPath(), books.unit.databasePassword);
  if (!view.ok()) return Result<std::vector<VoucherLine>>::Failed(view.error());
  const VoucherLineReader reader(view.table());
  std::vector<VoucherLine> lines;
  const store::LiveScanned read = view->ScanLiveCounted([&](const store::RecordView& r) {
    if (reader.Number(r) == number) lines.push_back(reader.Read(r));
    return true;
  });
  if (!read)
    return Result<std::vector<VoucherLine>>::Failed(shell::UnreadTableText(books.MonthViewPath(), view.table().LastError()));
  shell::NoteDamagedRecords(leftOut, books.MonthViewPath(), read.damagedRecords, "未列出");
  std::stable_sort(lines.begin(), lines.end(), [](const VoucherLine& a, const VoucherLine& b) { return a.row < b.row; });
  return Result<std::vector<VoucherLine>>::Ok(std::move(lines));
}

Result<DetailChoices> ReadDetailChoices(const VoucherBooks& books, std::string_view account) {
  DetailChoices out;
  for (std::string_view tableName : {shell::DetailAccountTableName, shell::ColumnAccountTableName}) {
    shell::BookTable t = shell::OpenBookTable(books.unit.TablePath(tableName), books.unit.databasePassword);
    if (!t.ok() && t.missing()) continue;  // a chart table not made yet lists no detail account
    if (!t.ok()) return Result<DetailChoices>::Failed(t.error());
    const store::LiveScanned read = t.table().ScanLiveCounted([&](const store::RecordView& r) {
      if (r.Text("总账科目") == account) out.details.push_back({r.Text("明细科目"), r.Text("方向")});
      return true;
    });
    if (!read) out.unread.push_back(shell::UnreadTableText(t->Path(), t->LastError()));
    shell::NoteDamagedRecords(out.leftOut, t->Path(), read.damagedRecords, "未列出");
    if (!out.details.empty()) break;
  }
  return Result<DetailChoices>::Ok(std::move(out));
}

Status PrepareApportionmentScratch(const VoucherBooks& books, std::string_view account, const std::string& scratchPath,
                                   bool loaded, double year, int month, int number, std::string& leftOut) {
  // A scratch there already holds the line's apportionment as last typed;
  // one whose look fails is neither kept nor made afresh over it.
  const fs::Look scratch = fs::FileExists(scratchPath);
  if (scratch.Failed()) return Status::Failed(scratch.Why());
  if (scratch.There()) return Status::Ok();
  // A side table or a template is started from only when it opened; one
  // that is there but does not open (a refused look, open or read) is said,
  // never taken for a line with no rows.
  const std::string sidePath = books.SideTablePath(account);
  if (loaded && !sidePath.empty()) {
    shell::BookTable side = shell::OpenBookTable(sidePath, books.unit.databasePassword);
    if (!side && !side.missing()) return Status::Failed(side.error());
    if (side) {
      const int yearField = side->FieldPosition("年"), monthField = side->FieldPosition("月"),
                numberField = side->FieldPosition("号");
      const store::Copied copied = side->CopyTo(scratchPath, {}, [=](const store::RecordView& r) {
        return text::SameNumber(r.Number(yearField), year) && r.Int(monthField) == month &&
               r.Int(numberField) == number;
      });
      if (!copied) return Status::Failed(side->LastError());
      shell::NoteDamagedRecords(leftOut, side->Path(), copied.damagedRecords, "未列出");
      return Status::Ok();
    }
  }
  // No side rows to start from: an empty scratch shaped like the account's
  // template. No template means the account has no columns yet, which the
  // apportionment window says itself.
  const std::string templatePath = books.SideTemplatePath(account);
  if (templatePath.empty()) return Status::Ok();
  shell::BookTable model = shell::OpenBookTable(templatePath, books.unit.databasePassword);
  if (!model) return model.missing() ? Status::Ok() : Status::Failed(model.error());
  if (!store::CreateTableLike(scratchPath, *model)) return Status::Failed(store::LastStoreError());
  return Status::Ok();
}

Result<accounts::AccountKind> ReadGeneralAccountKind(const VoucherBooks& books, std::string_view account) {
  shell::BookTable t = shell::OpenBookTable(books.unit.TablePath(shell::GeneralAccountTableName), books.unit.databasePassword);
  if (!t.ok()) return Result<accounts::AccountKind>::Failed(t.error());
  const int name = t.table().FieldPosition("总账科目"), kind = t.table().FieldPosition("属性");
  std::int64_t stored = 0;
  bool met = false;
  const store::LiveScanned read = t->ScanLiveCounted([&](const store::RecordView& r) {
    if (r.Text(name) != account) return true;
    stored = r.Int(kind);
    met = true;
    return false;
  });
  if (!read)
    return Result<accounts::AccountKind>::Failed(shell::UnreadTableText(t.table().Path(), t.table().LastError()));
  // Not found, with a damaged record passed over: that record may be the
  // account, whose kind would give the line another colour.
  if (!met && read.damagedRecords > 0)
    return Result<accounts::AccountKind>::Failed(
        shell::DamagedRecordsText(t.table().Path(), read.damagedRecords, "不能选用科目"));
  return Result<accounts::AccountKind>::Ok(accounts::AccountKindOf(stored));
}

Status ClearLineApportionment(const VoucherBooks& books, const std::string& scratch, int row) {
  if (scratch.empty()) return Status::Ok();
  // No scratch, no row to clear; a look that fails leaves the row, which a
  // later save would take as the line's, and is said.
  const fs::Look look = fs::FileExists(scratch);
  if (look.Failed()) return Status::Failed(look.Why());
  if (look.NotThere()) return Status::Ok();
  store::Table t;
  if (!t.Open(scratch, books.Password())) return Status::Failed(shell::UnreadTableText(scratch, t.LastError()));
  const int rowField = t.FieldPosition("行次");
  if (!t.DeleteWhere([&](const store::RecordView& r) { return r.Int(rowField) == row; }) || !t.Purge())
    return Status::Failed(t.LastError());
  return Status::Ok();
}

}  // namespace yj::vouchers
