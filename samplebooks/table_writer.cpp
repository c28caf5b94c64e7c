// Making filled tables.
#include "samplebooks/table_writer.h"

#include "platform/store/table.h"
#include "platform/store/table_files.h"

namespace yj::maintenance {

// The table is created, reopened to add the rows in the given order, then closed. A failure at any
// step returns at once with the store's or the table's error and leaves the table as far as it
// got.
shell::Outcome WriteTable(std::string_view path, const std::vector<store::FieldSpec>& fields,
                          const std::string& password, const TableRows& rows) {
  if (!store::CreateTable(path, fields, password))
    return shell::Outcome::Failure(store::LastStoreError(), shell::ErrorIcon);
  store::Table table;
  if (!table.Open(path, password)) return shell::Outcome::Failure(table.LastError(), shell::ErrorIcon);
  for (const auto& row : rows) {
    if (!table.AddRecord(row)) return shell::Outcome::Failure(table.LastError(), shell::ErrorIcon);
  }
  if (!table.Close()) return shell::Outcome::Failure(table.LastError(), shell::ErrorIcon);
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
