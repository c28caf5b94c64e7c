// Opening the unit's tables. See unit_table.h.
#include "accounts/unit_table.h"

#include "shell/books/unread_table_text.h"

namespace yj::accounts {

std::string UnreadTableRefusal(const shell::BookTable& opened, std::string_view action) {
  return opened.error() + "，不能" + std::string(action);
}

std::string UnreadTableRefusal(const store::Table& table, std::string_view reason, std::string_view action) {
  return shell::UnreadTableText(table.Path(), reason) + "，不能" + std::string(action);
}

shell::Outcome DamagedRefusal(const store::Table& table, const store::Found& found, std::string_view refused) {
  return shell::Outcome::Failure(shell::DamagedRecordsText(table.Path(), found.damagedRecords, refused),
                                 shell::WarningIcon);
}

}  // namespace yj::accounts
