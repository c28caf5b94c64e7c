// Replacing some rows of a table in one step: the kept rows and the new ones
// are written into a new file in the scratch folder, which then replaces the
// table as one step. Any failure leaves the table exactly as it was.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/store/table.h"
#include "platform/text/status.h"
#include "shell/session/password_material.h"

namespace yj::ledgers {

// The answer of ReplaceRows: failed with the reason, and with the count of
// damaged records when those were the reason.
struct [[nodiscard]] RowsReplaced : Status {
  std::int64_t damagedRecords = 0;
};

// Keeps the records (not marked deleted) for which `drop` is false, in
// order, then adds `added` (values in field order). Failed, with the table
// unchanged and the reason, when any step fails (a table that does not open
// among them). A damaged record cannot be read, so neither kept as it was
// nor tested: a table holding one is refused ("zzk.edb 有 N 行已损坏，
// 不能改写（请用数据修复）", `damagedRecords` N) and left as it stands.
RowsReplaced ReplaceRows(std::string_view tablePath, const shell::PasswordEntry& password,
                         const store::RecordTest& drop, const std::vector<std::vector<store::Value>>& added);

}  // namespace yj::ledgers
