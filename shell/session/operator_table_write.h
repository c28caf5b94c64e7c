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
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/store/change_set.h"
#include "platform/store/table.h"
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

}  // namespace yj::shell
