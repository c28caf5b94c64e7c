// What a failed read of a book table says, in the same words as a table
// that did not open (OpenBookTable, table_access.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/table.h"
#include "shell/session/outcome.h"

namespace yj::shell {

// "无法打开<path>：<reason>".
std::string UnreadTableText(std::string_view path, std::string_view reason);
// The same for an open table whose read failed: its path and the store's
// reason ("读取失败" when the store gave none).
std::string UnreadTableText(const store::Table& table);

// What a reader says of the damaged records it passed over (a count from
// store::Table::ScanLiveCounted): "<file name> 有 N 行已损坏，<consequence>
// （请用数据修复）". `consequence` says what became of them: "未计入" for
// figures shown without them, "未列出" for a list, or what a routine that
// refuses does not do ("不能保存").
std::string DamagedRecordsText(std::string_view path, std::int64_t count, std::string_view consequence);
// The refusal, as a warning, of a write that may hang on the damaged
// records passed over: DamagedRecordsText with what is not done ("不能保存").
Outcome DamagedRecordsRefusal(std::string_view path, std::int64_t count, std::string_view refused);
// Adds DamagedRecordsText to `note` (after a line break when it holds some
// already) when `count` is more than 0: for a reader that passes over the
// damaged records of several tables and says them all once.
void NoteDamagedRecords(std::string& note, std::string_view path, std::int64_t count, std::string_view consequence);

}  // namespace yj::shell
