// The one judgement of what a record of a year's document table
// cwk\<年代码>cwltt.edb must be, the rules the document window's save keeps,
// asked of every record a route puts in place (导入, 恢复, 清理库恢复). A
// record no save would write is refused whole, naming the table and the
// record:
// - 单据号 not blank, and no other record of the table under it (the save's
//   "编号重复");
// - 日期 a date of the table's year (the year its file name codes,
//   YearDocumentTablePath), where the window looks for it;
// - 金额 within the amount range (text::StoredAmountRefusal).
#pragma once

#include <string>
#include <string_view>

#include "shell/session/password_material.h"

namespace yj::documents {

// Why the year table at `path` holds a document the save would not write:
// "<shown> 第 N 行…"; "" when every record passes.
std::string JudgeDocumentTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                               std::string_view shown);

}  // namespace yj::documents
