// What a table's own journal asks of the files around it, for a routine that
// judges journals it did not write (an archive's) before any open acts on
// them.
#pragma once

#include <string_view>

namespace yj::store {

// Whether the journal beside the table at `tablePath` checks out as a
// journal of renames and removals whose steps cannot be read as file names
// of the table's own folder (one names "..", a path or an absolute path):
// no save of the program writes one, and an open would drop it unread.
// False when no journal stands there, it does not check out (torn), or it
// is a rollback journal.
bool JournalStepsLeaveTheFolder(std::string_view tablePath);

}  // namespace yj::store
