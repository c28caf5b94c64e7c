// Opening the unit's tables. See unit_table.h.
#include "accounts/unit_table.h"

#include "shell/books/unread_table_text.h"

namespace yj::accounts {

// The opened table's error already says why it did not open; only "，不能" and the action are added,
// e.g. action "删除" gives "<error>，不能删除".
std::string UnreadTableRefusal(const shell::BookTable& opened, std::string_view action) {
  return opened.error() + "，不能" + std::string(action);
}

std::string UnreadTableRefusal(const store::Table& table, std::string_view reason, std::string_view action) {
  return shell::UnreadTableText(table.Path(), reason) + "，不能" + std::string(action);
}

// Only forwards the table's path, so the refusal names the file the damaged rows are in.
shell::Outcome DamagedRefusal(const store::Table& table, std::int64_t damagedRecords, std::string_view refused) {
  return shell::DamagedRecordsRefusal(table.Path(), damagedRecords, refused);
}

std::optional<shell::Outcome> RefusedBeforePurge(const store::Table& table) {
  // Counting visits the rows before anything is flagged, so a damaged record is found while the
  // table is still unchanged.
  const store::Counted read = table.Count();
  // A false `read` means the count itself failed; its error is the reason after "删除失败：".
  if (!read) return shell::Outcome::Failure("删除失败：" + shell::UnreadTableText(table.Path(), read.error));
  // Even one damaged record refuses the delete, e.g. 3 damaged records give the refusal for 3
  // rows.
  if (read.damagedRecords > 0) return DamagedRefusal(table, read.damagedRecords, "不能删除");
  return std::nullopt;
}

}  // namespace yj::accounts
