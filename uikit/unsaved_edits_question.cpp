// The unsaved-work question. See unsaved_edits_question.h.
#include "uikit/unsaved_edits_question.h"

#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"

namespace yj::uikit {

namespace {
// The button set passed to each question box below, giving the 是 and 否 buttons.
constexpr int YesNo = 4;
}

bool MayDropEdits(win::Hwnd owner) {
  // True only for the MsgBoxYes answer; 否, Esc and closing the box all give false.
  return ShowSkinMessageBox(owner, DropEditsQuestion, YesNo, DefaultMessageBoxTitle, IconQuestion) == MsgBoxYes;
}

std::string PrintStoredQuestion(std::string_view storedName) {
  return "尚未保存的修改不会打印。是否打印已保存的" + std::string(storedName) + "？（选“否”可先保存再打印）";
}

bool MayPrintStored(win::Hwnd owner, std::string_view storedName) {
  return ShowSkinMessageBox(owner, PrintStoredQuestion(storedName), YesNo, DefaultMessageBoxTitle, IconQuestion) ==
         MsgBoxYes;
}

bool MayPrintShownRecord(win::Hwnd window) {
  const RecordDeclaration* declared = ShownRecordOf(window);
  // A window with no declaration, or whose declaration has no shownName routine, gets false and no
  // box is shown.
  if (!declared || !declared->shownName) return false;
  return MayPrintStored(window, declared->shownName());
}

}  // namespace yj::uikit
