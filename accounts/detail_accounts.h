// The detail level of a general account, as the chart window changes it:
// three-column detail accounts (slkm.edb) and the columns of a multi-column
// account (dlkm.edb).
//
// `account` is the general account of the selected chart row ("" when no
// data row is selected) and `direction` the 方向 its 资金类型 gives ("真",
// "假" or ""). Each routine checks in the order the window's messages
// follow, writes nothing when it refuses, and answers the message to show.
// The exclusion between detail accounts and columns is tested on the
// tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/chart_change.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

inline constexpr std::string_view NonZeroBalanceRefusal = "发现该科目已有余额且金额不为0，不能删除";
inline constexpr std::string_view TooManyColumns = "多栏科目最多只能设置12个栏目";

// 保存 under the three-column list: adds a detail account at the end of the
// account's records and sets the account's kind to 2 once the add
// succeeded.
shell::Outcome AddThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                                    std::string_view direction, std::string_view name);

// 修改: gives the detail account `oldName` of `account` the name `newName`
// and 方向 `direction`, and carries the new name into pz.edb (明细科目 of
// the lines whose 核算科目 is the account), mxbb.edb (明细科目) and
// dwxx.edb (单位名称 under the account), and the wage sets of gzzt.edb
// that post to it. The tables go back as they were when a step fails.
shell::Outcome RenameThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                                       std::string_view direction, std::string_view oldName,
                                       std::string_view newName, const FaultHook& faults = {});

// 删除: removes the detail account `name` of `account` with its (zero)
// mxbb.edb rows, refused while voucher lines or non-zero detail balances use
// it or a wage set posts to it. `kindBecamePlain` tells when it was the
// account's last one (the kind is then 1).
shell::Outcome DeleteThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                                       std::string_view name, bool* kindBecamePlain = nullptr,
                                       const FaultHook& faults = {});

// 添加: adds the column `name` to dlkm.edb at once (the structure follows
// only at 保存). `listed` are the columns the window's list shows now
// (for the duplicate test and the twelve-column limit).
shell::Outcome AddColumn(const shell::AccountingContext& context, std::string_view account,
                         std::string_view direction, std::string_view name, const std::vector<std::string>& listed);

}  // namespace yj::accounts
