// The wage sets' accounts. See wage_set_accounts.h.
#include "accounts/wage_set_accounts.h"

#include <functional>

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

// Replaces `field` with `to` in the records that pass `test`; a table not
// made yet holds no set.
Status ReplaceInWageSets(std::string_view wageSetPath, const shell::PasswordEntry& password,
                         const std::function<store::RecordTest(const store::Table&)>& test, const char* field,
                         std::string_view to) {
  shell::BookTable opened = shell::OpenBookTable(wageSetPath, password);
  // A table that does not exist yet holds no set, so there is nothing to rename and the call
  // succeeds; any other open failure returns the opener's error text.
  if (opened.missing()) return Status::Ok();
  if (!opened) return Status::Failed(opened.error());
  // The record test is built only now, from the opened table, because field positions are looked
  // up by name in that table.
  store::Table& table = opened.table();
  // Close runs only after ReplaceWhere succeeds. The error text comes from the store while the
  // table is still open, and from the table's own last error once it is not.
  if (!table.ReplaceWhere(test(table), field, store::Value(std::string(to))) || !table.Close())
    return Status::Failed(table.IsOpen() ? store::LastStoreError() : table.LastError());
  return Status::Ok();
}

}  // namespace

std::string ProgramWageSetPath() { return fs::JoinPath(fs::InProgramFolder("gzk"), WageSetTableName); }

WageSets WageSetsPostingTo(std::string_view wageSetPath, const shell::PasswordEntry& password,
                           std::string_view account, std::string_view detail) {
  shell::BookTable opened = shell::OpenBookTable(wageSetPath, password);
  if (opened.missing()) return WageSets::Ok({});
  if (!opened) return WageSets::Failed(opened.error());
  const store::Table& table = opened.table();
  // Field positions are looked up once by name and reused for every record the scan visits.
  const int name = table.FieldPosition("帐套");
  const int general = table.FieldPosition("总账科目");
  const int sub = table.FieldPosition("明细科目");
  std::vector<std::string> sets;
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    // An empty `detail` matches any detail account. Every matching record adds its set name, so a
    // set with two matching records is listed twice.
    if (r.Text(general) == account && (detail.empty() || r.Text(sub) == detail)) sets.push_back(r.Text(name));
    // Returning true keeps the scan going through the last record.
    return true;
  });
  // A scan that fails outright reports the store's error, not an empty list.
  if (!read) return WageSets::Failed(store::LastStoreError());
  // A damaged set may post to the account: the caller's check cannot pass.
  if (read.damagedRecords > 0)
    return WageSets::Failed(shell::DamagedRecordsText(wageSetPath, read.damagedRecords, "不能核对工资套科目"));
  return WageSets::Ok(std::move(sets));
}

Status RenameWageSetAccount(std::string_view wageSetPath, const shell::PasswordEntry& password, std::string_view from,
                            std::string_view to) {
  return ReplaceInWageSets(
      wageSetPath, password,
      [&](const store::Table& table) -> store::RecordTest {
        const int general = table.FieldPosition("总账科目");
        // The test keeps its own copies of the position and of the view of `from`, and it is used
        // only within ReplaceInWageSets.
        return [general, from](const store::RecordView& r) { return r.Text(general) == from; };
      },
      "总账科目", to);
}

Status RenameWageSetDetail(std::string_view wageSetPath, const shell::PasswordEntry& password,
                           std::string_view account, std::string_view from, std::string_view to) {
  return ReplaceInWageSets(
      wageSetPath, password,
      [&](const store::Table& table) -> store::RecordTest {
        const int general = table.FieldPosition("总账科目");
        const int sub = table.FieldPosition("明细科目");
        // Only a detail under `account` is renamed, so a detail of the same name under another
        // general account stays as it is.
        return [general, sub, account, from](const store::RecordView& r) {
          return r.Text(general) == account && r.Text(sub) == from;
        };
      },
      "明细科目", to);
}

}  // namespace yj::accounts
