// The announcements of table saves. See table_saves.h.
#include "shell/session/table_saves.h"

namespace yj::shell {

TableSaveAnnouncements& TableSaveFollowers() {
  static TableSaveAnnouncements followers;
  return followers;
}

void AnnounceTablesSaved(const std::vector<std::string>& paths) {
  if (!paths.empty()) TableSaveFollowers().Notify(paths);
}

}  // namespace yj::shell
