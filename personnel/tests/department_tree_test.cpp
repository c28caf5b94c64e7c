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

// The name rule of the tree: a key text within the 60 bytes of 标题, never
// blank, never holding "\" or a control character, never a sibling's name.
TEST(DepartmentNames, ANameIsAKeyTheTreeAndTheRosterKeepWhole) {
  const shell::TreeNodes nodes = TreeOf({{"总部", 1}, {"财务", 2}, {"人事", 2}});
  std::string sixty, seventyTwo;
  for (int i = 0; i < 30; ++i) sixty += "长";
  seventyTwo = sixty + "长长长长长尾";
  struct Case {
    std::string typed;
    std::string name;     // taken as
    std::string refusal;  // or refused with
  };
  for (const Case& c :
       {Case{"会计", "会计", ""}, Case{" 会计 ", "会计", ""}, Case{sixty, sixty, ""},
        Case{seventyTwo, "", "部门名称：最多 60 个字节"}, Case{"   ", "", "部门名称：不能为空"},
        Case{"", "", "部门名称：不能为空"}, Case{"a\tb", "", "部门名称：不能含有制表符"},
        Case{"a\r\nb", "", "部门名称：不能含有换行符"}, Case{"a\001b", "", "部门名称：不能含有控制字符 0x01"},
        Case{"a\\b", "", "部门名称：不能含有“\\”"}, Case{"人事", "", "部门名称重复"}}) {
    const Result<std::string> taken = AcceptDepartmentName(nodes, 1, c.typed);
    EXPECT_EQ(taken ? *taken : std::string(), c.name) << c.typed;
    EXPECT_EQ(taken.error(), c.refusal) << c.typed;
  }
}

// A rename that would take employees of a deleted department (who kept its
// path, also below it) is refused before anything is written, naming them;
// renames that only exchange names within the tree take no one.
TEST_F(DepartmentTreeTest, ARenameIntoADeletedDepartmentsPathIsRefusedNamingItsEmployees) {
  store::CloseAllTables();
  const auto rosterBefore = fs::ReadFile(Roster());
  const auto treeBefore = fs::ReadFile(TreePath());
  struct Case {
    shell::TreeNodes nodes;
    DepartmentEdits edits;
    const char* refusal;
  };
  const Case refused[] = {
      // 企管部 deleted, 财务部 renamed to it: 丙 would join 丁.
      {TreeOf({{"集团总部", 1}, {"办公室", 2}, {"文秘", 3}, {"企管部", 2}, {"办公室二", 2}}),
       {{{"集团总部\\财务部", "集团总部\\企管部"}}, {}},
       "“集团总部\\企管部”仍是职工 10003 丙 的部门（原部门已删除），不能用作改名后的部门"},
      // 办公室 and 文秘 deleted, 办公室二 renamed 办公室: 甲 and 乙 below it.
      {TreeOf({{"集团总部", 1}, {"企管部", 2}, {"财务部", 2}, {"办公室", 2}}),
       {{{"集团总部\\办公室二", "集团总部\\办公室"}}, {}},
       "“集团总部\\办公室”仍是职工 10000 甲、10001 乙 的部门（原部门已删除），不能用作改名后的部门"},
      // 企管部 deleted and added again: a later rename of the new node would
      // carry 丙 with it.
      {TreeOf({{"集团总部", 1}, {"办公室", 2}, {"文秘", 3}, {"财务部", 2}, {"办公室二", 2}, {"企管部", 2}}),
       {{}, {"集团总部\\企管部"}},
       "“集团总部\\企管部”仍是职工 10003 丙 的部门（原部门已删除），不能用作新部门"},
      // 办公室 deleted, a new 办公室 under a renamed 集团: its employees below it too.
      {TreeOf({{"集团", 1}, {"企管部", 2}, {"财务部", 2}, {"办公室二", 2}, {"办公室", 2}}),
       {{{"集团总部", "集团"},
         {"集团总部\\企管部", "集团\\企管部"},
         {"集团总部\\财务部", "集团\\财务部"},
         {"集团总部\\办公室二", "集团\\办公室二"}},
        {"集团\\办公室"}},
       "“集团\\办公室”仍是职工 10000 甲、10001 乙 的部门（原部门已删除），不能用作新部门"}};
  for (const Case& c : refused) {
    const shell::Outcome saved = SaveDepartmentTree(TreePath(), Roster(), "", Db(), c.nodes, c.edits, Image());
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, c.refusal);
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(Roster()) == rosterBefore);
    EXPECT_TRUE(fs::ReadFile(TreePath()) == treeBefore);
  }
  // 企管部 → 人事部 and 财务部 → 企管部 together: each keeps its own people.
  const shell::Outcome swapped = SaveDepartmentTree(
      TreePath(), Roster(), "", Db(),
      TreeOf({{"集团总部", 1}, {"办公室", 2}, {"文秘", 3}, {"人事部", 2}, {"企管部", 2}, {"办公室二", 2}}),
      {{{"集团总部\\企管部", "集团总部\\人事部"}, {"集团总部\\财务部", "集团总部\\企管部"}}, {}}, Image());
  ASSERT_TRUE(swapped.ok) << swapped.message;
  EXPECT_EQ(Departments(), (std::vector<std::string>{"集团总部\\办公室", "集团总部\\办公室\\文秘", "集团总部\\人事部",
                                                     "集团总部\\企管部", "集团总部\\办公室二"}));
}

// A tree whose title the table would cut, or that holds a control character
// or nothing, is refused by the save itself, naming it.
TEST_F(DepartmentTreeTest, TheSaveRefusesATitleTheTreeWouldNotKeepWhole) {
  std::string longTitle;
  for (int i = 0; i < 35; ++i) longTitle += "长";
  store::CloseAllTables();
  const auto treeBefore = fs::ReadFile(TreePath());
  struct Case {
    std::string title;
    std::string refusal;
  };
  for (const Case& c : {Case{longTitle, "部门名称“" + longTitle + "”：最多 60 个字节"},
                        Case{"   ", "部门名称“   ”：不能为空"}, Case{"a\tb", "部门名称“a\tb”：不能含有制表符"}}) {
    shell::TreeNodes nodes = m_saved;
    nodes[5].title = c.title;
    const shell::Outcome saved = SaveDepartmentTree(TreePath(), Roster(), "", Db(), nodes, {}, Image());
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, c.refusal);
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(TreePath()) == treeBefore);
  }
}

// 修改 办公室 → 财务一组 reaches the roster only with the tree's 保存, and then
// together with it; a sibling that merely begins with the old name stays.
TEST_F(DepartmentTreeTest, TheSaveRenamesTheRosterWithTheTree) {
  shell::TreeNodes edited = m_saved;
  edited[1].title = "财务一组";
  const shell::Outcome saved = SaveDepartmentTree(
      TreePath(), Roster(), "", Db(), edited,
      {{{"集团总部\\办公室", "集团总部\\财务一组"}, {"集团总部\\办公室\\文秘", "集团总部\\财务一组\\文秘"}}, {}},
      Image());
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(saved.message, "保存完成！");
  EXPECT_EQ(Departments(), (std::vector<std::string>{"集团总部\\财务一组", "集团总部\\财务一组\\文秘",
                                                     "集团总部\\企管部", "集团总部\\财务部", "集团总部\\办公室二"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"集团总部", "财务一组", "文秘", "企管部", "财务部", "办公室二"}));
  EXPECT_TRUE(fs::FileExists(Image()).There());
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
  shell::Outcome saved = SaveDepartmentTree(TreePath(), Roster(), "", Db(), twice, {renames, {}}, Image());
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "部门名称重复：财务部");

  shell::TreeNodes renamed = m_saved;
  renamed[3].title = "企划部";
  yj::testing::DamageRecordOnDisk(Roster(), 4, true);
  const auto damagedRoster = fs::ReadFile(Roster());
  saved = SaveDepartmentTree(TreePath(), Roster(), "", Db(), renamed, {{{"集团总部\\企管部", "集团总部\\企划部"}}, {}},
                             Image());
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "hmc.edb 有 1 行已损坏，不能保存（请用数据修复）");
  store::CloseAllTables();
  EXPECT_TRUE(fs::ReadFile(Roster()) == damagedRoster);
  EXPECT_TRUE(fs::ReadFile(TreePath()) == treeBefore);
  EXPECT_NE(rosterBefore, damagedRoster);
}

}  // namespace
}  // namespace yj::personnel
