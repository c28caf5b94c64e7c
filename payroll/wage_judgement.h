// The one judgement of what a record of gzjl.edb must be, the rules the
// payroll window's save keeps, asked of every record a route puts in place
// (导入, 恢复, 清理库恢复). A record no save would write is refused whole,
// naming the table and the record:
// - 帐套 not empty; 年 a whole year 1900..9999 (WageYear) and 月 1..12;
//   one record for each set, year and month;
// - 分割号 a whole number within the items of its 表头;
// - 数据 fits its 表头 (the one reading, ReadWageMonthText): one row per
//   employee and the 累计 row, each with one value per item and the 合计,
//   so no value lies where no column shows it;
// - every figure (each cell, 应发, 应扣 and their difference) within the
//   amount range (text::StoredAmountRefusal), as the save refuses them.
#pragma once

#include <string>
#include <string_view>

#include "payroll/wage_grid.h"
#include "shell/session/password_material.h"

namespace yj::payroll {

// A month as a stored 月 field holds it: its number when it is a whole
// 1..12, else 0.
int WageMonthNumber(std::string_view monthText);

// The first figure of a month beyond the amount range: the employees' rows
// first, then the totals (应发金额, 应扣金额, 实发金额), then the 累计 row
// ("张三的合计：金额超出范围（绝对值最大 999,999,999,999.99）"); "" when all
// lie within it.
std::string WageFiguresRefusal(std::string_view header, std::string_view data, int earningCount,
                               const WageTotals& totals);

// Why gzjl.edb at `path` holds a record the save would not write:
// "<shown> 第 N 行…"; "" when every record passes.
std::string JudgeWageTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                           std::string_view shown);

}  // namespace yj::payroll
