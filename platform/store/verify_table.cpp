// Reading a table file through and through. See verify_table.h.
#include "platform/store/verify_table.h"

#include "platform/fs/fs.h"
#include "platform/store/field.h"
#include "platform/store/store_memo.h"
#include "platform/store/store_state.h"
#include "platform/store/table.h"

namespace yj::store {

TableCheck VerifyTable(std::string_view path, std::string_view password) {
  TableCheck check = Status::Ok();  // until a damage is found
  Table table;
  OpenOptions options;
  options.password = std::string(password);
  options.readOnly = true;
  // A table that did not open for a reason other than damage (the disk
  // refused a call, a lock) is no damaged table.
  if (!table.Open(path, options)) {
    TableCheck failed(Status::Failed(table.LastError()), !table.OpenFoundDamage());
    failed.memoMissing = table.LastError().starts_with(detail::MemoMissingText);
    return failed;
  }
  std::vector<int> memoFields;
  for (int i = 1; i <= table.FieldCount(); ++i) {
    if (IsMemoType(table.FieldTypeAt(i))) memoFields.push_back(i);
  }
  const detail::TableState* state = table.State();
  const std::uint64_t failuresBefore = state->MemoFailures();
  const std::string shown = fs::ShownPath(path);
  const bool scanned = table.Scan([&](const RecordView& record) {
    if (record.IsDamaged()) {
      check = Status::Failed("表文件第 " + std::to_string(record.RecordNumber()) + " 条记录已损坏：" + shown);
      return false;
    }
    for (int position : memoFields) {
      record.Get(position);
      if (state->MemoFailures() != failuresBefore) {
        // A read the system refused (the memo file's reason says so) is
        // said as that, never as damage.
        const std::string why = state->LastReadError();
        const std::string number = std::to_string(record.RecordNumber());
        if (why.rfind(detail::MemoReadFailedText, 0) == 0)
          check = TableCheck(Status::Failed("读取表文件第 " + number + " 条记录的备注" +
                                            why.substr(detail::MemoReadFailedText.size()) + "：" + shown),
                             true);
        else
          check = Status::Failed("表文件第 " + number + " 条记录的备注已损坏：" + shown);
        return false;
      }
    }
    return true;
  });
  if (!scanned && check.ok)
    check =
        TableCheck(Status::Failed(table.LastError().empty() ? "读取表文件失败：" + shown : table.LastError()), true);
  (void)table.Close();  // opened read-only: nothing to write
  return check;
}

}  // namespace yj::store
