// The recursive folder copy used by first-run setup, backup, restore, export
// and unit creation.
#pragma once

#include <functional>
#include <string_view>

namespace yj::shell {

// Copies every file of `source` into `target` (created when missing, also
// when the source holds no file), replacing files of the same name, and
// every sub-folder whose name does not begin with "." recursively.
// `letMessagesThrough`, when given, runs once before the copy: a window
// passes the routine that lets its pending messages through, so a long copy
// started from a click does not freeze it. True only when every file was
// copied; callers that must not go on after a failed copy test it.
bool CopyFolderTree(std::string_view source, std::string_view target,
                    const std::function<void()>& letMessagesThrough = {});

}  // namespace yj::shell
