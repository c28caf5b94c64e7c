// The guard of the routines' openers. See routine_guard.h.
#include "shell/windows/routine_guard.h"

#include "uikit/skin_message_box.h"

namespace yj::shell {

// Unlike MayRunNow, this judges the lists it is handed, and its denial always shows the
// information icon.
bool MayOpen(const PermissionLists& rights, GuardedRoutine routine, win::Hwnd owner) {
  if (MayRun(rights, routine)) return true;
  uikit::ShowSkinMessageBox(owner, DeniedText, 0, "系统提示:", uikit::IconInformation);
  return false;
}

bool MayRunNow(const LoggedInOperator& who, Permission permission, win::Hwnd owner) {
  const Outcome may = MayActNow(who, permission);
  // Only ErrorIcon maps to the error icon; every other outcome icon is shown as information.
  if (may) return true;
  uikit::ShowSkinMessageBox(owner, may.message, 0,
                            "系统提示:", may.icon == ErrorIcon ? uikit::IconError : uikit::IconInformation);
  return false;
}

bool MayRunNow(const LoggedInOperator& who, GuardedRoutine routine, win::Hwnd owner) {
  return MayRunNow(who, RequiredPermission(routine), owner);
}

bool AskThenMayRun(const LoggedInOperator& who, Permission permission, win::Hwnd owner, std::string_view question,
                   int buttons, std::string_view title, int icon) {
  if (!MayRunNow(who, permission, owner)) return false;
  // The low four bits pick the button set; sets 3 and 4 carry 是, so they go on with Yes, and every
  // other set goes on with OK.
  const int set = buttons & 15;
  const int goOn = set == 3 || set == 4 ? uikit::MsgBoxYes : uikit::MsgBoxOk;
  // Any other answer, closing the box included, ends here without the second test.
  if (uikit::ShowSkinMessageBox(owner, question, buttons, title, icon) != goOn) return false;
  return MayRunNow(who, permission, owner);
}

}  // namespace yj::shell
