// What the chart of accounts owes the wage account sets (gzk\gzzt.edb): each
// set posts its wage voucher to one general account and detail account (by
// default 管理费用 / 工资), so an account or column a set names is not
// deleted or dropped, and a rename carries into the sets (general_accounts,
// detail_accounts).
#pragma once

#include <string_view>

#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

// Success when no wage set posts to `account` (with `detail` not empty: to
// that detail account or column of it); otherwise a refusal naming the sets,
// "工资套“…”的工资凭证记入该<what>，不能<verb>". A wage-set table that
// cannot be read refuses too, with its reason.
shell::Outcome CheckNoWageSetPostsTo(const shell::AccountingContext& context, std::string_view account,
                                     std::string_view detail, std::string_view what, std::string_view verb);

}  // namespace yj::accounts
