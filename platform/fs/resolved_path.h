// Where a path typed by the user lands on disk, so that a rule about folders
// (a backup never inside the data) judges the folder a write would reach,
// not the spelling of the text.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/fs.h"

namespace yj::fs {

// The file or folder `path` names on disk: a relative path is taken inside
// the program folder (never the process's current folder), then "." and
// ".." steps, repeated separators, both separators and the symbolic links
// of the part that exists are resolved. No trailing separator. In the
// platform's own separators ("/" on Linux), as ShownPath shows it. A look at
// a link on the way, or at its target, that the system refuses (counted as
// a Stat the disk failure tests may refuse) is Failed, naming the path: a
// link whose target is unknown is never taken for the path as written.
Reading<std::string> ResolvedPath(std::string_view path);

}  // namespace yj::fs
