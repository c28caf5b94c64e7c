// The unsaved-work question. See unsaved_edits_question.h.
#include "uikit/unsaved_edits_question.h"

#include "uikit/skin_message_box.h"

namespace yj::uikit {

bool MayDropEdits(win::Hwnd owner) {
  constexpr int YesNo = 4;
  return ShowSkinMessageBox(owner, DropEditsQuestion, YesNo, DefaultMessageBoxTitle, IconQuestion) == MsgBoxYes;
}

}  // namespace yj::uikit
