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
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.h"
#include "shell/password_material.h"

namespace yj::ledgers {

struct SchemeShare {
  std::string column;
  double percent = 0;
};

// The account's scheme names in table order, each once (the allocation
// window's list).
std::vector<std::string> SchemeNamesInTableOrder(std::string_view unitFolder, const shell::PasswordEntry& password,
                                                 std::string_view account);
// The same names in ascending byte order (the scheme editor's list).
std::vector<std::string> SchemeNamesSorted(std::string_view unitFolder, const shell::PasswordEntry& password,
                                           std::string_view account);
// The stored rows of one scheme, in table order.
std::vector<SchemeShare> LoadAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                              std::string_view account, std::string_view name);
// One percentage per column: the scheme's first row of that column, else 0.
std::vector<double> SchemePercentages(std::string_view unitFolder, const shell::PasswordEntry& password,
                                      std::string_view account, std::string_view name,
                                      const std::vector<std::string>& columns);
// Percentage texts as typed; a text that is no number counts 0.
shell::Outcome SaveAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                    std::string_view account, std::string_view name,
                                    const std::vector<SchemeShare>& shares);

// The column names of the account's structure table <account>fzpzmb.edb
// (its fields from the 11th on); false when the table is missing.
bool StructureColumns(std::string_view unitFolder, const shell::PasswordEntry& password, std::string_view account,
                      std::vector<std::string>& columns);

}  // namespace yj::ledgers
