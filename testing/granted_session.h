// Test support for the windows whose commands ask, when they run, whether
// the operator logged in still holds their right (shell::MayActNow): an
// operator the program folder's operator table grants every right in one
// unit, and his session, for a window made without a login.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/password_material.h"
#include "shell/session/permissions.h"
#include "shell/session/session_rights.h"

namespace yj::testing {

inline constexpr const char* GrantedGroup = "测试组";
inline constexpr const char* GrantedOperator = "测试员";

// The session of `operatorName` of GrantedGroup in unit `unitCode`, whom
// cdk\pswd.edb of the program folder grants every right there: his group
// is added to the table (made when there is none; once per unit), so the
// operators a test set up stay as they were.
inline shell::LoggedInOperator GrantedSession(const shell::PasswordEntry& databasePassword,
                                              const std::string& unitCode = "1001",
                                              const std::string& operatorName = GrantedOperator) {
  const std::string path = shell::OperatorDbPath();
  const std::string password = shell::DecipherPassword(databasePassword);
  const shell::StoredPermissionTexts rights = shell::DefaultPermissionTexts(shell::EditionCode);
  EXPECT_TRUE(fs::CreateFolder(fs::ParentFolder(path)));
  if (!fs::FileExists(path).There()) {
    EXPECT_TRUE(store::CreateTable(path, shell::OperatorGroupFields(), password)) << store::LastStoreError();
  }
  const std::string units = shell::JoinMemberUnits({{"测试单位", unitCode}});
  for (const shell::OperatorGroupRecord& group : shell::ReadOperatorGroups(path, databasePassword)) {
    if (group.groupPath == GrantedGroup && group.members == std::vector<std::string>{operatorName} &&
        group.unitEntries == std::vector<std::string>{units})
      return {path, databasePassword, GrantedGroup, operatorName, unitCode};
  }
  store::Table table;
  EXPECT_TRUE(table.Open(path, password)) << table.LastError();
  EXPECT_TRUE(
      table.AddRecord({GrantedGroup, operatorName, "", rights.names, rights.flags, store::Value::Bytes(""), units}));
  EXPECT_TRUE(table.Close());
  return {path, databasePassword, GrantedGroup, operatorName, unitCode};
}

// A login context as the login leaves it for its operator (GrantedOperator
// when it names none) in `unitCode`, its password material already set: the
// launchers and the openers make his session of it.
inline void GrantLogin(shell::LoginContext& login, const std::string& unitCode = "1001") {
  const shell::LoggedInOperator session = GrantedSession(
      login.passwords.DatabasePassword(), unitCode, login.operatorName.empty() ? GrantedOperator : login.operatorName);
  login.operatorDbPath = session.operatorDbPath;
  login.groupName = session.groupName;
  login.operatorName = session.operatorName;
  login.unitCode = session.unitCode;
}

}  // namespace yj::testing
