// Interrupted saves: the message of a roll-back.
#include "shell/windows/interrupted_saves.h"

#include "uikit/skin_message_box.h"

namespace yj::shell {

namespace {

// Shows the outcome; a failure is said with `addedOnFailure`.
bool Report(win::Hwnd owner, const Outcome& r, std::string_view addedOnFailure) {
  if (r.message.empty()) return r.ok;
  const std::string said = r.ok ? r.message : r.message + "\n" + std::string(addedOnFailure);
  uikit::ShowSkinMessageBox(owner, said, 0, "系统提示:", r.ok ? uikit::IconInformation : uikit::IconError);
  return r.ok;
}

}  // namespace

bool RecoverAndReport(win::Hwnd owner, const std::vector<std::string>& folders) {
  return Report(owner, RecoverInterruptedSaves(folders), WindowWaitsUntilUndoneText);
}

bool RecoverAndReportAtStartup(win::Hwnd owner) { return Report(owner, RecoverAtStartup(), StartEndsUntilUndoneText); }

}  // namespace yj::shell
