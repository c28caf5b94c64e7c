// The accounting context: the values every accounting window works on, filled
// by LoadAccountingContext from the login context each time an accounting
// window is opened (the window keeps its own copy, so a window already open
// keeps what it was given). The windows that an accounting window opens (the
// first-level account editor, the settings import, the cost allocation, the
// carry-forward) share its context by reference.
#pragma once

#include <string>
#include <string_view>

#include "shell/books/unit_books.h"
#include "shell/session/login_context.h"
#include "shell/session/password_material.h"
#include "shell/session/session_rights.h"

namespace yj::shell {

struct AccountingContext {
  // CurrentUnitFolder, the database password entry (deciphered only where a
  // table is opened), OrganizationName printed after "核算单位：" and
  // CurrentOperatorName; VoucherDbPath is books.VoucherTablePath().
  UnitBooks books;
  // AccountTable: the unit's general accounts, read from zzkm.edb when the
  // context is made (never the login's copy, which a change of the chart in
  // another window leaves behind). A window that lists them again later
  // reads them again (shell::LoadGeneralAccounts).
  AccountTable accountTable;
  // AccountSideText: the direction chosen for the general account being
  // worked on ("真", "假" or empty). Empty at launch; every handler that
  // writes a direction sets it first.
  std::string accountSideText;
  // The operator's permissions: the windows an accounting window opens test
  // their routine's permission here (shell/windows/routine_guard.h).
  PermissionLists permissions;
  // The operator logged in: the commands of an accounting window ask whether
  // the operator table still grants him their right in the unit
  // (MayRunNow, shell/windows/routine_guard.h).
  LoggedInOperator session;
};

// The context of an accounting window from the login context, with the
// chart read again.
AccountingContext LoadAccountingContext(const LoginContext& login);

// The context of an accounting window over `books` (a window that opens an
// accounting window on the books it already works on); no permission is
// granted until the caller copies its own.
AccountingContext AccountingContextOver(const UnitBooks& books, const AccountTable& accountTable);

}  // namespace yj::shell
