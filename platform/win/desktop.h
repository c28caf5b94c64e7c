// Opening a file with the desktop's viewer for its type (the manual, a
// document): the desktop is asked directly with the file's address, never
// through a command line or shell, so no part of the path can act as a
// command.
#pragma once

#include <string_view>

namespace yj::win {

// `path` is a program text path. False when the file does not exist or the
// desktop has no viewer for it. Offscreen (no person) nothing opens; the
// desktop is not asked and the answer is true.
bool OpenWithDesktopViewer(std::string_view path);

}  // namespace yj::win
