// Inside the sample books and the first-run setup: making a table from its
// field list with its records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "platform/store/value.h"
#include "shell/session/outcome.h"

namespace yj::maintenance {

using TableRows = std::vector<std::vector<store::Value>>;

// Creates the table at `path` (replacing one there) under `password` and
// adds the rows with their values in field order.
shell::Outcome WriteTable(std::string_view path, const std::vector<store::FieldSpec>& fields,
                          const std::string& password, const TableRows& rows = {});

}  // namespace yj::maintenance
