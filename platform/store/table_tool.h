// The routine of the `yanji-table` tool, kept in the store so tests run it
// directly: `info FILE` prints a table's fields (position, name, type, type
// code, width) and its record count; `dump FILE` prints its records as CSV
// with a header row, the first column "deleted" holding "*" for a flagged
// record and "!" for a damaged one. Both take `--password TEXT`. Arguments
// and output are UTF-8 (names and texts are converted from GBK); byte sets
// print as hexadecimal.
//
// The tool only looks: it opens the table read-only without settling a
// pending journal and writes nothing beside it. A table with an unfinished
// change (its `.ejn` journal) is said ("有未完成的修改") and shown as its last
// commit, read from a copy settled in a scratch folder.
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
