// Test support for the operator, unit and tree data: a temporary program
// folder with the password material of the run, and writers of the small
// pswd.edb and hsdw.edb each case needs. Passwords are hashed at the
// minimum cost.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/password_material.h"
#include "shell/session/permissions.h"
#include "testing/temp_program_folder.h"

namespace yj::shell::testing {

struct GroupSpec {
  std::string path;
  std::vector<std::string> members;
  std::vector<std::string> passwords;  // in the clear; hashed when written ("" stays empty)
  std::vector<std::string> units;      // one 单位 entry per member
  std::string names = {};              // 名称; the default list when empty
  std::string flags = {};              // 权限; the default flags when names is empty
};

class OperatorDataTest : public ::testing::Test {
 protected:
  OperatorDataTest() : m_material(BuildPasswordMaterial()) {
    cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
    fs::CreateFolder(m_folder / "cdk");
  }

  PasswordEntry Db() const { return m_material.DatabasePassword(); }
  std::string DbText() const { return DecipherPassword(Db()); }

  void WriteOperators(const std::vector<GroupSpec>& groups) {
    ASSERT_TRUE(store::CreateTable(OperatorDbPath(), OperatorGroupFields(), DbText())) << store::LastStoreError();
    store::Table table;
    ASSERT_TRUE(table.Open(OperatorDbPath(), DbText()));
    for (const auto& g : groups) {
      std::vector<std::string> hashes;
      for (const auto& p : g.passwords) hashes.push_back(p.empty() ? "" : cipher::HashPassword(p));
      StoredPermissionTexts permissions{g.names, g.flags};
      if (g.names.empty()) permissions = DefaultPermissionTexts(EditionCode);
      ASSERT_TRUE(table.AddRecord({g.path, text::JoinTextArray(g.members, "|"), text::JoinTextArray(hashes, "|"), permissions.names,
                                   permissions.flags, store::Value::Bytes("r"), text::JoinTextArray(g.units, "|")}));
    }
    ASSERT_TRUE(table.Close());
  }

  struct UnitSpec {
    double code;
    std::string name;
  };
  void WriteUnits(const std::vector<UnitSpec>& units) {
    const std::string path = m_folder / "cdk\\hsdw.edb";
    ASSERT_TRUE(store::CreateTable(path, AccountingUnitFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(path, DbText()));
    for (const auto& u : units) ASSERT_TRUE(table.AddRecord({u.code, u.name, "地址", "法人", "电话"}));
    ASSERT_TRUE(table.Close());
  }

  // The 单位 entries of every group, in table order.
  std::vector<std::string> StoredUnitEntries() {
    std::vector<std::string> entries;
    for (const auto& g : ReadOperatorGroups(OperatorDbPath(), Db())) {
      for (const auto& e : g.unitEntries) entries.push_back(e);
    }
    return entries;
  }

  yj::testing::TempProgramFolder m_folder;
  PasswordMaterial m_material;
};

}  // namespace yj::shell::testing
