// The department tree's save: names unique among siblings, and the roster's
// 部门 paths renamed together with the tree (its kills: roster_kill_test.cpp).
#include <gtest/gtest.h>

#include "personnel/department_tree.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_employees.h"
#include "personnel/tests/personnel_fixture.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "testing/damaged_records.h"

namespace yj::personnel {
namespace {

using testing::PersonnelTest;
using testing::TreeOf;

class DepartmentTreeTest : public PersonnelTest {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    AddEmployee("10000", "甲", "集团总部\\办公室");
    AddEmployee("10001", "乙", "集团总部\\办公室\\文秘");
    AddEmployee("10003", "丙", "集团总部\\企管部");
    AddEmployee("10006", "丁", "集团总部\\财务部");
    AddEmployee("10007", "戊", "集团总部\\办公室二");
    ASSERT_TRUE(shell::SaveTreeToTable(TreePath(), Db(), m_saved).ok);
  }
  std::string TreePath() const { return fs::JoinPath(Folder(), DepartmentTableName); }
  std::string Image() const { return Path("lsk\\cmfl.dat"); }
  std::vector<std::string> Departments() {
    std::vector<std::string> out;
    const RosterEmployees read = ReadRosterEmployees(Folder(), Db(), m_leftOut);
    for (const auto& e : read.value()) out.push_back(e.department);
    return out;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    const auto nodes = shell::ReadTreeTable(TreePath(), Db());
    for (const auto& n : nodes.value()) out.push_back(n.title);
    return out;
  }
  shell::TreeNodes m_saved =
      TreeOf({{"集团总部", 1}, {"办公室", 2}, {"文秘", 3}, {"企管部", 2}, {"财务部", 2}, {"办公室二", 2}});
};

TEST(DepartmentNames, SiblingsBearDistinctNamesAndNewNodesTakeAFreeOne) {
  const shell::TreeNodes nodes =
      TreeOf({{"总部", 1}, {"财务", 2}, {"新项目", 3}, {"新项目", 2}, {"新项目2", 2}, {"分部", 1}, {"财务", 2}});
  struct Case {
    int index;
    const char* title;
    bool sibling;
  };
  for (const Case& c : {Case{1, "新项目", true}, Case{1, "财务", false}, Case{2, "财务", false}, Case{5, "总部", true},
                        Case{6, "新项目", false}, Case{0, "分部", true}})
    EXPECT_EQ(SiblingBearsTitle(nodes, c.index, c.title), c.sibling) << c.index << " " << c.title;
  EXPECT_EQ(FreeSiblingTitle(nodes, 2, "新项目"), "新项目");  // its namesake is no sibling
  const shell::TreeNodes added = TreeOf({{"总部", 1}, {"新项目", 2}, {"新项目2", 2}, {"新项目", 2}});
  EXPECT_EQ(FreeSiblingTitle(added, 3, "新项目"), "新项目3");
  EXPECT_EQ(DuplicateSiblingTitle(nodes), "");
  EXPECT_EQ(DuplicateSiblingTitle(TreeOf({{"总部", 1}, {"财务", 2}, {"财务", 2}})), "财务");
}

TEST(DepartmentNames, ARenameTakesTheLongestRenamedBranchAndLeavesOtherNamesAlone) {
  const std::vector<shell::TreePathRename> renames = {{"总部\\财务", "总部\\会计"},
                                                      {"总部\\财务\\出纳", "总部\\会计\\现金"},
                                                      {"总部\\甲", "总部\\乙"},
                                                      {"总部\\乙", "总部\\甲"}};
  struct Case {
    const char* before;
    const char* after;
  };
  for (const Case& c : {Case{"总部\\财务", "总部\\会计"}, Case{"总部\\财务\\出纳", "总部\\会计\\现金"},
                        Case{"总部\\财务\\审计", "总部\\会计\\审计"}, Case{"总部\\财务部", "总部\\财务部"},
                        Case{"总部\\甲", "总部\\乙"}, Case{"总部\\乙", "总部\\甲"}, Case{"总部", "总部"}, Case{"", ""}})
    EXPECT_EQ(RenamedDepartment(renames, c.before), c.after) << c.before;
}

// 修改 办公室 → 财务一组 reaches the roster only with the tree's 保存, and then
// together with it; a sibling that merely begins with the old name stays.
TEST_F(DepartmentTreeTest, TheSaveRenamesTheRosterWithTheTree) {
  shell::TreeNodes edited = m_saved;
  edited[1].title = "财务一组";
  const shell::Outcome saved = SaveDepartmentTree(
      TreePath(), Roster(), Db(), edited,
      {{"集团总部\\办公室", "集团总部\\财务一组"}, {"集团总部\\办公室\\文秘", "集团总部\\财务一组\\文秘"}}, Image());
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(saved.message, "保存完成！");
  EXPECT_EQ(Departments(), (std::vector<std::string>{"集团总部\\财务一组", "集团总部\\财务一组\\文秘",
                                                     "集团总部\\企管部", "集团总部\\财务部", "集团总部\\办公室二"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"集团总部", "财务一组", "文秘", "企管部", "财务部", "办公室二"}));
  EXPECT_TRUE(fs::FileExists(Image()));
}

// A tree with two siblings of one name, or a table holding a damaged record,
// is refused before anything is written.
TEST_F(DepartmentTreeTest, ASaveThatWouldMergeDepartmentsOrLoseARecordWritesNothing) {
  shell::TreeNodes twice = m_saved;
  twice[3].title = "财务部";
  const std::vector<shell::TreePathRename> renames = {{"集团总部\\企管部", "集团总部\\财务部"}};
  store::CloseAllTables();
  const auto rosterBefore = fs::ReadFile(Roster());
  const auto treeBefore = fs::ReadFile(TreePath());
  shell::Outcome saved = SaveDepartmentTree(TreePath(), Roster(), Db(), twice, renames, Image());
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "部门名称重复：财务部");

  shell::TreeNodes renamed = m_saved;
  renamed[3].title = "企划部";
  yj::testing::DamageRecordOnDisk(Roster(), 4, true);
  const auto damagedRoster = fs::ReadFile(Roster());
  saved = SaveDepartmentTree(TreePath(), Roster(), Db(), renamed, {{"集团总部\\企管部", "集团总部\\企划部"}}, Image());
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "hmc.edb 有 1 行已损坏，不能保存（请用数据修复）");
  store::CloseAllTables();
  EXPECT_TRUE(fs::ReadFile(Roster()) == damagedRoster);
  EXPECT_TRUE(fs::ReadFile(TreePath()) == treeBefore);
  EXPECT_NE(rosterBefore, damagedRoster);
}

}  // namespace
}  // namespace yj::personnel
