// The one judgement of what a record of a unit's bbzt.edb must be, the rules
// 报表管理's 添加 keeps, asked of every record a route puts in place (导入,
// 恢复, 清理库恢复). A record no window would write is refused whole, naming
// the table and the record: its 名称 is a name CheckReportName takes (never
// empty, no separator, no "..": a name reaches a design file grf\<名称>.egd
// only so), and no other record holds it ("名称存在").
#pragma once

#include <string>
#include <string_view>

#include "shell/session/password_material.h"

namespace yj::reports {

// Why bbzt.edb at `path` holds a report 添加 would not write:
// "<shown> 第 N 行…"; "" when every record passes.
std::string JudgeReportTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                             std::string_view shown);

}  // namespace yj::reports
