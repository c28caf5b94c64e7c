// The routine of the `yanji-table` tool, kept in the store so tests run it
// directly: `info FILE` prints a table's fields (position, name, type, type
// code, width) and its record count; `dump FILE` prints its records as CSV
// with a header row, the first column "deleted" holding "*" for a flagged
// record and "!" for a damaged one. Both take `--password TEXT`. Arguments
// and output are UTF-8 (names and texts are converted from GBK); byte sets
// print as hexadecimal.
//
// Exit codes: 0 done; 1 the table did not open (missing, damaged, foreign,
// wrong password) or had damaged records; 2 wrong usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace yj::store {

int RunTableTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace yj::store
