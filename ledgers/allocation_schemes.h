// Allocation schemes: named sets of percentages, one per column of a
// multi-column account, in the unit's fpfa.edb (one row per column; the rows
// of one scheme lie together).
//
// Rules kept:
// - Saving replaces the scheme's rows (same 总账科目 and 方案名称) by the new
//   ones appended at the end, percentages adding up to 100 within 1e-7.
//   The rows are replaced in one step (table_rewrite.h): any failed write
//   leaves the old rows and says "保存失败". A missing fpfa.edb is said, not
//   passed silently.
// - A reader names an fpfa.edb or structure table that exists and cannot be
//   read; only a missing one reads as holding nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::ledgers {

struct SchemeShare {
  std::string column;
  double percent = 0;
};

// The reads of fpfa.edb below: a unit without fpfa.edb has no schemes (an
// empty answer); one that exists and cannot be read fails with the reason,
// never reads as empty.

// The account's scheme names in table order, each once (the allocation
// window's list). These readers count the damaged records of fpfa.edb they
// pass over in `leftOut`, for the window to say.
Result<std::vector<std::string>> SchemeNamesInTableOrder(std::string_view unitFolder,
                                                         const shell::PasswordEntry& password, std::string_view account,
                                                         accounts::LeftOut& leftOut);
// The same names in ascending byte order (the scheme editor's list).
Result<std::vector<std::string>> SchemeNamesSorted(std::string_view unitFolder, const shell::PasswordEntry& password,
                                                   std::string_view account, accounts::LeftOut& leftOut);
// The stored rows of one scheme, in table order.
Result<std::vector<SchemeShare>> LoadAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                                      std::string_view account, std::string_view name,
                                                      accounts::LeftOut& leftOut);
// One percentage per column: the scheme's first row of that column, else 0.
// Refused while fpfa.edb holds damaged records ("fpfa.edb 有 N 行已损坏，
// 不能分配（请用数据修复）"): one of them may be a row of the scheme.
Result<std::vector<double>> SchemePercentages(std::string_view unitFolder, const shell::PasswordEntry& password,
                                              std::string_view account, std::string_view name,
                                              const std::vector<std::string>& columns);
// Percentage texts as typed; a text that is no number counts 0.
shell::Outcome SaveAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                    std::string_view account, std::string_view name,
                                    const std::vector<SchemeShare>& shares);

// The column names of the account's structure table <account>fzpzmb.edb
// (its fields from the 11th on). Failed when the table is missing (`missing`:
// no structure, or a name that can be no file name) or cannot be read. A
// struct and not a Result: a failed read still says whether it was missing.
struct [[nodiscard]] StructureRead : Status {
  std::vector<std::string> columns;
  bool missing = false;
};
StructureRead StructureColumns(std::string_view unitFolder, const shell::PasswordEntry& password,
                               std::string_view account);

}  // namespace yj::ledgers
