// Writing pswd.edb under the rule that keeps someone able to reach the
// permissions.
#include "shell/session/operator_table_write.h"

#include "platform/fs/fs.h"
#include "shell/books/table_access.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/permissions.h"

namespace yj::shell {

OperatorTableWrite WriteOperatorTable(store::ChangeSet& change, std::string_view operatorDbPath,
                                      const PasswordEntry& databasePassword, std::string_view verb,
                                      const std::function<bool(store::Table&)>& write) {
  OperatorTableWrite result;
  std::int64_t damaged = 0;
  const OperatorGroups before = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  if (!before) {
    result.why = before.error();
    return result;
  }
  {
    BookTable opened = OpenBookTable(operatorDbPath, databasePassword);
    if (!opened) {
      result.why = opened.error();
      return result;
    }
    store::Table& table = *opened;
    bool done = change.Enlist(table) && write(table);
    std::string why = done ? std::string() : table.LastError();
    // A write that failed part way leaves nothing held for the close to store.
    if (!done) table.DiscardChanges();
    if (!table.Close() && done) {
      done = false;
      why = table.LastError();
    }
    if (!done) {
      result.why = std::move(why);
      return result;
    }
  }
  const OperatorGroups after = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  if (!after) {
    result.why = after.error();
    return result;
  }
  result.written = true;
  result.refusal = KeepsAnAdministrator(*before, *after, verb);
  return result;
}

namespace {

// The groups of the table at `path`, or the refusal naming it: a table that
// does not open, or one with a damaged record (which may be the group that
// grants 管理员权), is no table to judge by.
OperatorGroups ReadWholeOperatorTable(std::string_view path, const PasswordEntry& databasePassword,
                                      std::string_view shown = {}) {
  std::int64_t damaged = 0;
  OperatorGroups groups = ReadOperatorGroupTable(path, databasePassword, damaged);
  if (groups && damaged > 0)
    return OperatorGroups::Failed("操作员表 " + fs::ShownPath(shown.empty() ? path : shown) + " 有 " +
                                  std::to_string(damaged) + " 行已损坏");
  return groups;
}

}  // namespace

Outcome JudgeOperatorTableInPlace(std::string_view livePath, std::string_view newPath,
                                  const PasswordEntry& databasePassword, std::string_view verb,
                                  const UnitHasBooks& unitHasBooks, LiveOperatorTable live, std::string_view newShown) {
  const std::string action(verb);
  const std::string shownNew = fs::ShownPath(newShown.empty() ? newPath : newShown);
  const fs::Look look = fs::FileExists(newPath);
  if (look.Failed()) return Outcome::Failure("不能" + action + "：" + look.Why(), ErrorIcon);
  if (look.NotThere()) return Outcome::Failure("不能" + action + "：没有操作员表 " + shownNew, WarningIcon);
  const OperatorGroups before = live == LiveOperatorTable::Unreadable
                                    ? OperatorGroups::Ok({})
                                    : ReadWholeOperatorTable(livePath, databasePassword);
  if (!before) return Outcome::Failure("不能" + action + "：" + before.error(), ErrorIcon);
  const OperatorGroups after = ReadWholeOperatorTable(newPath, databasePassword, newShown);
  if (!after) return Outcome::Failure("不能" + action + "：" + after.error(), ErrorIcon);
  // Rights are read by name; a list that cannot be (PermissionListsFromTexts)
  // would put in place rights no window shows as the program grants them.
  for (const OperatorGroupRecord& group : *after) {
    const PermissionLists rights = PermissionListsFromTexts(group.permissionNames, group.permissionFlags);
    if (!rights.refusal.empty())
      return Outcome::Failure("不能" + action + "：操作员表 " + shownNew + " 中分组“" +
                                  GroupDisplayText(group.groupPath) + "”的" + rights.refusal,
                              WarningIcon);
  }
  if (Outcome kept = KeepsAnAdministrator(*before, *after, verb); !kept) return kept;
  if (PermissionsAdministrators(*after, unitHasBooks).empty())
    return Outcome::Failure(
        "不能" + action + "：" + action + "之后将没有操作员拥有管理员权（可登录核算单位），再也无法进入单位权限",
        WarningIcon);
  return Outcome::Success();
}

}  // namespace yj::shell
