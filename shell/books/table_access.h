// Opening a table file of the books with the database password.
//
// OpenBookTable is the one way: it answers the table together with whether
// it opened, so a caller decides in the open what a table that did not open
// means (an error to show, or, where the books allow it, a table not made
// yet that holds nothing) instead of reading a closed table as empty.
#pragma once

#include <string_view>

#include "platform/store/table.h"
#include "platform/text/status.h"
#include "shell/books/book_tables.h"
#include "shell/books/unit_books.h"
#include "shell/session/password_material.h"

namespace yj::shell {

// A book table as opened: `table` is open when `ok`; otherwise `error` says
// why ("无法打开<path>：<reason>") and `missing` whether the file is simply
// not there.
struct [[nodiscard]] BookTable : Status {
  store::Table table;
  bool missing = false;
};

// Deciphers the database password from the calling module's password entry
// and opens the table file at `path` with it, without index files.
BookTable OpenBookTable(std::string_view path, const PasswordEntry& databasePassword);

// The table `tableName` (book_tables.h) of a unit's books, opened with the
// books' database password.
BookTable OpenBookTable(const UnitBooks& books, std::string_view tableName);

}  // namespace yj::shell
