// The one judgement of what a record of a unit's clbx.edb must be, the rules
// the claim window's save keeps, asked of every record a route puts in
// place (导入, 恢复, 清理库恢复). A record no save would write is refused
// whole, naming the table and the record:
// - 编号 a whole number above 0 (ParseClaimNumber's rule), one record each;
// - 表头 holds the three dates of the header boxes, each a calendar date
//   (HeaderFromText reads it), and 日期 is the date of preparation, by
//   which the history query selects the claim;
// - every figure of 内容 and the advance within the amount range
//   (ClaimAmountsRefusal, as the save refuses them).
#pragma once

#include <string>
#include <string_view>

#include "shell/session/password_material.h"

namespace yj::travel {

// Why clbx.edb at `path` holds a claim the save would not write:
// "<shown> 第 N 行…"; "" when every record passes.
std::string JudgeClaimTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                            std::string_view shown);

}  // namespace yj::travel
