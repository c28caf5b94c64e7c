// For tests: a table file whose reads fail after it opened, as a disk error
// or a file cut short by another program would make them fail.
#pragma once

#include <string_view>

namespace yj::store {

// Every later read of the table file at `path` (the file there now) fails;
// "" ends it. A table opened before still counts as opened, so a test keeps
// one open and reaches the reads a routine makes after its own open.
void FailReadsForTesting(std::string_view path);

}  // namespace yj::store
