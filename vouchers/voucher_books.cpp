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
std::string VoucherBooks::YearCopyPath() const { return unit.TablePath("dnpzxsk.edb"); }
std::string VoucherBooks::MonthViewPath() const { return unit.TablePath("dypzxsk.edb"); }
std::string VoucherBooks::SideTablePath(std::string_view account) const {
  return accounts::AccountTablePath(unit.folder, account, accounts::ApportionedTableSuffix).value_or(std::string());
}
std::string VoucherBooks::SideTemplatePath(std::string_view account) const {
  return accounts::AccountTablePath(unit.folder, account, accounts::ApportionedTemplateSuffix).value_or(std::string());
}

Status LoadYear(const VoucherBooks& books, double year, YearIndex& index) {
  index = YearIndex{};
  index.year = year;
  CompactVoucherTable(books.VoucherTablePath(), books.Password());
  shell::BookTable pz = shell::OpenBookTable(books.VoucherTablePath(), books.unit.databasePassword);
  if (pz.ok) {
    const VoucherLineReader lines(pz.table);
    const store::RecordTest inYear = [&](const store::RecordView& r) { return text::SameNumber(lines.Year(r), year); };
    // A damaged record cannot be read: the copy leaves it out, and the
    // window says how many it left out.
    const store::LiveScanned indexed = pz.table.ScanLiveCounted([&](const store::RecordView& r) {
      if (!inYear(r)) return true;
      index.records[{static_cast<int>(lines.Month(r)), lines.Number(r)}].push_back(r.RecordNumber());
      return true;
    });
    index.damagedRecords = indexed.damagedRecords;
    if (!indexed) {
      index.error = shell::UnreadTableText(books.VoucherTablePath(), pz.table.LastError());
    } else if (pz.table.CopyTo(books.YearCopyPath(), {}, inYear)) {
      index.ok = true;
      return index;
    } else {
      index.error = "无法复制" + books.VoucherTablePath() + "：" + pz.table.LastError();
    }
  } else {
    index.error = pz.error;
  }
  // An unread year holds no voucher the window could act on, and an empty
  // copy with the layout lets the window's later steps find one.
  index.records.clear();
  index.damagedRecords = 0;
  store::CreateTable(books.YearCopyPath(), VoucherLineFields(), books.Password());
  return index;
}

std::string DamagedLinesLeftOut(const VoucherBooks& books, const YearIndex& index) {
  if (index.damagedRecords <= 0) return {};
  return accounts::DamagedRecordsText({books.VoucherTablePath(), index.damagedRecords}, "未列入凭证");
}

MonthList LoadMonth(const VoucherBooks& books, double year, double month) {
  MonthList list;
  list.year = year;
  list.month = month;
  shell::BookTable copy = shell::OpenBookTable(books.YearCopyPath(), books.unit.databasePassword);
  if (!copy.ok) {
    list.error = copy.error;
    return list;
  }
  const VoucherLineReader copied(copy.table);
  if (!copy.table.SortTo(books.MonthViewPath(), "号", store::SortOrder::Ascending,
                         [&](const store::RecordView& r) { return text::SameNumber(copied.Month(r), month); })) {
    list.error = "无法生成" + books.MonthViewPath() + "：" + copy.table.LastError();
    return list;
  }
  shell::BookTable view = shell::OpenBookTable(books.MonthViewPath(), books.unit.databasePassword);
  if (!view.ok) {
    list.error = view.error;
    return list;
  }
  const VoucherLineReader viewed(view.table);
  if (!view.table.ScanLive([&](const store::RecordView& r) {
        const int n = viewed.Number(r);
        if (list.numbers.empty() || list.numbers.back() != n) list.numbers.push_back(n);
        return true;
      })) {
    list.error = shell::UnreadTableText(books.MonthViewPath(), view.table.LastError());
    return list;
  }
  list.ok = true;
  return list;
}

VoucherLinesRead LoadVoucherLines(const VoucherBooks& books, int number) {
  VoucherLinesRead read;
  shell::BookTable view = shell::OpenBookTable(books.MonthViewPath(), books.unit.databasePassword);
  if (!view.ok) {
    read.error = view.error;
    return read;
  }
  const VoucherLineReader reader(view.table);
  std::vector<VoucherLine> lines;
  if (!view.table.ScanLive([&](const store::RecordView& r) {
        if (reader.Number(r) == number) lines.push_back(reader.Read(r));
        return true;
      })) {
    read.error = shell::UnreadTableText(books.MonthViewPath(), view.table.LastError());
    return read;
  }
  std::stable_sort(lines.begin(), lines.end(), [](const VoucherLine& a, const VoucherLine& b) { return a.row < b.row; });
  read.lines = std::move(lines);
  read.ok = true;
  return read;
}

DetailChoicesRead ReadDetailChoices(const VoucherBooks& books, std::string_view account) {
  DetailChoicesRead out;
  for (std::string_view tableName : {shell::DetailAccountTableName, shell::ColumnAccountTableName}) {
    shell::BookTable t = shell::OpenBookTable(books.unit.TablePath(tableName), books.unit.databasePassword);
    if (!t.ok && t.missing) continue;  // a chart table not made yet lists no detail account
    if (!t.ok) {
      out.error = t.error;
      out.details.clear();
      return out;
    }
    if (!t.table.ScanLive([&](const store::RecordView& r) {
          if (r.Text("总账科目") == account) out.details.push_back({r.Text("明细科目"), r.Text("方向")});
          return true;
        }))
      out.unread.push_back(shell::UnreadTableText(t.table.Path(), t.table.LastError()));
    if (!out.details.empty()) break;
  }
  out.ok = true;
  return out;
}

Status PrepareApportionmentScratch(const VoucherBooks& books, std::string_view account, const std::string& scratchPath,
                                   bool loaded, double year, int month, int number) {
  if (fs::FileExists(scratchPath)) return Status::Ok();
  store::Table side;
  if (loaded && side.Open(books.SideTablePath(account), books.Password())) {
    const int yearField = side.FieldPosition("年"), monthField = side.FieldPosition("月"),
              numberField = side.FieldPosition("号");
    if (!side.CopyTo(scratchPath, {}, [=](const store::RecordView& r) {
          return text::SameNumber(r.Number(yearField), year) && r.Int(monthField) == month &&
                 r.Int(numberField) == number;
        }))
      return Status::Failed(side.LastError());
    return Status::Ok();
  }
  // No side rows to start from: an empty scratch shaped like the account's
  // template. No template means the account has no columns yet, which the
  // apportionment window says itself.
  store::Table model;
  if (!model.Open(books.SideTemplatePath(account), books.Password())) return Status::Ok();
  if (!store::CreateTableLike(scratchPath, model)) return Status::Failed(store::LastStoreError());
  return Status::Ok();
}

AccountKindRead ReadGeneralAccountKind(const VoucherBooks& books, std::string_view account) {
  AccountKindRead out;
  shell::BookTable t = shell::OpenBookTable(books.unit.TablePath(shell::GeneralAccountTableName), books.unit.databasePassword);
  if (!t.ok) {
    out.error = t.error;
    return out;
  }
  const int name = t.table.FieldPosition("总账科目"), kind = t.table.FieldPosition("属性");
  std::int64_t stored = 0;
  if (!t.table.ScanLive([&](const store::RecordView& r) {
        if (r.Text(name) != account) return true;
        stored = r.Int(kind);
        return false;
      })) {
    out.error = shell::UnreadTableText(t.table.Path(), t.table.LastError());
    return out;
  }
  out.kind = accounts::AccountKindOf(stored);
  out.ok = true;
  return out;
}

Status ClearLineApportionment(const VoucherBooks& books, const std::string& scratch, int row) {
  if (scratch.empty() || !fs::FileExists(scratch)) return Status::Ok();
  store::Table t;
  if (!t.Open(scratch, books.Password())) return Status::Failed(shell::UnreadTableText(scratch, t.LastError()));
  const int rowField = t.FieldPosition("行次");
  if (!t.DeleteWhere([&](const store::RecordView& r) { return r.Int(rowField) == row; }) || !t.Purge())
    return Status::Failed(t.LastError());
  return Status::Ok();
}

}  // namespace yj::vouchers
