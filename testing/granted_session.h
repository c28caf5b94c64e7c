// Test support for the windows whose commands ask, when they run, whether
// the operator logged in still holds their right (shell::MayActNow): an
// operator the program folder's operator table grants every right in one
// unit, and his session, for a window made without a login.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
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
// cdk\pswd.edb of the program folder grants every right there: his group's
// one record is added to the table (made when there is none), or, when it
// stands, lists him with the unit from then on, so the operators a test set
// up stay as they were and the table keeps one record of each group.
inline shell::LoggedInOperator GrantedSession(const shell::PasswordEntry& databasePassword,
                                              const std::string& unitCode = "1001",
                                              const std::string& operatorName = GrantedOperator) {
  const std::string path = shell::OperatorDbPath();
  const std::string password = shell::DecipherPassword(databasePassword);
  const shell::LoggedInOperator session{path, databasePassword, GrantedGroup, operatorName, unitCode};
  EXPECT_TRUE(fs::CreateFolder(fs::ParentFolder(path)));
  if (!fs::FileExists(path).There()) {
    EXPECT_TRUE(store::CreateTable(path, shell::OperatorGroupFields(), password)) << store::LastStoreError();
  }
  const shell::UnitRef unit{"测试单位", unitCode};
  store::Table table;
  for (const shell::OperatorGroupRecord& group : shell::ReadOperatorGroups(path, databasePassword)) {
    if (group.groupPath != GrantedGroup) continue;
    std::vector<std::string> members = group.members;
    std::vector<std::string> hashes = group.passwordHashes;
    std::vector<std::string> units = group.unitEntries;
    hashes.resize(members.size());
    units.resize(members.size());
    const auto at = std::find(members.begin(), members.end(), operatorName);
    if (at == members.end()) {
      members.push_back(operatorName);
      hashes.push_back("");
      units.push_back(shell::JoinMemberUnits({unit}));
    } else {
      std::vector<shell::UnitRef> his = shell::ParseMemberUnits(units[std::size_t(at - members.begin())]);
      const bool listed = std::any_of(his.begin(), his.end(), [&](const shell::UnitRef& u) {
        return shell::MemberUnitCodeText(u) == shell::MemberUnitCodeText(unit);
      });
      if (listed) return session;
      his.push_back(unit);
      units[std::size_t(at - members.begin())] = shell::JoinMemberUnits(his);
    }
    EXPECT_TRUE(table.Open(path, password)) << table.LastError();
    EXPECT_TRUE(table.GoTo(group.recordNumber));
    EXPECT_TRUE(table.Write("姓名", text::JoinTextArray(members, "|")));
    EXPECT_TRUE(table.Write("密码", text::JoinTextArray(hashes, "|")));
    EXPECT_TRUE(table.Write("单位", text::JoinTextArray(units, "|")));
    EXPECT_TRUE(table.Close());
    return session;
  }
  const shell::StoredPermissionTexts rights = shell::DefaultPermissionTexts(shell::EditionCode);
  EXPECT_TRUE(table.Open(path, password)) << table.LastError();
  EXPECT_TRUE(table.AddRecord({GrantedGroup, operatorName, "", rights.names, rights.flags, store::Value::Bytes(""),
                               shell::JoinMemberUnits({unit})}));
  EXPECT_TRUE(table.Close());
  return session;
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
