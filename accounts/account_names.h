// The rules every name of the chart of accounts keeps. Names are file names
// (<总账科目>fzpz.edb), list items ("|"), serialised grid cells ("&", "!")
// and report-formula items ("#", "*"); column names are also field names of
// the apportioned-line tables. A name that breaks a rule is refused with a
// message naming the rule, never cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/outcome.h"

namespace yj::accounts {

// Bytes no name may hold.
inline constexpr std::string_view ForbiddenNameCharacters = "\\/:*?\"<>|&!#";

// The general rules shared by every name: no forbidden character, no leading
// or trailing blank, not "." or "..", whole GBK characters. `what` names the
// box in the message ("科目名称", "明细科目名称" ...). Empty names pass here
// (the callers have their own message for them).
shell::Outcome CheckNameText(std::string_view name, std::string_view what, std::size_t maxBytes);

// 总账科目: 1..18 bytes.
shell::Outcome CheckGeneralAccountName(std::string_view name);
// 编号: at most 20 bytes, may be empty.
shell::Outcome CheckAccountNumber(std::string_view number);
// 快捷方式: at most 20 bytes.
shell::Outcome CheckShortcut(std::string_view shortcut);
// 明细科目 (a three-column detail account): 1..40 bytes.
shell::Outcome CheckDetailName(std::string_view name);
// A column of a multi-column account: a detail name that is also a field
// name: not one of the ten fixed fields of an apportioned line, and unique
// among `others` with ASCII case ignored.
shell::Outcome CheckColumnName(std::string_view name, const std::vector<std::string>& others);

// Texts equal with ASCII letters compared without case (field names).
bool SameFieldName(std::string_view a, std::string_view b);

}  // namespace yj::accounts
