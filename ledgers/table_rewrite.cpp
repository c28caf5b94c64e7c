// One-step replacement of rows through a new file.
#include "ledgers/table_rewrite.h"

#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "shell/table_access.h"

namespace yj::ledgers {

bool ReplaceRows(std::string_view tablePath, const shell::PasswordEntry& password, const store::RecordTest& drop,
                 const std::vector<std::vector<store::Value>>& added) {
  fs::CreateFolder(fs::InProgramFolder("lsk"));
  const std::string workPath = fs::InProgramFolder("lsk\\" + fs::FileName(tablePath));
  bool ok;
  {
    store::Table source = shell::OpenDatabaseWithPassword(tablePath, password);
    if (!source.IsOpen() || !store::CreateTableLike(workPath, source)) return false;
    store::Table work = shell::OpenDatabaseWithPassword(workPath, password);
    ok = work.IsOpen();
    const int fields = source.FieldCount();
    std::vector<store::Value> values(static_cast<std::size_t>(fields));
    ok = ok && source.ScanLive([&](const store::RecordView& r) {
      if (drop(r)) return true;
      for (int i = 1; i <= fields; ++i) values[static_cast<std::size_t>(i - 1)] = r.Get(i);
      if (!work.AddRecord(values)) {
        ok = false;
        return false;
      }
      return true;
    });
    for (const auto& row : added) {
      if (!ok) break;
      ok = work.AddRecord(row);
    }
    ok = work.Close() && ok;
  }
  ok = ok && store::CopyTableFiles(workPath, tablePath);
  store::DeleteTableFiles(workPath);
  return ok;
}

}  // namespace yj::ledgers
