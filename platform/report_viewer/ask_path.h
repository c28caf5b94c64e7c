// Inside platform/report only: asking the user for a file to write, and
// telling why writing it failed, through the modal seam (tests script the
// answers).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/status.h"

class QWidget;

namespace yj::report::detail {

// A program text path, or nullopt when the user cancels. `filter` is
// "描述|*.ext". The platform's save dialog (forms::SaveFileDialog): a file
// inside a folder the program owns is refused there.
std::optional<std::string> AskSavePath(QWidget* owner, std::string_view title, std::string_view filter,
                                       std::string_view defaultName);

// Shows the reason of a failed export or print in a plain message box titled
// `title` (the action: "导出PDF", "打印" ...). Nothing is shown when it
// succeeded or was cancelled (failed without a reason).
void TellOutputFailure(QWidget* owner, std::string_view title, const Status& result);

}  // namespace yj::report::detail
