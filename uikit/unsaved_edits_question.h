// The one question every window asks before it drops typed edits not yet
// saved: at its close (also when 锁定 closes it), on a click that replaces
// what it shows, on a reload. 是 drops the edits and the action goes on; 否,
// Esc and the box closed keep the window and its edits and cancel the
// action. Every window asks it through MayDropEdits, so all of them agree.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/win_types.h"

namespace yj::uikit {

inline constexpr std::string_view DropEditsQuestion = "尚未保存的修改将会丢失，是否放弃修改？";

// Asks DropEditsQuestion (是 / 否) in a skinned box owned by `owner`; true
// for 是.
bool MayDropEdits(win::Hwnd owner);

// A print (or export) over typed edits not yet saved prints what is stored:
// the window asks PrintStoredQuestion first, naming the stored record ("9号
// 凭证"). 是 prints the stored record; 否, Esc and the box closed print
// nothing and keep the edits, so they can be saved first.
std::string PrintStoredQuestion(std::string_view storedName);
// Asks it (是 / 否) in a skinned box owned by `owner`; true for 是.
bool MayPrintStored(win::Hwnd owner, std::string_view storedName);
// The same for the record `window` shows, named as its declaration names it
// (RecordDeclaration::shownName, shown_record.h), so the question names
// the record the print takes; true for 是. A window that declared nothing
// has nothing stored to print: false, nothing asked.
bool MayPrintShownRecord(win::Hwnd window);

}  // namespace yj::uikit
