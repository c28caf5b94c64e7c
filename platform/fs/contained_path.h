// Paths built from a name the user or the data gave (an account name becomes
// part of a table's file name): the name must stay one plain file name inside
// the folder it is joined to. And paths read from a file the program acts on
// (a mark of work cut short): such a path must lie inside its folder, reached
// without a link, before anything is removed or moved by it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yj::fs {

// True when `name` is a plain file name: not empty, no "\ / : * ? \" < > |",
// no control byte and no "..". The scan skips the trail byte of a
// double-byte character, so a GBK name whose trail byte is 0x5C passes.
bool IsPlainFileName(std::string_view name);

// folder + "\" + name when `name` is a plain file name; nullopt otherwise.
std::optional<std::string> PathInFolder(std::string_view folder, std::string_view name);

// `relative` joined to `folder` when it names a place strictly inside the
// folder that is reached without a link; nullopt otherwise. Refused: an
// empty path, an absolute one (a leading separator, a drive "C:"), an empty,
// "." or ".." step, a step that is no plain file name (IsPlainFileName), and
// a path on whose way from the folder down (the last step included) a part
// that stands on disk is a symbolic link (or a junction). The folder itself
// may be reached through links (the program folder may be). So what the
// answer names, removed or renamed, is inside the folder, whatever the path
// read from a file said.
std::optional<std::string> PathInsideFolder(std::string_view folder, std::string_view relative);
// The same inside the program folder.
std::optional<std::string> PathInsideProgramFolder(std::string_view relative);

}  // namespace yj::fs
