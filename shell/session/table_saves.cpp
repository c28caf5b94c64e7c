// The announcements of table saves. See table_saves.h.
#include "shell/session/table_saves.h"

#include "shell/books/accounting_units.h"
#include "shell/session/operator_groups.h"

namespace yj::shell {

// The paths are built by OperatorDbPath and UnitDbPath. A follower that names these tables the
// same way sees its own paths in the announcement.
void AnnounceSessionTablesReplaced() { AnnounceTablesSaved({OperatorDbPath(), UnitDbPath()}); }

TableSaveAnnouncements& TableSaveFollowers() {
  // Created on first use. Every announcer and follower shares this one list.
  static TableSaveAnnouncements followers;
  return followers;
}

void AnnounceTablesSaved(const std::vector<std::string>& paths) {
  // An empty list is not announced, so followers never hear a save of no tables.
  if (!paths.empty()) TableSaveFollowers().Notify(paths);
}

}  // namespace yj::shell
