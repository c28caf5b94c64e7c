// The default operator that first-run setup stores in the group 管理员: a
// documented setting (docs/security.md) with a default and an environment
// override, like the system passwords. The login hint may show the default
// password only while it is still the operator's password.
//
// YANJI_DEFAULT_OPERATOR and YANJI_DEFAULT_PASSWORD, when set and not empty,
// replace the defaults "yyy" and "907"; their bytes are taken as they stand
// (keep them to ASCII). A value holding a list separator ("|", "&", "!") is
// not usable in the operator table, and the default is kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/operator_groups.h"
#include "shell/session/password_material.h"

namespace yj::shell {

inline constexpr std::string_view DefaultOperatorVariable = "YANJI_DEFAULT_OPERATOR";
inline constexpr std::string_view DefaultPasswordVariable = "YANJI_DEFAULT_PASSWORD";
inline constexpr std::string_view DefaultOperatorNameValue = "yyy";
inline constexpr std::string_view DefaultOperatorPasswordValue = "907";

// The settings in force, read afresh at every call.
std::string DefaultOperatorName();
std::string DefaultOperatorPassword();

// True when a member named DefaultOperatorName() in pswd.edb at
// `operatorDbPath` still has DefaultOperatorPassword() as password.
bool IsDefaultPasswordValid(std::string_view operatorDbPath, const PasswordEntry& databasePassword);
// The same over group rows already read (ReadOperatorGroups).
bool IsDefaultPasswordValid(const std::vector<OperatorGroupRecord>& groups);

// The caption of the login window's check box: "修改密码时隐藏密码内容" and,
// while the default password is valid, "  默认用户名：<name> 密码：<password>".
std::string LoginOptionCaption(bool defaultPasswordValid);

}  // namespace yj::shell
