// Safety copies of tables in lsk.
#include "shell/books/table_backup.h"

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/book_tables.h"

namespace yj::shell {

// Makes the lsk folder first, then records the pair only after the copy succeeds, so RestoreAll
// never writes back a copy that failed. Each failure overwrites Error() with its own text.
bool TableBackup::Take(std::string_view tablePath, std::string_view backupName) {
  const std::string folder = ScratchFolderPath();
  if (!fs::CreateFolder(folder)) {
    m_error = "不能建立目录（" + fs::LastFolderError() + "）：" + fs::ShownPath(folder);
    return false;
  }
  const std::string name = backupName.empty() ? fs::FileName(tablePath) : std::string(backupName);
  Copy copy{std::string(tablePath), fs::JoinPath(folder, name)};
  if (!store::CopyTableFiles(copy.original, copy.backup, {}, m_durability)) {
    m_error = store::LastStoreError();
    return false;
  }
  m_copies.push_back(std::move(copy));
  return true;
}

bool TableBackup::RestoreAll() {
  bool ok = true;
  // Walks from the newest copy back, so when one table was taken twice, its earliest copy goes
  // back last and is what stays. A failed restore does not stop the loop: every copy is tried, and
  // Error() keeps the last failure.
  for (auto it = m_copies.rbegin(); it != m_copies.rend(); ++it) {
    if (!store::CopyTableFiles(it->backup, it->original)) {
      m_error = store::LastStoreError();
      ok = false;
    }
  }
  return ok;
}

}  // namespace yj::shell
