// ShowSkinMessageBox: the toolkit's modal message box, the one every module
// shows its notices, errors and confirmations with. A small skinned,
// layered pop-up with the text in a label, an optional round 40 x 40 icon,
// and up to three push buttons; it disables its owner, runs its own message
// loop until the box is gone and answers the code of the pressed button.
//
// Button sets (low four bits of `buttons`), left to right on screen:
//   0 确认   1 确认 取消   2 忽略 重试 放弃   3 是 否 取消   4 是 否
//   5 重试 取消   6..15 no button.
// The rightmost button has the focus, so Enter at once answers it.
// Results: 确认 0, 取消 1, 放弃 2, 重试 3, 忽略 4, 是 5, 否 6. Closing without a
// button (Esc, the close button, the system close command) gives the set's
// cancelling answer (MessageBoxClosedAnswer): 否 for 是 否, 放弃 for 忽略 重试
// 放弃, and 1 (取消) for every other set, so Esc on "是否关闭程序?" is 否.
// Icons (16 error, 32 question, 48 warning, 64 information, 128 success):
// the icon argument, or else the bits of `buttons` above the low four; the
// icon code is also the beep.
//
// Every box goes through the platform's modal seam (platform/win/modal_seam.h):
// a test's script answers it without a window, or drives the real one.
//
// Invariants:
// - Each call builds its own box (window object, label, buttons, result), so
//   a box opened from inside another box leaves the outer one intact.
// - The owner is disabled exactly while the box shows and enabled (and made
//   active) again before the call returns, however the box closed.
// - The box is never wider than the work area: a long line wraps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::uikit {

inline constexpr const char* DefaultMessageBoxTitle = "提示：";

enum MessageBoxResult : int {
  MsgBoxOk = 0,
  MsgBoxCancel = 1,
  MsgBoxAbort = 2,
  MsgBoxRetry = 3,
  MsgBoxIgnore = 4,
  MsgBoxYes = 5,
  MsgBoxNo = 6,
};

enum MessageBoxIcon : int { IconError = 16, IconQuestion = 32, IconWarning = 48, IconInformation = 64, IconSuccess = 128 };

struct MessageBoxOptions {
  int buttons = 0;
  std::string title = DefaultMessageBoxTitle;
  int icon = 0;
  // Called once the label is made, before the box shows: (box, width, height).
  std::function<void(win::Hwnd, int, int)> hook;
  bool beep = true;
};

int ShowSkinMessageBox(win::Hwnd owner, std::string_view text, const MessageBoxOptions& options);
int ShowSkinMessageBox(win::Hwnd owner, std::string_view text, int buttons = 0,
                       std::string_view title = DefaultMessageBoxTitle, int icon = 0);

// A notice that blocks nothing: the box with 确认, shown and left open while
// the caller goes on (no loop, no window disabled); 确认, Esc or the close
// button close it. It goes through the modal seam like a box (a script's
// reply stands in for it; shown, it is recorded as answered 确认 at once and
// a script's Drive action runs on it before the call returns).
// Answers the box's handle, or the null handle when none was shown.
win::Hwnd ShowSkinNotice(win::Hwnd owner, std::string_view text, std::string_view title = DefaultMessageBoxTitle,
                         int icon = 0);
// The notices still open.
std::vector<win::Hwnd> OpenSkinNotices();
// Serves the windows until every open notice is closed: a program that ends
// while a notice is open (a failure reported at the close) lets it be read.
void WaitForSkinNotices();

// A message box built and shown but not run (no loop, the owner not
// disabled): for rendering its look. The box lives as long as the object.
class MessageBoxWindow;
struct BuiltMessageBox {
  win::Hwnd hwnd;
  std::shared_ptr<MessageBoxWindow> box;
};
BuiltMessageBox BuildSkinMessageBox(win::Hwnd owner, std::string_view text, const MessageBoxOptions& options);

// The captions and result codes of a button set, rightmost button first.
struct MessageBoxButton {
  const char* caption;
  int code;
};
std::vector<MessageBoxButton> MessageBoxButtons(int set);
// What closing the box without a button answers for a button set.
int MessageBoxClosedAnswer(int set);

}  // namespace yj::uikit
