// The wage sets' accounts. See wage_set_accounts.h.
#include "accounts/wage_set_accounts.h"

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/table_access.h"

namespace yj::accounts {

std::string ProgramWageSetPath() { return fs::JoinPath(fs::InProgramFolder("gzk"), WageSetTableName); }

std::optional<std::vector<std::string>> WageSetsPostingTo(std::string_view wageSetPath,
                                                          const shell::PasswordEntry& password,
                                                          std::string_view account, std::string_view detail) {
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

bool RenameWageSetAccount(std::string_view wageSetPath, const shell::PasswordEntry& password, std::string_view from,
                          std::string_view to, std::string* error) {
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

bool RenameWageSetDetail(std::string_view wageSetPath, const shell::PasswordEntry& password, std::string_view account,
                         std::string_view from, std::string_view to, std::string* error) {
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

}  // namespace yj::accounts
