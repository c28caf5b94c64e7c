// Test support: a seeded program folder with the personnel folder rsk laid
// out as first-run setup leaves it (empty roster of the default design),
// and a way to add employees.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "personnel/roster_employees.h"
#include "platform/fs/fs.h"
#include "platform/text/date_time.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/tree_nodes.h"

namespace yj::personnel::testing {

// A tree of (title, level) nodes in pre-order, numbered as a load numbers them.
inline shell::TreeNodes TreeOf(const std::vector<std::pair<std::string, int>>& titles) {
  shell::TreeNodes nodes;
  for (const auto& [title, level] : titles) {
    shell::TreeNodeRecord node;
    node.title = title;
    node.level = level;
    nodes.push_back(node);
  }
  shell::NumberTreeNodes(nodes);
  return nodes;
}

class PersonnelTest : public maintenance::testing::SeededFolderTest {
 protected:
  void SetUp() override {
    SeededFolderTest::SetUp();
    ASSERT_TRUE(fs::CopyFolderTree(Path("ys\\rsk"), Path("rsk")));
  }
  std::string Folder() const { return Path("rsk"); }
  std::string Roster() const { return RosterTablePath(Folder()); }
  // What the roster's readers said of damaged records they passed over.
  std::string m_leftOut;

  // Adds an employee; `more` holds other fields by name (dates as serials
  // given by text through the store's conversion).
  void AddEmployee(const std::string& number, const std::string& name, const std::string& department,
                   const std::map<std::string, store::Value>& more = {}) {
    store::Table table = Open("rsk\\hmc.edb");
    ASSERT_TRUE(table.IsOpen()) << table.LastError();
    ASSERT_TRUE(table.AddBlankRecord());
    ASSERT_TRUE(table.Write("档案编号", store::Value(number)));
    ASSERT_TRUE(table.Write("姓名", store::Value(name)));
    ASSERT_TRUE(table.Write("部门", store::Value(department)));
    for (const auto& [field, value] : more) ASSERT_TRUE(table.Write(field, value)) << field;
    ASSERT_TRUE(table.Close());
  }

  static store::Value Day(int year, int month, int day) {
    return store::Value::Date(text::DateSerial({year, month, day, 0, 0, 0}));
  }
};

}  // namespace yj::personnel::testing
