// The one judgement of what a record of the roster hmc.edb must be, the
// rules the registration card's save keeps, asked of every record a route
// puts in place (导入, 恢复, 清理库恢复). A record no save would write is
// refused whole, naming the table and the record: its 档案编号, read as the
// key text the card stores (text::NormalizeKeyText), is not empty, and no
// other record holds it ("编号重复"); the roster and the card find an
// employee by it.
#pragma once

#include <string>
#include <string_view>

#include "shell/session/password_material.h"

namespace yj::personnel {

// Why the roster at `path` holds an employee the card would not save:
// "<shown> 第 N 行…"; "" when every record passes.
std::string JudgeRosterTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                             std::string_view shown);

}  // namespace yj::personnel
