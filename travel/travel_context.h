// The travel module's shared values, filled by its opener from the login
// context: the unit's data folder (where the claim table lies) and the
// database password entry every table of the module is opened with.
#pragma once

#include <string>

#include "shell/login_context.h"
#include "shell/password_material.h"

namespace yj::travel {

struct TravelContext {
  std::string dataFolder;               // program folder + "\hsk\" + unit code
  shell::PasswordEntry databasePassword;

  // dataFolder + "\clbx.edb".
  std::string ClaimTablePath() const;
};

// The opener's copy of what the module needs from the login context: the
// unit folder and the database password entry.
TravelContext TravelContextFrom(const shell::LoginContext& login);

// program folder + "\lsk\clcx.edb": the month's claims copied by a search.
std::string ClaimQueryTablePath();

}  // namespace yj::travel
