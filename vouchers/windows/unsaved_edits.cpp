// The question before typed work is dropped. See unsaved_edits.h.
#include "vouchers/windows/unsaved_edits.h"

#include "uikit/skin_message_box.h"

namespace yj::vouchers {

bool MayDropEdits(win::Hwnd owner) {
  constexpr int YesNo = 4;
  return uikit::ShowSkinMessageBox(owner, DropEditsQuestion, YesNo, uikit::DefaultMessageBoxTitle,
                                   uikit::IconQuestion) == uikit::MsgBoxYes;
}

}  // namespace yj::vouchers
