// What a table's own journal asks of the files around it, for a routine that
// judges journals it did not write (an archive's) before any open acts on
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"

namespace yj::store {

// The journal beside a table as an open would take it.
enum class JournalShape {
  None,         // no journal stands there
  CutShort,     // it does not check out: cut short or damaged; an open drops
                // it unread, whatever the table's files lost or gained by it
  Rollback,     // records of the table written back into it
  Replace,      // renames and removals of files of the table's folder
  LeavesFolder  // replace steps that cannot be read as file names of the
                // table's own folder (one names "..", a path, an absolute
                // path, holds a NUL): no save writes one, and an open drops
                // it unread
};
struct JournalLook {
  JournalShape shape = JournalShape::None;
  // Replace: every file name a step renames or removes, and each rename's
  // new name, in the order of the steps.
  std::vector<std::string> names;
};

// The journal beside the table at `tablePath`. Failed when the disk refused
// the look or a read of it: a journal that may check out is no journal cut
// short.
Result<JournalLook> LookAtJournal(std::string_view tablePath);

}  // namespace yj::store
