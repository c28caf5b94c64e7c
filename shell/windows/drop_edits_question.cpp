// The question before typed edits are dropped. See drop_edits_question.h.
#include "shell/windows/drop_edits_question.h"

#include "uikit/skin_message_box.h"

namespace yj::shell {

bool MayDropEdits(win::Hwnd owner) {
  return uikit::ShowSkinMessageBox(owner, DropEditsQuestion, 4, uikit::DefaultMessageBoxTitle, uikit::IconQuestion) ==
         uikit::MsgBoxYes;
}

}  // namespace yj::shell
