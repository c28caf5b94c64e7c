// The data half of the operators and permissions window: one group as the
// window edits it, loaded from and saved to its OperatorGroup record of
// pswd.edb.
//
// The window never shows a password: a member row carries the stored hash,
// and the window may give it a new password, which the save hashes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/operator_groups.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"
#include "shell/session/permissions.h"
#include "shell/windows/tree_table.h"

namespace yj::shell {

struct MemberEdit {
  std::string name;
  std::string passwordHash;                // as stored; kept unless a new password is set
  std::optional<std::string> newPassword;  // set by the window (NewPasswordRefusal: never empty)
  std::vector<UnitRef> units;              // the units the member may log in to
  std::string loadedName;                  // the name as loaded; "" for a row added since
};

struct OperatorGroupEdit {
  std::string groupPath;                   // SelectedGroupPath: the 分组 key
  std::vector<MemberEdit> members;         // the rows of 姓名表 with their units
  std::vector<PermissionRow> permissions;  // the rows of 权限表
  // Said beside a group without record when pswd.edb holds damaged records
  // (one of them may be the group's): "pswd.edb 有 N 行已损坏，未列出（请用
  // 数据修复）"; beside a group whose rights list cannot be read by name
  // (PermissionListsFromTexts): "分组“tr”的权限列表中有程序没有的权限“…”，此
  // 分组没有任何权限；请重新勾选它的权限并保存"; beside any group when the
  // operator table does not read ("不能读取操作员表（…），分组“tr”未列出");
  // "" otherwise.
  std::string leftOut;
  // Why the group's stored rights list cannot be read by name (the
  // refusal of PermissionListsFromTexts); "" when it reads.
  std::string rightsRefusal;
};

// LoadOperatorGroup's data half: the permission grid of the edition with the
// stored rights applied by name (ApplyStoredRights; refused lists grant no
// row), and the members of the first record
// whose 分组 equals `groupPath`; a group without record has no members and
// no permission granted.
OperatorGroupEdit LoadOperatorGroup(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                    std::string_view groupPath, int editionCode = EditionCode);

// The group as the window edits it laid over the group's record as it stands
// now: `edit` is what the window holds, `loaded` the group as the window
// loaded it (or last saved or rebased it), `now` the record as stored now
// (LoadOperatorGroup). What the window changed since `loaded` is laid on
// `now`, and everything else is taken from `now`, so a change made under
// the window by another route (a unit renamed, recoded or deleted in 设置核算
// 单位, a password changed in the login's 修改密码, a member added) stays:
//   - a right keeps the window's flag where the window changed it, else the
//     stored one;
//   - a member row loaded from the record (MemberEdit::loadedName) keeps its
//     name as the window shows it, its stored hash unless the window set a
//     new password, and its units as stored now, less those the window
//     removed (a removal follows the unit through a rename or a recode: a
//     unit stored now is the one loaded of its name and code, else of its
//     code or its name), plus those it added;
//   - a row the window added comes as it stands, a member the window removed
//     stays removed, and a member stored now that the window never loaded
//     comes after the window's rows;
//   - a member the window changed whom the record no longer holds is
//     refused, naming him: "操作员“甲”已被其他窗口删除或改名，不能保存对他的修改
//     （请重新选择分组）"; one the window left as loaded goes with the record.
// Rebasing `edit` on `now` when `loaded` equals `now` gives `edit` back.
using RebasedGroup = Result<OperatorGroupEdit>;
RebasedGroup RebaseGroupEdit(const OperatorGroupEdit& edit, const OperatorGroupEdit& loaded,
                             const OperatorGroupEdit& now);

// The group's record as stored now, for a rebase: its members and rights as
// LoadOperatorGroup gives them; a table that does not open fails with the
// reason, never reads as a group without record.
RebasedGroup ReadStoredGroup(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                             std::string_view groupPath, int editionCode = EditionCode);

// The operator logged in: the group and the name his session holds.
struct SessionOperator {
  std::string group;
  std::string name;
};

// The name the operator logged in goes by after `edit` is saved: the row
// loaded under his name in his own group may have been renamed.
std::string OwnNameAfterSave(const OperatorGroupEdit& edit, const SessionOperator& loggedIn);

struct [[nodiscard]] GroupSaveResult {
  Outcome outcome = Outcome::Success();
  // The permissions of the logged-in operator, read again after the save
  // (LoadOperatorPermissions of his group under OwnNameAfterSave): none
  // once his row is gone from his group.
  PermissionLists ownPermissions;
};

// SaveOperatorGroup, in order:
//   1. copies pswd.edb (with .edt) to lsk\lsqx.edb; on failure
//      "备份文件失败，数据不能保存" (error icon) and nothing is written;
//   2. no group picked: "请选择分组";
//   3. refuses a group key longer than its field, a member without a name
//      (or one of blanks only: "姓名不能为空"),
//      a name holding "|", "&" or "!", a new password NewPasswordRefusal
//      refuses ("“zz”的新密码不能为空", "“zz”的密码：最多 64 个字节"), a unit
//      name or code holding a separator, and two members of the same name,
//      each refusal naming the member's row of 姓名表 first ("第3行：姓名不能
//      为空", the first name row being 第1行);
//      refuses a table holding a damaged record ("pswd.edb 有 N 行已损坏，不能
//      保存（请用数据修复）"), which may be one of the group's records;
//   4. lays the window's changes (`edit` against `loaded`) over the group's
//      record as stored now (RebaseGroupEdit), refusing what the rebase
//      refuses, a table that does not read ("添加失败：…"), and a rebased
//      group the checks of 3 refuse (a member stored meanwhile under a name
//      the window gave), and a member whose name another group's record
//      lists ("操作员“yyy”已在分组“管理员”中，一个操作员只能在一个分组中，不能
//      保存"); the units the window added to a member are
//      written as hsdw.edb holds them now (renamed since: under the name
//      now; recoded or deleted since: refused, "单位“总部”（1001）已不在核算
//      单位中，不能加入“甲”的可核算单位（请重新导入单位）"); what is written is
//      the rebased group; a stored rights list that no longer reads grants
//      nothing, so the grid as the window shows it is written whole (laid
//      over that list, the rows the window left would drop the rights it
//      shows), and the success says so;
//   5. marks deleted every record of the group and adds the new record (备用
//      taken from the table's first record) through WriteOperatorTable,
//      which refuses, rolling back, a save that leaves no operator who can
//      log in and reach the permissions (a member with a password hash and a
//      unit, of a group granting 管理员权) where one could before: his row
//      deleted, his last unit removed, the right taken from his group
//      ("不能保存：保存之后将没有操作员拥有管理员权…"); then purges: "添加成功" (with
//      what the change left for the next start, store::KeptText); when the
//      add fails, "添加失败" with its reason ("添加失败：…", error icon) and
//      the group's old records are undeleted.
// Then reloads the permissions of `loggedIn`, not of the saved group, so an
// administrator who edits another group keeps his own rights, and one who
// removed his own row holds none.
GroupSaveResult SaveOperatorGroup(const OperatorGroupEdit& edit, const OperatorGroupEdit& loaded,
                                  std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                  const SessionOperator& loggedIn, int editionCode = EditionCode);

// Carries renamed group paths into pswd.edb, so a group keeps its members
// and rights under its new name: every record whose 分组 is a `from` path
// takes the matching `to` path, all at once (two names swapped land right).
// Refuses, changing nothing, when a new path is longer than the field or
// already names a record that keeps its path, or when the table holds a
// damaged record ("pswd.edb 有 N 行已损坏，不能保存（请用数据修复）"), which
// may name a renamed path. Success when no record names a renamed path.
Outcome RenameOperatorGroups(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                             const std::vector<TreePathRename>& renames);

// The group tree's save (ztfl.edb, from the classification window) together
// with the renames it carries into pswd.edb, as one change set journalled in
// the folder that holds both (cdk): a failure or a kill at any point leaves
// the tree and the records both as before or both as after, and the next
// start rolls an interrupted save back. A tree table holding a damaged
// record is refused first ("ztfl.edb 有 N 行已损坏，不能保存（请用数据修复）"),
// then a group holding operators whose path is `removed` ("分组“gb”有操作员
// ua、ub，不能删除…") or whose node (after the renames) has a node under it
// ("…，不能添加下级"): the login would still offer it. Then the renames are
// checked as RenameOperatorGroups checks them; a refusal writes nothing. The
// record of a removed group without operators is deleted in the same change.
Outcome SaveOperatorGroupTree(std::string_view treePath, const TreeNodes& nodes, std::string_view operatorDbPath,
                              const PasswordEntry& databasePassword, const std::vector<TreePathRename>& renames,
                              const std::vector<std::string>& removed = {});

}  // namespace yj::shell
