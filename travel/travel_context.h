// The travel module's shared values, filled by its opener from the login
// context: the unit's books, whose folder holds the claim table and whose
// database password entry opens every table of the module.
#pragma once

#include <string>

#include "shell/books/unit_books.h"
#include "shell/session/login_context.h"
#include "shell/session/session_rights.h"

namespace yj::travel {

struct TravelContext {
  shell::UnitBooks books;
  // The operator logged in: 保存, 查询 and 打印 ask whether the operator
  // table still grants him 差旅专管 in the unit (shell::MayRunNow).
  shell::LoggedInOperator session;

  // The unit's clbx.edb.
  std::string ClaimTablePath() const;
};

// The opener's copy of what the module needs from the login context: the
// unit's books.
TravelContext TravelContextFrom(const shell::LoginContext& login);

// program folder + "\lsk\lsb\clcx.edb" (a work table, lsk\lsb, that every
// start removes): the month's claims copied by a search.
std::string ClaimQueryTablePath();

}  // namespace yj::travel
