// The login context: what the login leaves behind for the whole program, in
// one struct. Launchers copy it (or the values they need) into the module
// they open; a module window keeps its copy, so only windows opened after an
// operator switch see the new operator, unit and permissions (a rename of
// the operator logged in reaches the windows open too: operator_renames.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/login.h"
#include "shell/session/password_material.h"
#include "shell/session/permissions.h"

namespace yj::shell {

// One row of LoginAccountTable: a record of the unit's zzkm.edb.
struct AccountTableRow {
  std::string name;          // 总账科目
  std::string direction;     // 方向
  std::string shortcut;      // 快捷方式
  std::string recordNumber;  // the record number as text
  bool operator==(const AccountTableRow&) const = default;
};
using AccountTable = std::vector<AccountTableRow>;

// The general accounts of zzkm.edb at `path`, one row per record in record
// order (records flagged deleted are left out). A table that has no record
// or does not open gives the one row "", "真", "", "1". A damaged record is
// no account: it is passed over and said in `leftOut` ("zzkm.edb 有 N 行已
// 损坏，未列出（请用数据修复）"), "" when none was, for the caller to say
// beside the accounts it lists.
AccountTable LoadGeneralAccounts(std::string_view path, const PasswordEntry& databasePassword, std::string& leftOut);

struct LoginContext {
  std::string operatorName;       // LoginOperatorName
  std::string groupName;          // LoginGroupName: the full 分组
  std::string unitName;           // LoginUnitName
  std::string unitCode;           // LoginUnitCode
  std::string unitFolder;         // LoginUnitFolder: program folder + "\hsk\" + unit code
  PermissionLists permissions;    // LoginPermissionNames, LoginPermissionFlags
  // LoginOrganizationName, printed after "核算单位：" in titles: the name of
  // the accounting unit logged in to (entered in the accounting-units
  // window), so it follows the unit at an operator switch.
  std::string organizationName;
  std::string operatorDbPath;     // LoginOperatorDbPath: cdk\pswd.edb
  std::string customerFolder;     // LoginCustomerFolder: khk
  std::string personnelFolder;    // LoginPersonnelFolder: rsk
  std::string payrollFolder;      // LoginPayrollFolder: gzk
  std::string commissionFolder;   // LoginCommissionFolder: tck
  AccountTable accountTable;      // LoginAccountTable
  std::string accountTableLeftOut;  // the damaged records LoginAccountTable lacks (LoadGeneralAccounts)
  PasswordMaterial passwords;     // LoginCipherTable, LoginCipherKey
  int editionCode = EditionCode;  // EditionCode

  // The unit's zzkm.edb.
  std::string GeneralAccountPath() const;
};

// The context after a successful login (at start-up, and again at every
// operator switch): the login's values, the folders of the program folder,
// the organisation name (the unit's name) and the unit's general accounts.
// The password material is kept as the context held it.
void ApplyLogin(LoginContext& context, const LoginResult& login);

// The unit logged in as hsdw.edb holds it now: its name (unitName and
// organizationName) read again under the code logged in, after 设置核算单位
// may have renamed it. A unit table that does not read, or no unit of the
// code, leaves both as they are (the unit logged in is neither recoded nor
// deleted there). A new name is announced to the windows left open
// (AnnounceUnitRenamed, operator_renames.h).
void ReloadLoginUnit(LoginContext& context);

// The session as the operator table and the unit table hold it now, once
// they were put in place whole (an import, a restore): the rights the
// operator table grants the operator logged in (LoadOperatorPermissions:
// none once his group no longer lists him, or the table does not read), and
// the unit's name as ReloadLoginUnit reads it.
void FollowSessionTables(LoginContext& context);

// Reloads LoginAccountTable from the unit's zzkm.edb (after the chart of
// accounts changed), with what it passed over in accountTableLeftOut.
void ReloadAccountTable(LoginContext& context);

}  // namespace yj::shell
