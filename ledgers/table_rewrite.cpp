// One-step replacement of rows through a new file.
#include "ledgers/table_rewrite.h"

#include <string>

#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "shell/books/table_access.h"
#include "shell/books/book_tables.h"

namespace yj::ledgers {

Status ReplaceRows(std::string_view tablePath, const shell::PasswordEntry& password, const store::RecordTest& drop,
                   const std::vector<std::vector<store::Value>>& added) {
  fs::CreateFolder(shell::ScratchFolderPath());
  const std::string workPath = shell::ScratchTablePath(fs::FileName(tablePath));
  const auto failed = [&] { return Status::Failed("不能改写" + std::string(tablePath) + "：" + store::LastStoreError()); };
  bool ok;
  {
    const shell::BookTable source = shell::OpenBookTable(tablePath, password);
    if (!source.ok()) return Status::Failed(source.error());
    if (!store::CreateTableLike(workPath, source.table())) return failed();
    shell::BookTable work = shell::OpenBookTable(workPath, password);
    if (!work.ok()) return Status::Failed(work.error());
    const int fields = source->FieldCount();
    std::vector<store::Value> values(static_cast<std::size_t>(fields));
    // A failed add stops the scan; it is kept apart from the scan's own
    // answer so that a stopped scan never reads as a whole copy.
    bool copied = true;
    const bool scanned = source->ScanLive([&](const store::RecordView& r) {
      if (drop(r)) return true;
      for (int i = 1; i <= fields; ++i) values[static_cast<std::size_t>(i - 1)] = r.Get(i);
      copied = work->AddRecord(values);
      return copied;
    });
    ok = scanned && copied;
    for (const auto& row : added) {
      if (!ok) break;
      ok = work->AddRecord(row);
    }
    ok = work->Close() && ok;
  }
  ok = ok && store::CopyTableFiles(workPath, tablePath);
  Status result = ok ? Status::Ok() : failed();
  store::DeleteTableFiles(workPath);
  return result;
}

}  // namespace yj::ledgers
