// The payroll tables in the payroll folder gzk: gzzt.edb (wage account sets)
// and gzjl.edb (one wage table per set and month). No window creates them;
// the pristine tree carries both. This is the one place their fields are
// written down.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "accounts/wage_set_accounts.h"
#include "platform/store/field.h"

namespace yj::payroll {

// The wage sets' table is named where the chart of accounts, below the
// payroll, reaches the accounts the sets post to.
using accounts::WageSetTableName;
// The payroll folder of the program folder, which holds both tables.
inline constexpr std::string_view PayrollFolderName = "gzk";
inline constexpr std::string_view WageTableName = "gzjl.edb";
// Widths of the text fields a user types into: 帐套, 总账科目, 明细科目.
inline constexpr std::uint32_t WageSetNameWidth = 30;
inline constexpr std::uint32_t WageAccountWidth = 18;
inline constexpr std::uint32_t WageDetailWidth = 40;

// The field names of the two tables, the one way code reads and writes them.
namespace set_field {
inline constexpr const char *Name = "帐套", *Employees = "姓名", *Earnings = "加方", *Deductions = "减方",
                              *Numbers = "编号", *Account = "总账科目", *Detail = "明细科目";
}
namespace wage_field {
inline constexpr const char *Set = "帐套", *Year = "年", *Month = "月", *Data = "数据", *Header = "表头",
                              *Split = "分割号", *Earned = "应发", *Deducted = "应扣";
}

// WageAccountSet: 帐套 text(30), 姓名, 加方, 减方, 编号 (memo: lists joined
// by "!"), 总账科目 text(18), 明细科目 text(40).
std::vector<store::FieldSpec> WageSetFields();
// WageTable: 帐套 text(30), 年 text(10), 月 text(4), 数据, 表头 (memo),
// 分割号 text(10), 应发, 应扣 text(20).
std::vector<store::FieldSpec> WageTableFields();

}  // namespace yj::payroll
