// The group tree's save with the renames it carries into the operators'
// records: the tree (ztfl.edb) and the records (pswd.edb) change together.
// Killed at every file change, during its roll-back and at random moments,
// the restart's recovery leaves both as before the save or both as after,
// never members under a group name the tree no longer holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/change_set.h"
#include "shell/books/save_recovery.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/operator_tables.h"
#include "shell/tests/operator_fixture.h"
#include "shell/windows/operator_group_edit.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::shell {
namespace {

TreeNodes Nodes(const std::vector<std::pair<std::string, int>>& titles) {
  TreeNodes nodes;
  for (const auto& [title, level] : titles) {
    TreeNodeRecord node;
    node.title = title;
    node.level = level;
    nodes.push_back(node);
  }
  NumberTreeNodes(nodes);
  return nodes;
}

class GroupTreeSaveTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteOperators({{"管理员", {"yyy"}, {""}, {""}},
                    {"财务", {"张三", "李四"}, {"", ""}, {"", ""}},
                    {"销售", {"王五"}, {""}, {""}}});
    ASSERT_TRUE(store::CreateTable(TreePath(), TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(TreePath(), DbText()));
    for (const auto& n : Nodes({{"管理员", 1}, {"财务", 1}, {"销售", 1}}))
      ASSERT_TRUE(table.AddRecord({n.title, 0, 0, n.value, n.mark, n.level}));
    ASSERT_TRUE(table.Close());
  }

  std::string TreePath() const { return m_folder / "cdk\\ztfl.edb"; }

  // The tree's node paths and each group record's path with its members, as
  // the program reads them, and a journal left in cdk.
  std::string Snapshot() {
    std::string s;
    if (const auto tree = ReadTreeTable(TreePath(), Db())) {
      for (int i = 0; i < int(tree->size()); ++i) s += "node " + GetTreeNodePath(*tree, i) + "\n";
    } else {
      s += "tree does not open\n";
    }
    std::int64_t damaged = 0;
    const OperatorGroups groups = ReadOperatorGroupTable(OperatorDbPath(), Db(), damaged);
    if (!groups) return s + "groups: " + groups.error() + "\n";
    for (const auto& g : *groups) s += "group " + g.groupPath + ":" + text::JoinTextArray(g.members, "|") + "\n";
    if (store::HasInterruptedChange(m_folder / "cdk")) s += "journal\n";
    return s;
  }
};

TEST_F(GroupTreeSaveTest, TheTreeAndTheRenamedGroupsAreSavedTogetherOrNotAtAll) {
  // A group holding operators stays a group: the new node stands under a
  // new category.
  ASSERT_TRUE(SaveOperatorGroupTree(TreePath(),
                                    Nodes({{"管理员", 1}, {"财务2", 1}, {"销售", 1}, {"分部", 1}, {"出纳", 2}}),
                                    OperatorDbPath(), Db(), {{"财务", "财务2"}})
                  .ok);
  EXPECT_EQ(Snapshot(),
            "node 管理员\nnode 财务2\nnode 销售\nnode 分部\nnode 分部\\出纳\n"
            "group 管理员:yyy\ngroup 财务2:张三|李四\ngroup 销售:王五\n");
  const std::string saved = Snapshot();

  // A refused rename, or a tree that cannot be written, keeps both as they
  // were.
  struct Refused {
    const char* what;
    std::vector<TreePathRename> renames;
    bool damageTree;
  };
  const Refused refused[] = {
      {"a name a record keeps", {{"财务2", "销售"}}, false},
      {"a name too long", {{"财务2", std::string(31, 'x')}}, false},
      {"a damaged tree", {{"财务2", "财务3"}}, true},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    const std::string tree = fs::ReadFile(TreePath()).value_or("");
    if (r.damageTree) {
      ASSERT_TRUE(fs::WriteFile(TreePath(), "not a table"));
    }
    EXPECT_FALSE(SaveOperatorGroupTree(TreePath(), Nodes({{"财务3", 1}}), OperatorDbPath(), Db(), r.renames).ok);
    if (r.damageTree) {
      ASSERT_TRUE(fs::WriteFile(TreePath(), tree));
    }
    EXPECT_EQ(Snapshot(), saved);
  }
}

TEST_F(GroupTreeSaveTest, EveryKillLeavesTheTreeAndTheGroupsBothBeforeOrBothAfter) {
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] {
    return SaveOperatorGroupTree(TreePath(), Nodes({{"管理员", 1}, {"财务2", 1}, {"销售", 1}}), OperatorDbPath(), Db(),
                                 {{"财务", "财务2"}})
        .ok;
  };
  check.recover = [] {
    const Outcome recovered = RecoverInterruptedSaves(SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return Snapshot(); };
  check.randomKills = 10;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

// A disk that fails at each of the last file changes of the save: a save
// kept past its commit point says so with what it left for the next start,
// and one that failed before it names the disk and leaves the tree and the
// groups as they were.
using GroupTreeSaveKillTest = GroupTreeSaveTest;

TEST_F(GroupTreeSaveKillTest, ADiskFailingPastTheCommitPointSaysTheTreeWasKept) {
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] {
    const Outcome saved = SaveOperatorGroupTree(TreePath(), Nodes({{"管理员", 1}, {"财务2", 1}, {"销售", 1}}),
                                                OperatorDbPath(), Db(), {{"财务", "财务2"}});
    // A failure says what failed, then why.
    if (!saved.ok)
      EXPECT_TRUE(saved.message.starts_with("保存失败：") || saved.message.starts_with("操作员分组改名失败："))
          << saved.message;
    return yj::testing::RoutineEnd{saved.ok, saved.message};
  };
  check.recover = [] {
    const Outcome recovered = RecoverInterruptedSaves(SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return Snapshot(); };
  check.failureNamesTheDisk = true;
  check.onceRuns = 1000;  // the disk failing once at every call
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

// The same of a tree save that removes a group without operators: its node
// goes from ztfl.edb and its record from pswd.edb together.
TEST_F(GroupTreeSaveKillTest, ADiskFailingAtARemovedGroupsSaveLeavesTheTreeAndTheRecordTogether) {
  ASSERT_TRUE(store::DeleteTableFiles(OperatorDbPath()));
  WriteOperators({{"管理员", {"yyy"}, {""}, {""}}, {"财务", {"张三"}, {""}, {""}}, {"临时", {}, {}, {}}});
  ASSERT_TRUE(
      SaveOperatorGroupTree(TreePath(), Nodes({{"管理员", 1}, {"财务", 1}, {"临时", 1}}), OperatorDbPath(), Db(), {})
          .ok);
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] {
    const Outcome saved =
        SaveOperatorGroupTree(TreePath(), Nodes({{"管理员", 1}, {"财务", 1}}), OperatorDbPath(), Db(), {}, {"临时"});
    if (!saved.ok)
      EXPECT_TRUE(saved.message.starts_with("保存失败：") || saved.message.starts_with("操作员分组改名失败："))
          << saved.message;
    return yj::testing::RoutineEnd{saved.ok, saved.message};
  };
  check.recover = [] {
    const Outcome recovered = RecoverInterruptedSaves(SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return Snapshot(); };
  check.lastSteps = 80;   // every file change: the purges after the commit are many
  check.onceRuns = 1000;  // the disk failing once at every call
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

// The same of one group's save (its record replaced in pswd.edb): kept, it
// says 添加成功 with its note, never 添加失败 (the operator would add the
// members again).
TEST_F(GroupTreeSaveKillTest, ADiskFailingPastTheCommitPointSaysTheGroupWasKept) {
  const OperatorGroupEdit loaded = LoadOperatorGroup(OperatorDbPath(), Db(), "财务");
  OperatorGroupEdit edit = loaded;
  edit.members.push_back({"赵六", "", std::nullopt, {}, ""});
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] {
    const GroupSaveResult saved = SaveOperatorGroup(edit, loaded, OperatorDbPath(), Db(), {"管理员", "yyy"});
    return yj::testing::RoutineEnd{saved.outcome.ok, saved.outcome.message};
  };
  check.recover = [] {
    const Outcome recovered = RecoverInterruptedSaves(SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return Snapshot(); };
  check.success = "添加成功";
  check.failureNamesTheDisk = true;
  check.onceRuns = 1000;  // the disk failing once at every call
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

}  // namespace
}  // namespace yj::shell
