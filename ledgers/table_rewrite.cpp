// One-step replacement of rows through a new file.
#include "ledgers/table_rewrite.h"

#include <string>

#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::ledgers {

RowsReplaced ReplaceRows(std::string_view tablePath, const shell::PasswordEntry& password,
                         const store::RecordTest& drop, const std::vector<std::vector<store::Value>>& added) {
  RowsReplaced result;
  fs::CreateFolder(shell::ScratchFolderPath());
  const std::string workPath = shell::ScratchTablePath(fs::FileName(tablePath));
  const auto failed = [&] { return "不能改写" + fs::ShownPath(tablePath) + "：" + store::LastStoreError(); };
  bool ok;
  {
    const shell::BookTable source = shell::OpenBookTable(tablePath, password);
    if (!source.ok()) {
      result.error = source.error();
      return result;
    }
    if (!store::CreateTableLike(workPath, source.table())) {
      result.error = failed();
      return result;
    }
    shell::BookTable work = shell::OpenBookTable(workPath, password);
    if (!work.ok()) {
      store::DeleteTableFiles(workPath);
      result.error = work.error();
      return result;
    }
    const int fields = source->FieldCount();
    std::vector<store::Value> values(static_cast<std::size_t>(fields));
    // A failed add stops the scan; it is kept apart from the scan's own
    // answer so that a stopped scan never reads as a whole copy.
    bool copied = true;
    const store::LiveScanned scanned = source->ScanLiveCounted([&](const store::RecordView& r) {
      if (drop(r)) return true;
      for (int i = 1; i <= fields; ++i) values[static_cast<std::size_t>(i - 1)] = r.Get(i);
      copied = work->AddRecord(values);
      return copied;
    });
    // The new file would lack the damaged records: the table stays as it is.
    result.damagedRecords = copied ? scanned.damagedRecords : 0;
    ok = scanned.ok && copied && result.damagedRecords == 0;
    for (const auto& row : added) {
      if (!ok) break;
      ok = work->AddRecord(row);
    }
    ok = work->Close() && ok;
  }
  ok = ok && store::CopyTableFiles(workPath, tablePath);
  if (ok) {
    result.ok = true;
  } else if (result.damagedRecords > 0) {
    result.error = shell::DamagedRecordsText(tablePath, result.damagedRecords, "不能改写");
  } else {
    result.error = failed();
  }
  store::DeleteTableFiles(workPath);
  return result;
}

}  // namespace yj::ledgers
