// What a failed read of a book table says, in the same words as a table
// that did not open (OpenBookTable, table_access.h).
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// "无法打开<path>：<reason>".
std::string UnreadTableText(std::string_view path, std::string_view reason);

}  // namespace yj::shell
