// Reading and checking the records of the operator-group table pswd.edb.
//
// One OperatorGroup record per group. Its member lists are positional bar
// lists (joined by "|"): entry i of 密码 and of 单位 belongs to entry i of
// 姓名. 密码 holds salted password hashes (platform/cipher/password_hash.h),
// never a password. A member's 单位 entry lists the units in which the
// member may log in: name "!" code, units joined by "&".
//
// Names, passwords and unit names and codes must not hold a list separator
// ("|", "&" or "!"): such a text would shift the entries of every later
// member. Writers refuse them (ValidateListText) and refuse two members of
// the same name in one group.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::shell {

// The operator table of the program folder: cdk\pswd.edb.
std::string OperatorDbPath();

// One unit in a member's unit list.
struct UnitRef {
  std::string name;
  std::string code;
  bool operator==(const UnitRef&) const = default;
};

// Units of one 单位 entry; blank units (an entry written as " ") are left out.
std::vector<UnitRef> ParseMemberUnits(std::string_view entry);
std::string JoinMemberUnits(const std::vector<UnitRef>& units);

struct OperatorGroupRecord {
  std::int64_t recordNumber = 0;
  std::string groupPath;                    // 分组
  std::vector<std::string> members;         // 姓名
  std::vector<std::string> passwordHashes;  // 密码, one per member ("" when missing)
  std::vector<std::string> unitEntries;     // 单位, one per member ("" when missing)
  std::string permissionNames;              // 名称
  std::string permissionFlags;              // 权限
  std::string reserved;                     // 备用
};

// The one reading of the operator table, which the login list, the login,
// 单位权限, every check of a right, the session's re-read and the judgement
// of an archive all make: every record not flagged deleted, in table order,
// each group once with its one rights list and its members. The member
// lists are padded to the number of members. A table that exists but does
// not open fails with the reason; a missing one holds no group. A damaged
// record is no group: it is passed over and counted in `damagedRecords`, so
// that a list says it and a check that a group is not there refuses (the
// record may be that group's).
//
// A table this reading cannot make whole fails too, naming the record
// (OperatorTableDisagreement): two records of one 分组 (whose rights and
// whose members would then depend on which one a route took), or a member
// named twice, in one group or in two (whose password and rights would).
// Nobody logs in by such a table, no window works on it, and no archive
// puts one in place.
using OperatorGroups = Result<std::vector<OperatorGroupRecord>>;
OperatorGroups ReadOperatorGroupTable(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                      std::int64_t& damagedRecords);
// The same, with `disagreeing` telling a table that read but makes no one
// reading apart from one that did not read.
OperatorGroups ReadOperatorGroupTable(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                      std::int64_t& damagedRecords, bool& disagreeing);
// Why the records of a table make no one reading: "pswd.edb 第 5 行又是分组
// “管理员”的记录（第 1 行已是），一个分组只能有一个记录", "pswd.edb 中操作员
// “yyy”出现了两次（第 1 行分组“管理员”、第 3 行分组“财务”），…"; "" when they
// make one. A blank member entry names nobody and counts for none.
std::string OperatorTableDisagreement(const std::vector<OperatorGroupRecord>& groups, std::string_view tableName);
// The same groups for a caller that has no one to tell: none when the table
// does not open or makes no one reading; the groups it can read when it
// holds a damaged record (only a group's own record grants anything, so a
// group left out grants nothing).
std::vector<OperatorGroupRecord> ReadOperatorGroups(std::string_view operatorDbPath,
                                                    const PasswordEntry& databasePassword);

// Whether member `index` of `group` can log in: a name, a password hash
// the login can verify a typed password against (an empty or damaged one
// verifies nothing), and a unit to log in to.
bool MemberCanLogIn(const OperatorGroupRecord& group, std::size_t index);

// Whether a unit of a member's list (its code as the login looks for it,
// MemberUnitCodeText) has books to log in to, for a judge of data not yet
// in place.
using UnitHasBooks = std::function<bool(std::string_view codeText)>;

// The operators who can reach the operators and permissions window (单位
// 权限): the members who can log in (MemberCanLogIn) of a group granting
// 管理员权, in table order, judged as the login judges them: the group shows
// a name in the login's list (GroupDisplayText),
// and the reading holds each 分组 once.
// With `unitHasBooks`, a member counts only with a unit of his list that
// has books (the login refuses a unit without them).
std::vector<std::string> PermissionsAdministrators(const std::vector<OperatorGroupRecord>& groups,
                                                   const UnitHasBooks& unitHasBooks = {});

// The one rule every change of pswd.edb keeps (WriteOperatorTable applies it
// to the table as written): it must leave someone who can log in and reach
// the permissions again. `before` are the records as stored, `after` as the
// change leaves them. A change that takes the last such operators away (a
// row deleted, a password taken, a last unit removed or deleted, 管理员权
// taken from a group, a group emptied) is refused, naming them and the
// change (`change`: "保存", "删除"): "不能删除：删除之后将没有操作员拥有管理员
// 权（可登录核算单位），再也无法进入单位权限。操作员“yyy”是最后一个拥有此权限的
// 操作员，请先让另一个操作员拥有管理员权". A table without such an operator
// now (nobody could have opened the window) refuses nothing.
Outcome KeepsAnAdministrator(const std::vector<OperatorGroupRecord>& before,
                             const std::vector<OperatorGroupRecord>& after, std::string_view change);

// The one check of a new operator password, wherever it is set (修改密码 in
// the login, 设置密码 in the permissions window, the saves behind them):
// "新密码不能为空" for an empty one or one of blanks only; the field's message
// for one the login's 密码 box could not take (OperatorPasswordField: "密码：
// 最多 64 个字节", a control character); "密码中不能含有 | & ! 字符". Empty
// when the password is accepted. (A character without a GBK form is refused
// by the boxes where it is typed: a program text holds none.)
std::string NewPasswordRefusal(std::string_view password);

// True when `text` holds "|", "&" or "!" (on a character boundary).
bool HasListSeparator(std::string_view text);
// Failure with "<what>中不能含有 | & ! 字符" when `text` holds a separator.
Outcome ValidateListText(std::string_view text, std::string_view what);

}  // namespace yj::shell
