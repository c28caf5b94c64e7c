// Opening the unit's tables for the ledger computations.
#include "ledgers/posting_tables.h"

#include <utility>

#include "platform/fs/fs.h"
#include "shell/books/table_access.h"

namespace yj::ledgers {

// A successful open moves the table out. A missing table is not named; both kinds of failure
// return an empty, closed Table.
store::Table OpenPostingTable(const std::string& path, const shell::PasswordEntry& password,
                              accounts::LeftOut& leftOut) {
  shell::BookTable opened = shell::OpenBookTable(path, password);
  if (opened) return std::move(opened).table();
  // A table not made yet holds no posting; one that does not open is said.
  if (!opened.missing()) leftOut.unreadTables.push_back(path);
  return store::Table();
}

shell::Outcome UnreadableTable(std::string_view path, std::string_view why) {
  // Without a reason, the message leaves out the parenthesised part.
  if (why.empty()) return shell::Outcome::Failure("不能读取数据表：" + fs::ShownPath(path), shell::ErrorIcon);
  return shell::Outcome::Failure("不能读取数据表：" + fs::ShownPath(path) + "（" + std::string(why) + "）",
                                 shell::ErrorIcon);
}

// Unread tables come first as errors, then each table's damaged-record count as a warning.
std::vector<shell::Outcome> LeftOutOutcomes(const accounts::LeftOut& leftOut) {
  std::vector<shell::Outcome> said;
  for (const std::string& table : leftOut.unreadTables) said.push_back(UnreadableTable(table));
  for (const accounts::DamagedRecords& damaged : leftOut.damaged)
    said.push_back(shell::Outcome::Failure(accounts::DamagedRecordsText(damaged), shell::WarningIcon));
  return said;
}

Status ScanBookTable(const std::string& path, const shell::PasswordEntry& password,
                     const std::function<bool(const store::RecordView&)>& visit, accounts::LeftOut& leftOut) {
  const shell::BookTable opened = shell::OpenBookTable(path, password);
  // A missing table answers Ok with nothing visited. An open failure answers with the open's own
  // error.
  if (!opened.ok()) return opened.missing() ? Status::Ok() : Status::Failed(opened.error());
  const store::LiveScanned read = opened->ScanLiveCounted(visit);
  // Damaged records are counted only when the read succeeds; a failed read returns first.
  if (!read) return Status::Failed(UnreadableTable(path, read.error).message);
  leftOut.AddDamaged(path, read.damagedRecords);
  return Status::Ok();
}

}  // namespace yj::ledgers
