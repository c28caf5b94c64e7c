// Opening a table file of the books with the database password.
//
// OpenBookTable is the one way: it answers the table together with whether
// it opened, so a caller decides in the open what a table that did not open
// means (an error to show, or, where the books allow it, a table not made
// yet that holds nothing) instead of reading a closed table as empty.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/store/table.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/book_tables.h"
#include "shell/books/unit_books.h"
#include "shell/session/password_material.h"

namespace yj::shell {

// A book table as opened, on the rule of yj::Result (platform/text/result.h):
// - ok() (or the object in a condition) says whether it opened; error() then
//   says why not ("无法打开<path>：<reason>"), and missing() whether the file
//   is simply not there (a link standing there that leads nowhere, or one
//   that cannot be looked at, is a table that cannot be read, not missing)
//   and foundDamage() whether the open failed on what the file holds (a
//   header that does not decode): any other failure (a look or a read the
//   disk refused, a lock, a password) leaves a table that may be whole;
// - path() is the path asked for, kept whether or not it opened, so a
//   failure is said with its file name (UnreadTableText(path(), …));
// - the table is reached only through table(), * and ->, which stop the
//   program on a table that did not open, in every build: a closed table
//   read as empty would show or save nothing as if it were the books;
// - status() is the same answer as a yj::Status for a caller that passes
//   only ok-or-why on.
class [[nodiscard]] BookTable {
 public:
  static BookTable Opened(std::string path, store::Table table) {
    return BookTable(std::move(path), Result<store::Table>::Ok(std::move(table)), false);
  }
  static BookTable Failed(std::string path, std::string reason, bool missing, bool foundDamage = false) {
    BookTable failed(std::move(path), Result<store::Table>::Failed(std::move(reason)), missing);
    failed.m_foundDamage = foundDamage;
    return failed;
  }

  bool ok() const { return m_table.ok(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return m_table.error(); }
  bool missing() const { return m_missing; }
  bool foundDamage() const { return m_foundDamage; }
  const std::string& path() const { return m_path; }
  Status status() const { return m_table.status(); }

  store::Table& table() & { return m_table.value(); }
  const store::Table& table() const& { return m_table.value(); }
  store::Table table() && { return std::move(m_table).value(); }
  store::Table& operator*() & { return table(); }
  const store::Table& operator*() const& { return table(); }
  store::Table* operator->() { return &table(); }
  const store::Table* operator->() const { return &table(); }

 private:
  BookTable(std::string path, Result<store::Table> table, bool missing)
      : m_table(std::move(table)), m_path(std::move(path)), m_missing(missing) {}

  Result<store::Table> m_table;
  std::string m_path;
  bool m_missing = false;
  bool m_foundDamage = false;
};

// Deciphers the database password from the calling module's password entry
// and opens the table file at `path` with it, without index files.
BookTable OpenBookTable(std::string_view path, const PasswordEntry& databasePassword);

// The table `tableName` (book_tables.h) of a unit's books, opened with the
// books' database password.
BookTable OpenBookTable(const UnitBooks& books, std::string_view tableName);

}  // namespace yj::shell
