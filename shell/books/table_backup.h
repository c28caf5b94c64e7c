// Named copies of tables in the folder lsk of the program folder, taken
// before a save writes (cwtbf.edb, jlbf.edb, lsqx.edb and the like: copies
// the operator may keep; each replaces the copy of the previous save).
//
// A save journalled as a change set (platform/store/change_set.h) takes its
// copies and never reads them back: the change set alone puts the tables
// back after a failure or a kill, and a roll-back that fails leaves its
// journal for the next start. Such copies may be scratch copies
// (store::CopyDurability::Scratch, no syncs). RestoreAll is the way back
// only of a change that is not journalled (a chart change that purges):
// Take() every table first and stop (writing nothing) when one copy fails;
// then write; on a failure call RestoreAll(). Copies put back by RestoreAll
// are always durable; a copy that failed is never restored.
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
