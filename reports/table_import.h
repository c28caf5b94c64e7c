// 打开数据库: any table file of the store read into the designer grid: the
// field names as the title row, each field's type as its column's value type,
// one row per record (records marked deleted are left out; damaged ones,
// whose values cannot be read, too, and the outcome says how many: "t.edb 有
// N 行已损坏，未导入（请用数据修复）"). A table whose
// records or cells would exceed what a design file holds (1,000,000 rows,
// 4,000,000 cells) is refused with a message, so the grid can always be saved.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/session/outcome.h"

namespace yj::grid {
class GridModel;
}

namespace yj::reports {

// Asked when the table does not open without a password: the typed password,
// or nullopt when cancelled (then nothing happens and the outcome is ok with
// no message).
using PasswordPrompt = std::function<std::optional<std::string>()>;

// "打开数据库失败" when the table does not open with the typed password either;
// the grid is unchanged on any failure.
shell::Outcome ImportTableIntoGrid(grid::GridModel& grid, std::string_view path, const PasswordPrompt& askPassword);

}  // namespace yj::reports
