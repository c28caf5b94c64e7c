// The accounts the wage account sets post their wage voucher to (总账科目 and
// 明细科目 of gzzt.edb), as the chart of accounts finds and renames them.
//
// The chart of accounts sits below payroll and does not link it, yet a renamed
// account or a dropped column must reach the sets, or the next wage voucher
// posts to an account the chart no longer has; so these few routines are
// inline here, on the store alone. A missing gzzt.edb holds no set; one that
// exists but cannot be read is an error, never an empty table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/payroll_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/password_material.h"
#include "shell/table_access.h"

namespace yj::payroll {

// gzk\gzzt.edb of the program folder: the sets every unit's payroll uses.
inline std::string ProgramWageSetPath() { return fs::JoinPath(fs::InProgramFolder("gzk"), WageSetTableName); }

// The names of the sets that post to `account`, and when `detail` is not
// empty only those that post to that detail account of it. nullopt when the
// table exists but cannot be read.
inline std::optional<std::vector<std::string>> WageSetsPostingTo(std::string_view wageSetPath,
                                                                 const shell::PasswordEntry& password,
                                                                 std::string_view account,
                                                                 std::string_view detail = {}) {
  std::vector<std::string> names;
  if (!fs::FileExists(wageSetPath)) return names;
  store::Table table = shell::OpenDatabaseWithPassword(wageSetPath, password);
  if (!table.IsOpen()) return std::nullopt;
  const int name = table.FieldPosition("帐套");
  const int general = table.FieldPosition("总账科目");
  const int sub = table.FieldPosition("明细科目");
  const bool read = table.Scan([&](const store::RecordView& r) {
    if (!r.IsDeleted() && r.Text(general) == account && (detail.empty() || r.Text(sub) == detail))
      names.push_back(r.Text(name));
    return true;
  });
  if (!read) return std::nullopt;
  return names;
}

// Renames the general account the sets post to: 总账科目 `from` becomes
// `to`. False with the store's text in `error`.
inline bool RenameWageSetAccount(std::string_view wageSetPath, const shell::PasswordEntry& password,
                                 std::string_view from, std::string_view to, std::string* error = nullptr) {
  if (!fs::FileExists(wageSetPath)) return true;
  store::Table table = shell::OpenDatabaseWithPassword(wageSetPath, password);
  const int general = table.FieldPosition("总账科目");
  const bool ok = table.IsOpen() &&
                  table.ReplaceWhere([&](const store::RecordView& r) { return r.Text(general) == from; }, "总账科目",
                                     store::Value(std::string(to))) &&
                  table.Close();
  if (!ok && error) *error = table.IsOpen() ? store::LastStoreError() : table.LastError();
  return ok;
}

// Renames the detail account `from` of `account` to `to` in the sets that
// post to it. False with the store's text in `error`.
inline bool RenameWageSetDetail(std::string_view wageSetPath, const shell::PasswordEntry& password,
                                std::string_view account, std::string_view from, std::string_view to,
                                std::string* error = nullptr) {
  if (!fs::FileExists(wageSetPath)) return true;
  store::Table table = shell::OpenDatabaseWithPassword(wageSetPath, password);
  const int general = table.FieldPosition("总账科目");
  const int sub = table.FieldPosition("明细科目");
  const bool ok =
      table.IsOpen() &&
      table.ReplaceWhere([&](const store::RecordView& r) { return r.Text(general) == account && r.Text(sub) == from; },
                         "明细科目", store::Value(std::string(to))) &&
      table.Close();
  if (!ok && error) *error = table.IsOpen() ? store::LastStoreError() : table.LastError();
  return ok;
}

}  // namespace yj::payroll
