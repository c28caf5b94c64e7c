// The rights of the operator logged in, read when a command runs. See
// session_rights.h.
#include "shell/session/session_rights.h"

#include <algorithm>

#include "platform/fs/fs.h"
#include "shell/session/login.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"

namespace yj::shell {

LoggedInOperator SessionOperatorOf(const LoginContext& context) {
  // A context without password material (no login yet) opens no table:
  // its session is granted nothing.
  const bool material = context.passwords.cipherTable.size() > DatabasePasswordEntryIndex;
  return {context.operatorDbPath, material ? context.passwords.DatabasePassword() : PasswordEntry{}, context.groupName,
          context.operatorName, context.unitCode};
}

// Each call reads the operator table afresh, so a command sees the rights as they stand now. A
// read failure or any damaged record ends in Failed. A missing group, member or unit ends in Ok
// with empty lists, which CheckPermission never grants.
Result<PermissionLists> ReadSessionRights(const LoggedInOperator& who) {
  using Answer = Result<PermissionLists>;
  // Filled by ReadOperatorGroupTable with the number of damaged records it passed over.
  std::int64_t damaged = 0;
  const OperatorGroups groups = ReadOperatorGroupTable(who.operatorDbPath, who.databasePassword, damaged);
  if (!groups)
    return Answer::Failed("操作员表 " + fs::ShownPath(who.operatorDbPath) + " 不能读取（" + groups.error() +
                          "），不能判断你的权限");
  // A damaged record may be his group's first: no answer to decide by.
  if (damaged > 0) return Answer::Failed(OperatorTableDamageText(who.operatorDbPath, damaged, "不能判断你的权限"));
  // The group is matched on the exact full 分组 text. The first matching record is taken.
  const auto group = std::find_if(groups->begin(), groups->end(),
                                  [&](const OperatorGroupRecord& g) { return g.groupPath == who.groupName; });
  // An empty group name grants nothing, even if a record has an empty 分组.
  if (who.groupName.empty() || group == groups->end()) return Answer::Ok({});
  const auto member = std::find(group->members.begin(), group->members.end(), who.operatorName);
  if (who.operatorName.empty() || member == group->members.end()) return Answer::Ok({});
  const UnitRef loggedIn{"", who.unitCode};
  // The 单位 entry taken is the one at the same index as his name in `members`.
  const std::vector<UnitRef> units =
      ParseMemberUnits(group->unitEntries[static_cast<std::size_t>(member - group->members.begin())]);
  // Both sides go through MemberUnitCodeText, so units are compared by their code text alone. That
  // is why `loggedIn` carries an empty name.
  const bool inUnit = std::any_of(units.begin(), units.end(), [&](const UnitRef& unit) {
    return MemberUnitCodeText(unit) == MemberUnitCodeText(loggedIn);
  });
  // An empty unit code grants nothing, even when an entry lists an empty code.
  if (who.unitCode.empty() || !inUnit) return Answer::Ok({});
  return Answer::Ok(PermissionListsFromTexts(group->permissionNames, group->permissionFlags));
}

// The rights are read again on every call, so nothing is cached between two commands.
Outcome MayActNow(const LoggedInOperator& who, Permission permission) {
  const Result<PermissionLists> rights = ReadSessionRights(who);
  // When the table could not tell, the command is said not to have run, with an error icon.
  if (!rights) return Outcome::Failure("本次操作未执行：" + rights.error(), ErrorIcon);
  if (!CheckPermission(*rights, permission)) return Outcome::Failure(std::string(NoRightText), InformationIcon);
  return Outcome::Success();
}

}  // namespace yj::shell
