// Opening a table file of the books with the database password.
#pragma once

#include <string_view>

#include "platform/store/table.h"
#include "shell/password_material.h"

namespace yj::shell {

// Deciphers the database password from the calling module's password entry
// and opens the table file at `path` with it, without index files. The
// result of the open is not reported: a table that did not open comes back
// closed (IsOpen() false, LastError() says why), and reads on it see no
// records, as callers expect.
store::Table OpenDatabaseWithPassword(std::string_view path, const PasswordEntry& databasePassword);

}  // namespace yj::shell
