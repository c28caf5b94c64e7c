// The sample-date shift.
#include "samplebooks/sample_dates.h"

#include <string>

#include "accounts/account_table_path.h"
#include "payroll/payroll_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "samplebooks/pristine_tree.h"
#include "samplebooks/sample_books.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"

namespace yj::maintenance {

shell::Outcome ShiftSampleDates(const shell::PasswordEntry& databasePassword) {
  const text::DateParts today = text::DateFromSerial(text::Today());
  const std::string password = shell::DecipherPassword(databasePassword);
  std::string failed;
  auto note = [&](const std::string& path, const store::Table& table) {
    if (failed.empty()) failed = path + "：" + table.LastError();
  };

  struct Shift {
    std::string_view table;
    bool lastDecember;  // balances: last year's December
  };
  const std::string books = shell::UnitBooksFolder(SampleUnitCode);
  const std::string apportioned =
      accounts::AccountTableName(SampleMultiColumnAccount, accounts::ApportionedTableSuffix).value();
  for (const Shift& shift : {Shift{shell::GeneralBalanceTableName, true}, Shift{shell::DetailBalanceTableName, true},
                             Shift{shell::VoucherTableName, false}, Shift{shell::SummaryTableName, false},
                             Shift{apportioned, false}}) {
    const std::string path = fs::JoinPath(books, shift.table);
    if (!fs::FileExists(path)) continue;
    store::Table table;
    const int year = shift.lastDecember ? today.year - 1 : today.year;
    const int month = shift.lastDecember ? 12 : today.month;
    const bool ok =
        table.Open(path, password) && table.ReplaceWhere({}, [&](const store::RecordView&, store::RecordEdit& edit) {
          edit.Set("年", year);
          edit.Set("月", month);
          edit.Set("日", today.day);
        });
    if (!ok) note(path, table);
    if (!table.Close() && ok) note(path, table);
  }

  const std::string wages = fs::JoinPath(fs::InProgramFolder("gzk"), payroll::WageTableName);
  if (fs::FileExists(wages)) {
    store::Table table;
    bool ok = table.Open(wages, password);
    if (ok && table.GoFirst()) {
      ok = table.Write("年", text::IntToText(today.year)) && table.Write("月", text::IntToText(today.month));
    }
    if (!ok) {
      note(wages, table);
      table.DiscardChanges();  // never the year without its month
    }
    if (!table.Close() && ok) note(wages, table);
  }
  if (!failed.empty()) return shell::Outcome::Failure("示例数据日期调整失败：" + failed, shell::ErrorIcon);
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
