// The safety copies of a change that writes several tables: before the first
// write each table is copied, with its memo file, into the folder lsk of the
// program folder; when a later step fails the copies go back over the
// tables.
//
// Usage: Take() every table first and stop (writing nothing) when one copy
// fails; then write; on a failure call RestoreAll(). Durable copies replace
// older copies of the same name as one step; a copy that failed is never
// restored.
//
// A save whose change set puts the tables back after a failure or a kill
// keeps its copies as scratch copies (store::CopyDurability::Scratch): they
// are read back only should the roll-back fail while the program runs, so
// they need no syncs. Copies put back by RestoreAll are always durable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/table_files.h"

namespace yj::shell {

class TableBackup {
 public:
  explicit TableBackup(store::CopyDurability durability = store::CopyDurability::Durable)
      : m_durability(durability) {}
  // Copies the table at `tablePath` (with .edt) to lsk\<backupName> (the
  // table's own file name when empty). False, with the store's error text in
  // Error(), when the copy fails. Tables must not be open for writing.
  bool Take(std::string_view tablePath, std::string_view backupName = {});
  // Copies every taken table back over its original, in reverse order; true
  // when all went back.
  bool RestoreAll();
  const std::string& Error() const { return m_error; }

 private:
  struct Copy {
    std::string original;
    std::string backup;
  };
  std::vector<Copy> m_copies;
  std::string m_error;
  store::CopyDurability m_durability;
};

}  // namespace yj::shell
