// The unsaved-work question. See unsaved_edits.h.
#include "personnel/windows/unsaved_edits.h"

#include "uikit/skin_message_box.h"

namespace yj::personnel {

// Any answer but 是 returns false, so 否, Esc or a closed box keeps the edits.
bool AskDropEdits(win::Hwnd owner) {
  // The button set handed to the box as its third argument.
  constexpr int YesNo = 4;
  return uikit::ShowSkinMessageBox(owner, DropEditsQuestion, YesNo, uikit::DefaultMessageBoxTitle,
                                   uikit::IconQuestion) == uikit::MsgBoxYes;
}

}  // namespace yj::personnel
