// The accounts the wage account sets post their wage voucher to (总账科目 and
// 明细科目 of gzk\gzzt.edb), as the chart of accounts finds and renames them.
//
// The payroll owns the wage sets, but a renamed account or a dropped column
// must reach them, or the next wage voucher posts to an account the chart no
// longer has. The chart of accounts sits below payroll, so these routines
// and the table's name live here, on the store alone, and the payroll names
// the table by this constant too. A missing gzzt.edb holds no set; one that
// exists but cannot be read is an error, never an empty table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/session/password_material.h"

namespace yj::accounts {

// The wage sets of every unit's payroll, in the payroll folder gzk.
inline constexpr std::string_view WageSetTableName = "gzzt.edb";

// gzk\gzzt.edb of the program folder: the sets every unit's payroll uses.
std::string ProgramWageSetPath();

using WageSets = Result<std::vector<std::string>>;
// The names of the sets that post to `account`, and when `detail` is not
// empty only those that post to that detail account of it. Fails when the
// table exists but cannot be read, or holds damaged records (one of them may
// post to the account).
WageSets WageSetsPostingTo(std::string_view wageSetPath, const shell::PasswordEntry& password,
                           std::string_view account, std::string_view detail = {});

// Renames the general account the sets post to: 总账科目 `from` becomes
// `to`. Fails with the store's text.
Status RenameWageSetAccount(std::string_view wageSetPath, const shell::PasswordEntry& password, std::string_view from,
                            std::string_view to);

// Renames the detail account `from` of `account` to `to` in the sets that
// post to it. Fails with the store's text.
Status RenameWageSetDetail(std::string_view wageSetPath, const shell::PasswordEntry& password,
                           std::string_view account, std::string_view from, std::string_view to);

}  // namespace yj::accounts
