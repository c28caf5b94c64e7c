// Moving the sample data of the pristine tree into the current period, right
// after the tree was copied over the program folder: the sample vouchers and
// summaries of unit 1001 fall in today's month, and its sample balances
// become the opening balances of this year (rows of last year's December).
//
// Tables and fields written (paths under the program folder):
//   hsk\1001\bb.edb, mxbb.edb         年 = this year - 1, 月 = 12, 日 = today's day
//   hsk\1001\pz.edb, zzk.edb,
//   hsk\1001\管理费用fzpz.edb          年, 月, 日 = today
//   gzk\gzjl.edb (first record only)   年, 月 = this year and month as texts
// Only these date fields change. Today is read once, so a run across
// midnight still gives every record the same date. A missing table is
// passed over.
#pragma once

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// The tables shift as one change set (journalled in the program folder): a
// table that exists and cannot be rewritten fails the whole shift, naming
// the table and why, and leaves every table as it was.
shell::Outcome ShiftSampleDates(const shell::PasswordEntry& databasePassword);

}  // namespace yj::maintenance
