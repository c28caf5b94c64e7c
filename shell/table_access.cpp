// Opening tables with the database password.
#include "shell/table_access.h"

namespace yj::shell {

store::Table OpenDatabaseWithPassword(std::string_view path, const PasswordEntry& databasePassword) {
  store::Table table;
  table.Open(path, DecipherPassword(databasePassword));
  return table;
}

}  // namespace yj::shell
