// UnitBooks: the one value that says whose books a module works on: the
// unit folder hsk\<单位代码> that holds them, the database password entry
// their tables are opened with, the organisation printed in titles after
// "核算单位：" and the operator at work. Every module context holds one,
// filled by its opener from the login or the accounting context, in place
// of loose fields; the paths of the unit's tables come from it and the
// catalogue of their names (shell/books/book_tables.h).
//
// The password stays enciphered here: `databasePassword` is the entry of
// the login's password material with its key text, as every module's copy
// is; it is deciphered only where a table is opened
// (shell::OpenBookTable, or shell::DecipherPassword right at an
// open), so a context copied into a window never holds the password in the
// clear.
#pragma once

#include <string>
#include <string_view>

#include "shell/session/login_context.h"
#include "shell/session/password_material.h"

namespace yj::shell {

struct UnitBooks {
  std::string folder;  // program folder + "\hsk\" + unit code
  PasswordEntry databasePassword;
  std::string organizationName;
  // The operator at work. A window that stays open and writes under this
  // name follows a rename of the operator logged in
  // (shell::FollowOperatorRenames, shell/session/operator_renames.h).
  std::string operatorName;

  // folder + "\" + table, for a table or file of the catalogue.
  std::string TablePath(std::string_view table) const;
  // folder + "\pz.edb".
  std::string VoucherTablePath() const;
};

UnitBooks UnitBooksFromLogin(const LoginContext& login);

}  // namespace yj::shell
