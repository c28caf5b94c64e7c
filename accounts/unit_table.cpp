// Opening the unit's tables. See unit_table.h.
#include "accounts/unit_table.h"

namespace yj::accounts {

std::string UnreadTableRefusal(const shell::BookTable& opened, std::string_view action) {
  return opened.error + "，不能" + std::string(action);
}

}  // namespace yj::accounts
