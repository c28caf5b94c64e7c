// Interrupted saves: the message of a roll-back.
#include "shell/windows/interrupted_saves.h"

#include "uikit/skin_message_box.h"

namespace yj::shell {

void RecoverAndReport(win::Hwnd owner, const std::vector<std::string>& folders) {
  const Outcome r = RecoverInterruptedSaves(folders);
  if (r.message.empty()) return;
  uikit::ShowSkinMessageBox(owner, r.message, 0, "系统提示:", r.ok ? uikit::IconInformation : uikit::IconError);
}

}  // namespace yj::shell
