// The save-file question of the viewer and the preview.
#include "platform/report_viewer/ask_path.h"

#include "platform/forms/dialogs.h"
#include "platform/win/messages.h"
#include "platform/win/qt_window.h"

namespace yj::report::detail {

std::optional<std::string> AskSavePath(QWidget* owner, std::string_view title, std::string_view filter,
                                       std::string_view defaultName) {
  return forms::SaveFileDialog(win::HandleOf(owner), title, filter, defaultName);
}

void TellOutputFailure(QWidget* owner, std::string_view title, const Status& result) {
  if (result.ok || result.error.empty()) return;
  forms::MessageBox(win::HandleOf(owner), result.error, title, win::MB_OK | win::MB_ICONHAND);
}

}  // namespace yj::report::detail
