// Opening the unit's tables for the ledger computations.
#include "ledgers/posting_tables.h"

#include "platform/fs/fs.h"
#include "shell/table_access.h"

namespace yj::ledgers {

store::Table OpenBookTable(const std::string& path, const shell::PasswordEntry& password,
                           std::vector<std::string>& unread) {
  store::Table table = shell::OpenDatabaseWithPassword(path, password);
  if (!table.IsOpen() && fs::FileExists(path)) unread.push_back(path);
  return table;
}

}  // namespace yj::ledgers
