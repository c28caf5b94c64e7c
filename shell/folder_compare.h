// Verifying a folder copy before the original is deleted or replaced.
#pragma once

#include <string_view>

namespace yj::shell {

// True when every file of `source` lies in `copy` under the same relative
// path with the same bytes, recursively through the sub-folders that
// CopyFolderTree copies (names not beginning with "."). A missing source
// folder verifies nothing (false).
bool FolderCopyVerified(std::string_view source, std::string_view copy);

}  // namespace yj::shell
