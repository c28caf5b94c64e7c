// The checks of the login windows, as plain routines over the group rows the
// window read from pswd.edb when it opened (ReadOperatorGroups: row i is the
// i-th group in table order, the order of the group list).
//
// The window holds no password: it passes the typed one, and the check
// verifies it against the member's stored hash. A new password is stored as
// a new salted hash.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/operator_groups.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"
#include "shell/session/permissions.h"

namespace yj::shell {

// What the group list shows of a group: its 分组 after the last "|" (the
// whole text when it holds none; the "\" of a tree path stays).
std::string GroupDisplayText(std::string_view groupPath);

// The code of a unit of a member's list as the login looks for its books
// folder hsk\<code>: a number written as the unit table writes codes, any
// other text as it stands.
std::string MemberUnitCodeText(const UnitRef& unit);

// A choice of the login window. An index of -1 means nothing chosen.
struct LoginRequest {
  int groupIndex = -1;   // into the group rows
  int memberIndex = -1;  // into the chosen group's members
  int unitIndex = -1;    // into the chosen member's units (ParseMemberUnits)
  std::string password;  // as typed
};

// The values a successful login leaves (ActiveGroupName, ActiveOperatorName,
// ActiveUnitName, ActiveUnitCode, PermissionNames, PermissionFlags).
struct [[nodiscard]] LoginResult {
  Outcome outcome = Outcome::Success();
  std::string groupName;  // the full 分组
  std::string operatorName;
  std::string unitName;
  std::string unitCode;
  PermissionLists permissions;
};

// The checks of 登录 in order, the first failure answering with its message:
// "请填写分组名称", "请填写用户名称", "请填写密码", "请选择核算单位", then
// "密码错误" (warning icon) when the password does not verify against the
// member's hash (an empty or missing hash verifies nothing), then
// UnitBooksMissingMessage (error icon) when the chosen unit's books folder
// hsk\<code> of the program folder is missing, then the group tree (below).
// Then the one reading of pswd.edb at `operatorDbPath` as it stands now
// (ReadOperatorGroupTable) decides the rights: a table that makes no one
// reading is said with the way back (OperatorTableWayBackText, warning
// icon), one that does not read as "不能读取分组“x”的权限（…），不能登录", one
// holding a damaged record (it may be the group's) as "pswd.edb 有 N 行已损坏，
// 不能登录…" (OperatorTableDamageText, warning icon), and a group whose record
// no longer holds the member under the hash just verified as "…在登录窗口打开
// 后已被修改，请重新打开登录窗口". On success the rights of that record are
// loaded.
std::string UnitBooksMissingMessage(std::string_view unitName, std::string_view codeText);

// What the login says of `count` damaged records of the operator table at
// `operatorDbPath` (`consequence`: "不能登录", or "未列出" for the groups the
// list leaves out): "pswd.edb 有 N 行已损坏，<consequence>。", then the way
// back. 数据修复 and 恢复 need a login, and the damaged record may be the
// administrator's, so the text names the way that needs none: the operator
// table taken by hand from the last manual backup (main.yj in the backup
// folder recorded in cdk.ini, a ZIP file; any archive when none is recorded
// or it is gone) and copied over the damaged one. The automatic backups in
// zdbf hold the data folders only, not cdk, and the text says so.
std::string OperatorTableDamageText(std::string_view operatorDbPath, std::int64_t count, std::string_view consequence);
// The way back alone, as above: what the login adds when the operator table
// does not open at all (then nobody can log in, and no routine of the
// program can reach it).
std::string OperatorTableWayBackText(std::string_view operatorDbPath);
//
// Last, the group must be one 单位权限 shows: when the group tree ztfl.edb
// stands beside `operatorDbPath`, a group no group of it has the path of
// (ShownGroupPaths; a table edited by hand, an archive of older days) grants
// rights nobody can see or take back there, and nobody logs in by it
// ("分组“x”不在分组表 ztfl.edb 中…，不能登录", warning icon). A tree that
// cannot be looked at or does not open is said and refuses the login too.
LoginResult CheckLogin(const std::vector<OperatorGroupRecord>& groups, const LoginRequest& request,
                       std::string_view operatorDbPath, const PasswordEntry& databasePassword);

// The groups 单位权限 shows by the group tree `nodes`: the path
// (GetTreeNodePath) of each node with a text and no node below it; a node
// with nodes below it is a category, which holds no right.
std::set<std::string> ShownGroupPaths(const TreeNodes& nodes);

// Why the group tree `nodes` (of table `tableName`) makes no one reading: a
// group standing twice, two nodes of one path ("ztfl.edb 第 2 项和第 4 项
// 是同一分组“管理员”，一个分组只能列出一次"); "" when none does.
std::string GroupTreeDisagreement(const TreeNodes& nodes, std::string_view tableName);

// The one reading of the group tree ztfl.edb at `treePath`, which the
// login, 单位权限 and the judgement of an archive make: the groups 单位权限
// shows (ShownGroupPaths). Fails with the reason when the table does not
// open ("分组表 cdk\ztfl.edb 不能读取（…）") or makes no one reading
// (GroupTreeDisagreement). The damaged records passed over are said in
// `leftOut` (ReadTreeTable); a caller decides whether a group may be one.
// `disagreeing`, when given, tells the second failure from the first.
Result<std::set<std::string>> ReadShownGroups(std::string_view treePath, const PasswordEntry& databasePassword,
                                              std::string& leftOut, bool* disagreeing = nullptr);

// The checks of 修改密码 before the new password is asked for: "请选择一个分组",
// "请选择一个姓名", "请填写现有密码", "用户不存在" and "现有密码错误" (error
// icon). `request.password` is the current password.
Outcome CheckPasswordChange(const std::vector<OperatorGroupRecord>& groups, const LoginRequest& request);

// Changes the chosen member's password after CheckPasswordChange passed and
// the operator typed `newPassword`. A new password that is empty, holds a
// list separator or equals the current one is refused. The group's record
// in pswd.edb (the row's record number, whose 分组 must still be the row's)
// gets the member's new hash in 密码; on success the row is updated too and
// the answer is "修改成功,请用新密码登陆", otherwise "修改失败" with its reason
// (error icon; "修改失败：写入表文件失败（磁盘读写错误）…", or the group's
// record changed since the window read it) and nothing changed.
Outcome ChangeLoginPassword(std::vector<OperatorGroupRecord>& groups, const LoginRequest& request,
                            std::string_view newPassword, std::string_view operatorDbPath,
                            const PasswordEntry& databasePassword);

}  // namespace yj::shell
