// The default operator setting and the login hint.
#include "shell/session/default_operator.h"

#include <cstdlib>

#include "platform/cipher/password_hash.h"
#include "shell/session/operator_groups.h"

namespace yj::shell {

namespace {

// Reads the environment afresh at each call; a variable unset, empty or holding a list separator
// gives `fallback`.
std::string Setting(std::string_view variable, std::string_view fallback) {
  const char* value = std::getenv(std::string(variable).c_str());
  if (value == nullptr || *value == '\0' || HasListSeparator(value)) return std::string(fallback);
  return value;
}

}  // namespace

std::string DefaultOperatorName() { return Setting(DefaultOperatorVariable, DefaultOperatorNameValue); }
std::string DefaultOperatorPassword() { return Setting(DefaultPasswordVariable, DefaultOperatorPasswordValue); }

bool IsDefaultPasswordValid(std::string_view operatorDbPath, const PasswordEntry& databasePassword) {
  // Reads the group rows, then checks them as the overload below does.
  return IsDefaultPasswordValid(ReadOperatorGroups(operatorDbPath, databasePassword));
}

bool IsDefaultPasswordValid(const std::vector<OperatorGroupRecord>& groups) {
  const std::string name = DefaultOperatorName();
  const std::string password = DefaultOperatorPassword();
  for (const auto& group : groups) {
    for (std::size_t i = 0; i < group.members.size(); ++i) {
      // Hashes are matched by index with members, so each group's two lists are taken to be
      // parallel; the first member with the name and a matching hash answers true.
      if (group.members[i] == name && cipher::VerifyPassword(group.passwordHashes[i], password)) return true;
    }
  }
  return false;
}

std::string LoginOptionCaption(bool defaultPasswordValid) {
  std::string caption = "修改密码时隐藏密码内容";
  // The password is only appended while it still verifies, so a changed password is never shown.
  if (defaultPasswordValid) caption += "  默认用户名：" + DefaultOperatorName() + " 密码：" + DefaultOperatorPassword();
  return caption;
}

}  // namespace yj::shell
