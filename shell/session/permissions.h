// Permissions: the vocabulary, the default lists of a group, the loading of a
// group's lists from pswd.edb, the check, and the data half of the
// permission grid of the operators-and-permissions window.
//
// A group stores its permission list as two bar lists of equal length:
// 名称, the rows of the grid (each category title followed by its
// permissions), and 权限, one flag per row, "1" granted and "0" not (a
// category title always "0"). The stored lists are read in one place,
// PermissionListsFromTexts, and by name: a permission is granted by the flag
// beside its own name wherever it stands in the list, for the check, the
// login, the grid (ApplyStoredRights) and the judgement of an archive's
// operator table alike. Lists the program cannot read so (names and flags
// not one for one, a name the program does not have, a name listed twice)
// are refused, saying why, and grant nothing.
//
// The permission kinds and what they guard (recorded here once):
//   会计凭证 Vouchers        the voucher window
//   会计帐薄 Ledgers         general, three-column and multi-column ledgers
//   会计报表 Reports         report manager, report designer, auxiliary reports
//   科目设置 ChartOfAccounts the accounting-settings menu (chart, balances)
//   差旅专管 Travel          the travel-expense window
//   凭证汇总 Summary         the account summary window
//   数据备份 Backup          the backup window           (maintenance kind 1)
//   数据修复 Repair          the data repair window      (maintenance kind 2)
//   数据清理 Cleanup         the data clean-up window    (maintenance kind 3)
//   数据转移 Transfer        the export and import window (maintenance kind 4)
//   人事档案 Personnel       the personnel roster
//   工资管理 Payroll         the payroll windows
//   管理员权 Administrator   the operators and permissions window
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/password_material.h"

namespace yj::shell {

// The edition of this system; the shell hands it to whoever tests it.
inline constexpr int EditionCode = 21;

enum class Permission {
  Vouchers,
  Ledgers,
  Reports,
  ChartOfAccounts,
  Travel,
  Summary,
  Backup,
  Cleanup,
  Repair,
  Transfer,
  Personnel,
  Payroll,
  Administrator,
};

// The stored name of a permission ("会计凭证" ...).
std::string_view PermissionName(Permission permission);
// The permission a maintenance menu item tests: 1 数据备份, 2 数据修复,
// 3 数据清理, 4 数据转移. Any other kind is a programming error.
Permission MaintenancePermission(int kind);

// For the edition codes 21 and 22: text "会计凭证|会计帐薄|...*数据备份|...*
// 人事档案|工资管理*管理员权" (categories split by "*", permissions by "|")
// and the titles 财务管理, 数据管理, 人事工资, 核心权限; for 31 the three
// last categories. Any other code leaves both outputs as they were and
// answers false.
bool BuildDefaultPermissionLists(int editionCode, std::string& permissionText, std::vector<std::string>& titles);

// A group's permission lists, as the login context keeps them.
struct PermissionLists {
  std::vector<std::string> names;
  std::vector<bool> flags;  // true exactly where the stored flag is "1"
  // Why the stored lists were refused ("权限列表中有程序没有的权限“…”"); ""
  // when they were read. Refused lists hold no name: they grant nothing.
  std::string refusal;
};

// The flag of the first entry named `name`; false when none is, or when the
// flag is missing.
bool CheckPermission(const PermissionLists& lists, std::string_view name);
bool CheckPermission(const PermissionLists& lists, Permission permission);

// The lists of the group whose 分组 equals `groupName` exactly, in the one
// reading of pswd.edb at `operatorDbPath` (ReadOperatorGroupTable: each
// group once); empty when there is none, or the table is not there, does
// not open or makes no one reading. Nothing is granted on an uncertain
// read: when the table holds a damaged record, it may be the group's, so the
// lists are empty and `damagedRecords` says how many were passed over (0
// otherwise).
PermissionLists LoadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                     std::string_view groupName, std::int64_t& damagedRecords);
// The same for a caller that only needs the rights: none on an uncertain
// read.
PermissionLists LoadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                     std::string_view groupName);
// The same, with a table that did not open or read (the disk refused it)
// told apart from a group without rights: failed with the store's reason,
// so a caller that decides on the rights decides nothing on a failed read.
Result<PermissionLists> ReadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                             std::string_view groupName);
// The same, saying how many damaged records were passed over (as
// LoadGroupPermissions does; the lists are empty then).
Result<PermissionLists> ReadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                             std::string_view groupName, std::int64_t& damagedRecords);
// The rights of a session: the lists of `groupName` (as LoadGroupPermissions
// reads them) while that group still lists `operatorName` among its
// members; none once it does not (his row removed, or renamed by another
// route), so a session holds only what the operator table grants its
// operator.
PermissionLists LoadOperatorPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                        std::string_view groupName, std::string_view operatorName);
// The lists of stored 名称 and 权限 texts, read by name: every name a
// permission or a category title of the program, none twice, and one flag
// for each; else no name and the refusal said. Both texts empty: no right.
PermissionLists PermissionListsFromTexts(std::string_view namesText, std::string_view flagsText);

// One row of the permission grid.
struct PermissionRow {
  std::string name;
  bool category = false;  // a category title: never granted
  bool granted = false;
};

// The rows of an edition's default list, nothing granted.
std::vector<PermissionRow> BuildPermissionGrid(int editionCode);
// Stored rights applied by name: a permission row granted exactly when the
// check grants its name (CheckPermission); category rows are not granted.
void ApplyStoredRights(std::vector<PermissionRow>& rows, const PermissionLists& lists);
// Every permission row set to `granted`; category rows keep theirs.
void SetAllPermissionFlags(std::vector<PermissionRow>& rows, bool granted);

// The 名称 and 权限 texts of a grid: names joined by "|", flags "1"/"0".
struct StoredPermissionTexts {
  std::string names;
  std::string flags;
};
StoredPermissionTexts PermissionGridToLists(const std::vector<PermissionRow>& rows);
// The default group's texts: every permission granted.
StoredPermissionTexts DefaultPermissionTexts(int editionCode);

}  // namespace yj::shell
