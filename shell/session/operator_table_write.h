// The one way pswd.edb is changed once it exists: every save of the
// operators' groups, names, passwords, units and rights (the permissions
// window's 保存, the group tree's 保存, 修改密码 in the login, a unit
// renamed, recoded or deleted in 设置核算单位) writes through
// WriteOperatorTable, inside the change set of its save.
//
// It keeps one rule whatever the route: the table as written must leave
// someone who can log in (a name, a password hash, a unit) in a group
// granting 管理员权, where someone could before (KeepsAnAdministrator). It
// reads the records before the writes and again after them, before the
// change is kept, so what is judged is what was written, never a model of
// it. A write that breaks the rule is refused: its caller rolls the change
// back and says the refusal, and pswd.edb is as before.
//
// A table put in place whole (a restore or an import bringing an archive's
// pswd.edb) is judged by the same rule before it replaces the live one
// (JudgeOperatorTableInPlace), and more strictly: it must leave such an
// operator whatever the table it replaces held, since no one could mend it
// from inside the program afterwards.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "shell/session/operator_groups.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::shell {

struct [[nodiscard]] OperatorTableWrite {
  // The writes were made and the table closed.
  bool written = false;
  // Why they were not (the open's, the read's or the store's text; "" when
  // the change itself holds the reason).
  std::string why;
  // Written, but leaving nobody who can reach the permissions
  // (KeepsAnAdministrator's message): the caller rolls the change back.
  Outcome refusal = Outcome::Success();
  explicit operator bool() const { return written && refusal.ok; }
};

// Reads the groups of pswd.edb at `operatorDbPath`, opens the table, enlists
// it in `change` (begun by the caller), runs `write` on it and closes it,
// reads the groups as written and checks the rule (`verb` names the change
// in the refusal: "保存", "删除", "修改"). The caller commits the change when
// the answer is true, and rolls it back otherwise.
OperatorTableWrite WriteOperatorTable(store::ChangeSet& change, std::string_view operatorDbPath,
                                      const PasswordEntry& databasePassword, std::string_view verb,
                                      const std::function<bool(store::Table&)>& write);

// Judges the operator table at `newPath`, about to replace the one at
// `livePath` (missing: a folder with no operators yet) whole: both must
// read (a table that does not open or holds a damaged record is refused
// with the reason, naming it), the rule above must hold between them, and
// someone must be able to log in with 管理员权 by the new one, to a unit whose
// books stand as `unitHasBooks` says they will ("不能导入：导入之后将没有操作员
// 拥有管理员权（可登录核算单位），再也无法进入单位权限"; `verb` names the
// change: "导入", "恢复").
// A live table that no longer reads (damaged) is left out of the judgement
// only when the caller says so (`live` Unreadable: a restore by an operator
// whose login granted 管理员权); the new one is then judged alone, by the
// stricter rule. A refusal names the new table `newShown` (its place in an
// archive, cdk\pswd.edb, where `newPath` is a work copy the user never
// sees), or by its path when that is empty.
enum class LiveOperatorTable { Judged, Unreadable };
Outcome JudgeOperatorTableInPlace(std::string_view livePath, std::string_view newPath,
                                  const PasswordEntry& databasePassword, std::string_view verb,
                                  const UnitHasBooks& unitHasBooks, LiveOperatorTable live = LiveOperatorTable::Judged,
                                  std::string_view newShown = {});

}  // namespace yj::shell
