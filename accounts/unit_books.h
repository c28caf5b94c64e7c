// UnitBooks: the one value that says whose books a module works on: the
// unit folder hsk\<单位代码> that holds them, the database password entry
// their tables are opened with, the organisation printed in titles after
// "核算单位：" and the operator at work. A module's context holds one,
// filled by its opener from the login or the accounting context, in place
// of loose fields; the paths of the unit's tables come from it.
#pragma once

#include <string>
#include <string_view>

#include "shell/accounting_context.h"
#include "shell/login_context.h"
#include "shell/password_material.h"

namespace yj::accounts {

struct UnitBooks {
  std::string folder;
  shell::PasswordEntry databasePassword;
  std::string organizationName;
  std::string operatorName;

  // folder + "\" + table, for a table of the catalogue (shell/book_tables.h).
  std::string TablePath(std::string_view table) const;
  // folder + "\pz.edb".
  std::string VoucherTablePath() const;
};

UnitBooks UnitBooksFromLogin(const shell::LoginContext& login);
UnitBooks UnitBooksFromAccounting(const shell::AccountingContext& accounting);

}  // namespace yj::accounts
