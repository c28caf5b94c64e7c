// Closing a plain form of the accounts and ledgers windows without losing
// typed work: the one question every such window asks before it drops
// edits not yet saved, and the close command (a 退出 button, Esc, the
// frame's close) that asks it.
//
// The question is "尚未保存的修改将会丢失，是否放弃修改？" with 是 and 否: 是
// drops the edits and goes on; 否, and Esc on the question, keep the window
// and its edits and cancel what would have dropped them.
#pragma once

#include <functional>
#include <string_view>

#include "platform/win/win_types.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::forms {
class Button;
class Form;
}  // namespace yj::forms

namespace yj::accounts {

inline constexpr std::string_view UnsavedEditsQuestion = uikit::DropEditsQuestion;

// True when the window may drop what it shows: nothing is unsaved, or the
// operator answered 是 to UnsavedEditsQuestion (a skinned box owned by
// `owner`).
bool MayDropUnsavedEdits(win::Hwnd owner, bool unsaved);

// Whether an amount typed into a box differs from the amount the window
// showed there (`shown`, "" when none): an empty box holds nothing typed,
// and the same amount written otherwise ("100" for "100.00") is no change.
bool AmountBoxChanged(std::string_view typed, std::string_view shown);

// The form's close command: `quit` closes it, so does Esc (pressed in any
// control or in the form itself), and every close (the button, Esc, the
// frame's close) first asks UnsavedEditsQuestion while `unsaved` answers
// true; 否 keeps the form open. A key routine the form already has keeps
// every other key.
void GiveCloseCommand(forms::Form& form, forms::Button& quit, std::function<bool()> unsaved);

}  // namespace yj::accounts
