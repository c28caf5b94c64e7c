// Opening the unit's tables. See unit_table.h.
#include "accounts/unit_table.h"

namespace yj::accounts {

shell::BookTable OpenUnitTable(const shell::UnitBooks& books, std::string_view name) {
  return shell::OpenBookTable(books.TablePath(name), books.databasePassword);
}

shell::BookTable OpenVoucherTable(const shell::UnitBooks& books) {
  return shell::OpenBookTable(books.VoucherTablePath(), books.databasePassword);
}

std::string UnreadTableRefusal(const shell::BookTable& opened, std::string_view action) {
  return opened.error + "，不能" + std::string(action);
}

}  // namespace yj::accounts
