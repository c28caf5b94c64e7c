// The rights of the operator logged in, judged when a command runs.
//
// The login reads the operator's rights once, but the operator table can
// change while he works: 单位权限 saves another group's rights or his own,
// 数据转移 导入 and 数据备份 恢复 put a whole table in place, and pswd.edb
// may be replaced by hand outside the program. So every command behind a
// right (a launcher opening a window, and each command of a window that
// stays open) asks here, at the moment it runs, with the table read afresh
// through the one reader (ReadOperatorGroupTable):
//   - his group's record (the reading holds each 分组 once and refuses a
//     table that does not make one reading; such a table grants nothing),
//   - that record still lists his name,
//   - his 单位 entry there still lists the unit logged in,
//   - its rights lists read by name (PermissionListsFromTexts) and grant
//     the right the command needs.
// Anything else grants nothing: a table that does not open or read (the
// disk refused it) and a damaged record passed over (it may be his group's)
// are said as such; a table that no longer lists him or his unit, or no
// longer grants the right, is NoRightText.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"
#include "shell/session/permissions.h"

namespace yj::shell {

struct LoginContext;

// What a refused command says (as the launchers always did).
inline constexpr std::string_view NoRightText = "你没有操作权限";

// Who is logged in, as a command's check needs him. A window keeps its copy
// from the context it opened with; one that follows renames of its operator
// (FollowOperatorRenames) follows them in `operatorName` too.
struct LoggedInOperator {
  std::string operatorDbPath;  // cdk\pswd.edb
  PasswordEntry databasePassword;
  std::string groupName;  // the full 分组 logged in to
  std::string operatorName;
  std::string unitCode;  // the unit logged in (as the login's unit list gives it)
};

LoggedInOperator SessionOperatorOf(const LoginContext& context);

// The rights the operator table at `who.operatorDbPath` grants `who` now:
// the lists of his group's record while it lists him with the unit logged
// in; no right when it does not (a missing table holds no group). Failed,
// saying the table and why, when the table or a record of it does not read
// or a damaged record was passed over.
Result<PermissionLists> ReadSessionRights(const LoggedInOperator& who);

// Success when ReadSessionRights grants `permission`; otherwise the failure
// to show: NoRightText (information icon), or "本次操作未执行：" and why the
// table did not tell (error icon).
Outcome MayActNow(const LoggedInOperator& who, Permission permission);

}  // namespace yj::shell
