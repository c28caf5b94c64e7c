// Replacing some rows of a table in one step: the kept rows and the new ones
// are written into a new file in the scratch folder, which then replaces the
// table as one step. Any failure leaves the table exactly as it was.
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/table.h"
#include "platform/text/status.h"
#include "shell/session/password_material.h"

namespace yj::ledgers {

// Keeps the records (not marked deleted) for which `drop` is false, in
// order, then adds `added` (values in field order). Failed, with the table
// unchanged and the reason, when any step fails (a table that does not open
// among them).
Status ReplaceRows(std::string_view tablePath, const shell::PasswordEntry& password, const store::RecordTest& drop,
                   const std::vector<std::vector<store::Value>>& added);

}  // namespace yj::ledgers
