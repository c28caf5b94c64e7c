// The accounting context: the values every accounting window works on, filled
// by LoadAccountingContext from the login context each time an accounting
// window is opened (the window keeps its own copy, so a window already open
// keeps what it was given). The windows that an accounting window opens (the
// first-level account editor, the settings import, the cost allocation, the
// carry-forward) share its context by reference.
#pragma once

#include <string>
#include <string_view>

#include "shell/login_context.h"
#include "shell/password_material.h"

namespace yj::shell {

struct AccountingContext {
  int type = 0;                     // the accounting window type 1..10
  std::string currentUnitFolder;    // CurrentUnitFolder: program folder + "\hsk\" + unit code
  std::string voucherDbPath;        // VoucherDbPath: CurrentUnitFolder + "\pz.edb"
  std::string currentOperatorName;  // CurrentOperatorName
  std::string organizationName;     // OrganizationName, printed after "核算单位："
  AccountTable accountTable;        // AccountTable: a copy of the login's account table
  // The password material (DbPasswordCipher, DbPasswordKey): deciphered
  // only where a table is opened.
  PasswordMaterial passwords;
  // AccountSideText: the direction chosen for the general account being
  // worked on ("真", "假" or empty). Empty at launch; every handler that
  // writes a direction sets it first.
  std::string accountSideText;

  PasswordEntry DatabasePassword() const { return passwords.DatabasePassword(); }
  // A table or file of the unit folder: CurrentUnitFolder + "\" + name.
  std::string UnitPath(std::string_view name) const;
};

// The context of accounting window `type` from the login context.
AccountingContext LoadAccountingContext(const LoginContext& login, int type);

}  // namespace yj::shell
