// Inside platform/report only: asking the user for a file to write, through
// the modal seam (tests script the answer).
#pragma once

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace yj::report::detail {

// A program text path, or nullopt when the user cancels. `filter` is
// "描述|*.ext".
std::optional<std::string> AskSavePath(QWidget* owner, std::string_view title, std::string_view filter,
                                       std::string_view defaultName);

}  // namespace yj::report::detail
