// Checked file names of the per-account tables.
#include "accounts/account_table_path.h"

#include "platform/fs/contained_path.h"

namespace yj::accounts {

// The name is checked on its own and again with the suffix, so a name that is plain alone but not
// once suffixed is still refused.
std::optional<std::string> AccountTableName(std::string_view account, std::string_view suffix) {
  if (!fs::IsPlainFileName(account)) return std::nullopt;
  std::string name(account);
  name += suffix;
  if (!fs::IsPlainFileName(name)) return std::nullopt;
  return name;
}

// The path is built only from a checked name, and a refusal passes through as nullopt.
std::optional<std::string> AccountTablePath(std::string_view folder, std::string_view account,
                                            std::string_view suffix) {
  const std::optional<std::string> name = AccountTableName(account, suffix);
  if (!name) return std::nullopt;
  return fs::PathInFolder(folder, *name);
}

std::string UnsafeAccountTableMessage(std::string_view account) {
  return "科目名称“" + std::string(account) + "”含有不能用于文件名的字符";
}

}  // namespace yj::accounts
