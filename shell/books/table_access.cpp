// Opening tables with the database password.
#include "shell/books/table_access.h"

#include <string>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/fs/other_entries.h"
#include "shell/books/unread_table_text.h"

namespace yj::shell {

BookTable OpenBookTable(std::string_view path, const PasswordEntry& databasePassword) {
  store::Table table;
  if (table.Open(path, DecipherPassword(databasePassword))) return BookTable::Opened(std::string(path), std::move(table));
  // Missing only when the look says nothing stands there: a table whose look
  // failed is no empty table to its caller, and that failure is the reason
  // said (the open's own words may be of a file it found missing).
  // A link standing there that leads nowhere is no table not made yet
  // either: the table it stood for is not there to read.
  const fs::Look look = fs::Exists(path);
  const fs::Look link = look.NotThere() ? fs::LinkStandsAt(path) : fs::Look::Nothing();
  std::string reason = look.Failed()   ? look.Why()
                       : link.Failed() ? link.Why()
                       : link.There()  ? std::string("它是一个链接，指向的文件不存在")
                                       : table.LastError();
  if (reason.empty()) reason = "文件不存在";
  const bool foundDamage = look.There() && table.OpenFoundDamage();
  return BookTable::Failed(std::string(path), UnreadTableText(path, reason), look.NotThere() && link.NotThere(),
                           foundDamage);
}

std::string UnreadTableText(std::string_view path, std::string_view reason) {
  return "无法打开" + fs::ShownPath(path) + "：" + std::string(reason);
}

std::string UnreadTableText(const store::Table& table) {
  return UnreadTableText(table.Path(), table.LastError().empty() ? std::string("读取失败") : table.LastError());
}

std::string DamagedRecordsText(std::string_view path, std::int64_t count, std::string_view consequence) {
  return fs::FileName(path) + " 有 " + std::to_string(count) + " 行已损坏，" + std::string(consequence) +
         "（请用数据修复）";
}

Outcome DamagedRecordsRefusal(std::string_view path, std::int64_t count, std::string_view refused) {
  return Outcome::Failure(DamagedRecordsText(path, count, refused), WarningIcon);
}

void NoteDamagedRecords(std::string& note, std::string_view path, std::int64_t count, std::string_view consequence) {
  if (count <= 0) return;
  if (!note.empty()) note += "\n";
  note += DamagedRecordsText(path, count, consequence);
}

BookTable OpenBookTable(const UnitBooks& books, std::string_view tableName) {
  return OpenBookTable(books.TablePath(tableName), books.databasePassword);
}

}  // namespace yj::shell
