// The travel module's shared values, filled by its opener from the login
// context: the unit's books, whose folder holds the claim table and whose
// database password entry opens every table of the module.
#pragma once

#include <string>

#include "shell/session/login_context.h"
#include "shell/books/unit_books.h"

namespace yj::travel {

struct TravelContext {
  shell::UnitBooks books;

  // The unit's clbx.edb.
  std::string ClaimTablePath() const;
};

// The opener's copy of what the module needs from the login context: the
// unit's books.
TravelContext TravelContextFrom(const shell::LoginContext& login);

// program folder + "\lsk\clcx.edb": the month's claims copied by a search.
std::string ClaimQueryTablePath();

}  // namespace yj::travel
