// Interrupted saves: the message of a roll-back.
#include "shell/windows/interrupted_saves.h"

#include "uikit/skin_message_box.h"

namespace yj::shell {

namespace {

void Report(win::Hwnd owner, const Outcome& r) {
  if (r.message.empty()) return;
  uikit::ShowSkinMessageBox(owner, r.message, 0, "系统提示:", r.ok ? uikit::IconInformation : uikit::IconError);
}

}  // namespace

void RecoverAndReport(win::Hwnd owner, const std::vector<std::string>& folders) {
  Report(owner, RecoverInterruptedSaves(folders));
}

void RecoverAndReportAtStartup(win::Hwnd owner) { Report(owner, RecoverAtStartup()); }

}  // namespace yj::shell
