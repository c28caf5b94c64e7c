// Searching a table by condition with an answer that tells "none" from "could
// not read": Table::FindFirst answers 0 for both, which a check that must
// refuse on an unread table cannot use.
#pragma once

#include <cstdint>

#include "platform/store/table.h"
#include "platform/text/status.h"

namespace yj::store {

// `record` is the number of the first live record at or after `from` that
// passes the test, 0 when none does; not ok (and `record` 0) when the table
// is not open or a read failed, with the store's reason in `error`.
struct [[nodiscard]] Found : Status {
  std::int64_t record = 0;
};

Found FindFirstRecord(const Table& table, const RecordTest& test, std::int64_t from = 1);

}  // namespace yj::store
