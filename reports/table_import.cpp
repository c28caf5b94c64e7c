// Reading a table file into the designer grid. See table_import.h.
#include "reports/table_import.h"

#include "accounts/posting_reader.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "shell/books/unread_table_text.h"

namespace yj::reports {

namespace {

using store::FieldType;

// The column type a field gives, 0 for fields the import leaves out.
int ColumnTypeFor(FieldType type) {
  switch (type) {
    case FieldType::Byte: case FieldType::Short: case FieldType::Int: case FieldType::Long:
    case FieldType::Single: case FieldType::Double: return 2;
    case FieldType::Text: return 1;
    case FieldType::Bool: return 5;
    case FieldType::DateTime: return 3;
    case FieldType::ByteSet: return 6;
    default: return 0;
  }
}

}  // namespace

shell::Outcome ImportTableIntoGrid(grid::GridModel& g, std::string_view path, const PasswordPrompt& askPassword) {
  store::Table table;
  if (!table.Open(path, store::OpenOptions{{}, {}, true})) {
    const std::optional<std::string> password = askPassword ? askPassword() : std::nullopt;
    if (!password) return shell::Outcome::Success();
    store::OpenOptions options;
    options.password = *password;
    options.readOnly = true;
    if (!table.Open(path, options)) return shell::Outcome::Failure("打开数据库失败");
  }
  const int fields = table.FieldCount();
  const store::Counted counted = table.Count();
  if (!counted) return shell::Outcome::Failure(shell::UnreadTableText(table), shell::ErrorIcon);
  const std::int64_t records = counted.count;
  if (fields < 1 || fields > grid::MaxGridColumns || records + 1 > grid::MaxGridRows ||
      (records + 1) * fields > grid::MaxGridCells)
    return shell::Outcome::Failure("这个数据库有" + text::IntToText(records) + "条记录、" + text::IntToText(fields) +
                                   "个字段，超出表格能保存的范围（最多1000000行、4000000格），没有打开");

  grid::GridModel fresh;
  fresh.ReplaceContent(grid::GridContent{});
  fresh.SetColumns(fields);
  fresh.SetRows(static_cast<int>(records) + 1);
  fresh.SetFixedRows(1);
  fresh.SetFixedColumns(0);
  for (int j = 1; j <= fields; ++j) {
    const int type = ColumnTypeFor(table.FieldTypeAt(j));
    if (type == 0) continue;
    fresh.SetCellText(0, j - 1, table.FieldName(j));
    fresh.SetColumnType(j - 1, static_cast<grid::ColumnType>(type));
  }
  // The rows are the live records that Count counted: a damaged record
  // cannot be read, so it is said instead of standing as an empty row.
  int row = 0;
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    ++row;
    for (int j = 1; j <= fields; ++j) {
      const int c = j - 1;
      switch (ColumnTypeFor(table.FieldTypeAt(j))) {
        case 2: fresh.SetCellText(row, c, text::NumberToText(r.Number(j))); break;
        case 1: fresh.SetCellText(row, c, r.Text(j)); break;
        case 5: fresh.SetCellCheck(row, c, r.Bool(j)); break;
        case 3: fresh.SetCellText(row, c, r.Date(j) == 0 ? std::string() : text::DateTimeText(r.Date(j))); break;
        case 6: fresh.SetCellBytes(row, c, r.Bytes(j)); break;
        default: break;
      }
    }
    return row < records;
  });
  const std::string unread = read ? std::string() : table.LastError();
  (void)table.Close();  // opened read-only: nothing to write
  // Part of a table is never shown as the whole of it: the grid stays as it was.
  if (!read) return shell::Outcome::Failure("读取数据库失败：" + unread);
  g.ReplaceContent(fresh.Content());
  if (read.damagedRecords > 0)
    return shell::Outcome::Success(accounts::DamagedRecordsText({std::string(path), read.damagedRecords}, "未导入"));
  return shell::Outcome::Success();
}

}  // namespace yj::reports
