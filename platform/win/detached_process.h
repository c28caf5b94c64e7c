// Starting a separate program without waiting for it (the updater): the
// program path and each argument are handed over as they are, never through
// a command line or shell, so no part of them can act as a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yj::win {

// `program` and `arguments` are program texts (GBK); `pathArguments`, given
// after them, are program text paths handed over as native paths. False when
// the program could not be started.
bool StartDetachedProgram(std::string_view program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& pathArguments = {});

}  // namespace yj::win
