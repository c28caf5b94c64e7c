// The values the ledger windows share, filled by the module's opener from
// the login (or accounting) context: the unit's books (folder, database
// password entry, organisation printed in titles, operator; the voucher
// table's path comes from them) and the unit's general accounts.
#pragma once

#include <string>

#include "shell/books/accounting_context.h"
#include "shell/books/unit_books.h"
#include "shell/session/login_context.h"
#include "shell/session/password_material.h"
#include "shell/session/session_rights.h"

namespace yj::ledgers {

struct LedgerContext {
  shell::UnitBooks books;            // the unit folder, password, organisation, operator
  shell::AccountTable accountTable;  // 总账科目, 方向, 快捷方式 in table order
  shell::PermissionLists permissions;  // the operator's, for the routines a ledger window opens
  shell::LoggedInOperator session;     // the operator logged in, whose right a routine it opens asks again
};

LedgerContext LedgerContextFromLogin(const shell::LoginContext& login);
LedgerContext LedgerContextFromAccounting(const shell::AccountingContext& accounting);

// "年" "月" texts of today.
std::string TodayYearText();
std::string TodayMonthText();
int TodayDay();

}  // namespace yj::ledgers
