// The sample-date shift.
#include "samplebooks/sample_dates.h"

#include <string>

#include "accounts/account_table_path.h"
#include "payroll/payroll_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "samplebooks/pristine_tree.h"
#include "samplebooks/sample_books.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"

namespace yj::maintenance {

// The tables are taken in order: both balance tables, then the vouchers, the summary and the
// apportioned table of the multi-column account, then the wage record. The first failure returns
// at once and rolls the change set back, so the changes stand only when every table is rewritten
// and the commit succeeds.
shell::Outcome ShiftSampleDates(const shell::PasswordEntry& databasePassword) {
  const text::DateParts today = text::DateFromSerial(text::Today());
  // Deciphered once; every table below opens under this same password.
  const std::string password = shell::DecipherPassword(databasePassword);
  const std::string books = shell::UnitBooksFolder(SampleUnitCode);
  const std::string wages = fs::JoinPath(fs::InProgramFolder("gzk"), payroll::WageTableName);
  // Every table shifts in one change set, journalled where both folders lie.
  store::ChangeSet change;
  // Both the unit folder and the wage table's folder are passed, so a single journal covers tables
  // in two folders.
  if (!change.Begin(store::ChangeFolderFor({books, fs::ParentFolder(wages)})))
    return shell::Outcome::Failure("示例数据日期调整失败：" + change.LastError(), shell::ErrorIcon);
  // A failed table: named with its reason, every table before it put back.
  const auto failed = [&](const std::string& path, const std::string& why) {
    return shell::Outcome::Failure(
        store::RollBackAfterFailure(change, "示例数据日期调整失败：" + fs::ShownPath(path) + "：" + why),
        shell::ErrorIcon);
  };
  // A table counts as opened only once it is also enlisted, so every write that follows belongs to
  // the change set and can be rolled back with it.
  const auto opened = [&](store::Table& table, const std::string& path) {
    return table.Open(path, password) && change.Enlist(table);
  };
  // A table whose look fails might hold the sample's dates: the shift
  // stops with it named rather than leave it unshifted.
  const auto unlooked = [&](const fs::Look& look) {
    return shell::Outcome::Failure(store::RollBackAfterFailure(change, "示例数据日期调整失败：" + look.Why()),
                                   shell::ErrorIcon);
  };
  // When Enlist failed, the change set holds the reason; otherwise Open failed and the table's own
  // error is the one named.
  const auto reason = [&](const store::Table& table) {
    return change.LastError().empty() ? table.LastError() : change.LastError();
  };

  // One flag picks both year and month, so a balance table always gets December of last year.
  struct Shift {
    std::string_view table;
    bool lastDecember;  // balances: last year's December
  };
  // The apportioned table of 管理费用, the 管理费用fzpz.edb of the header's list; it is shifted like the
  // vouchers it is apportioned from.
  const std::string apportioned =
      accounts::AccountTableName(SampleMultiColumnAccount, accounts::ApportionedTableSuffix).value();
  for (const Shift& shift : {Shift{shell::GeneralBalanceTableName, true}, Shift{shell::DetailBalanceTableName, true},
                             Shift{shell::VoucherTableName, false}, Shift{shell::SummaryTableName, false},
                             Shift{apportioned, false}}) {
    const std::string path = fs::JoinPath(books, shift.table);
    const fs::Look look = fs::FileExists(path);
    if (look.Failed()) return unlooked(look);
    if (look.NotThere()) continue;
    store::Table table;
    // If today is the 14th of March, balance rows become December of last year, day 14, and the
    // other tables March of this year, day 14.
    const int year = shift.lastDecember ? today.year - 1 : today.year;
    const int month = shift.lastDecember ? 12 : today.month;
    if (!opened(table, path)) return failed(path, reason(table));
    // Only 年, 月 and 日 are set; the balance rows keep today's day number under December.
    const bool ok = table.ReplaceWhere({}, [&](const store::RecordView&, store::RecordEdit& edit) {
      edit.Set("年", year);
      edit.Set("月", month);
      edit.Set("日", today.day);
    });
    // Kept before Close, so the rewrite's reason is still at hand if Close reports an error of its
    // own.
    const std::string why = table.LastError();
    // The closing is where the records reach the disk: its failure is said too.
    if (!table.Close() || !ok) return failed(path, ok ? table.LastError() : why);
  }

  const fs::Look wagesLook = fs::FileExists(wages);
  if (wagesLook.Failed()) return unlooked(wagesLook);
  if (wagesLook.There()) {
    store::Table table;
    if (!opened(table, wages)) return failed(wages, reason(table));
    // An empty wage table counts as done, since a false GoFirst skips the writes; only the first
    // record gets the year and month, written as text.
    const bool ok = !table.GoFirst() ||
                    (table.Write("年", text::IntToText(today.year)) && table.Write("月", text::IntToText(today.month)));
    const std::string why = table.LastError();
    if (!table.Close() || !ok) return failed(wages, ok ? table.LastError() : why);
  }
  if (!change.Commit()) return shell::Outcome::Failure("示例数据日期调整失败：" + change.LastError(), shell::ErrorIcon);
  // A commit can succeed with leftovers; the success text then names them instead of being empty.
  if (!change.Leftovers().empty())
    return shell::Outcome::Success(store::KeptText("示例数据日期已调整", change.Leftovers()));
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
