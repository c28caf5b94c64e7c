// Paths built from a name the user or the data gave (an account name becomes
// part of a table's file name): the name must stay one plain file name inside
// the folder it is joined to.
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

}  // namespace yj::fs
