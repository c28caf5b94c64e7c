// The values the ledger windows share, filled by the module's opener from
// the login (or accounting) context: the unit, its voucher table, the
// organisation printed in titles, the database password entry and the
// unit's general accounts.
#pragma once

#include <string>

#include "shell/accounting_context.h"
#include "shell/login_context.h"
#include "shell/password_material.h"

namespace yj::ledgers {

struct LedgerContext {
  std::string unitFolder;
  std::string voucherPath;  // unitFolder + "\pz.edb"
  std::string organizationName;
  std::string operatorName;
  shell::PasswordEntry databasePassword;
  shell::AccountTable accountTable;  // 总账科目, 方向, 快捷方式 in table order
};

LedgerContext LedgerContextFromLogin(const shell::LoginContext& login);
LedgerContext LedgerContextFromAccounting(const shell::AccountingContext& accounting);

// "年" "月" texts of today.
std::string TodayYearText();
std::string TodayMonthText();
int TodayDay();

}  // namespace yj::ledgers
