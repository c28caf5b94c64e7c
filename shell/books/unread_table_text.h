// What a failed read of a book table says, in the same words as a table
// that did not open (OpenBookTable, table_access.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/store/table.h"

namespace yj::shell {

// "无法打开<path>：<reason>".
std::string UnreadTableText(std::string_view path, std::string_view reason);
// The same for an open table whose read failed: its path and the store's
// reason ("读取失败" when the store gave none).
std::string UnreadTableText(const store::Table& table);

}  // namespace yj::shell
