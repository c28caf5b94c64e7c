// Tree tables: the byte image, loading and saving, and the tree model.
#include "shell/windows/tree_table.h"

#include <gtest/gtest.h>

#include "platform/forms/form.h"
#include "shell/tests/operator_fixture.h"
#include "testing/damaged_records.h"

namespace yj::shell {
namespace {

using testing::OperatorDataTest;

TreeNodes Levels(std::initializer_list<std::pair<const char*, int>> nodes) {
  TreeNodes result;
  for (const auto& [title, level] : nodes) {
    TreeNodeRecord node;
    node.title = title;
    node.level = level;
    result.push_back(node);
  }
  return result;
}

TEST(TreeImageTest, EntryBytesAndRoundTrip) {
  TreeNodes one = Levels({{"管理员", 1}});
  one[0].value = 1;
  const std::string image = TreeFileImage(one);
  const std::string expected = std::string("管理员") + std::string("\0", 1) +
                               std::string(
                                   "\0\0\0\0"
                                   "\0\0\0\0"
                                   "\1\0\0\0"
                                   "\3\0\0\0"
                                   "\1\0\0\0",
                                   20);
  EXPECT_EQ(image, expected);
  EXPECT_EQ(image.size(), 6u + 1 + 20);

  TreeNodes three = Levels({{"a", 1}, {"b", 2}, {"c", 1}});
  three[1].imageIndex = -2;
  const auto parsed = ParseTreeFileImage(TreeFileImage(three));
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 3u);
  EXPECT_EQ((*parsed)[1].imageIndex, -2);
  EXPECT_EQ((*parsed)[0].mark, 3);
  EXPECT_EQ((*parsed)[1].mark, 2);
  EXPECT_EQ((*parsed)[2].mark, 0);
  EXPECT_FALSE(ParseTreeFileImage(image.substr(0, image.size() - 1)));
}

TEST(TreeModelTest, ALevelJumpNestsUnderTheNearestShallowerNode) {
  // 集团总部 (1) 办公室 (2), 分公司 (1) with departments at 3, a factory at 2.
  const TreeNodes nodes = Levels({{"集团总部", 1},
                                  {"办公室", 2},
                                  {"北京分公司", 1},
                                  {"财务部", 3},
                                  {"行政部", 3},
                                  {"北京第1制造厂", 2},
                                  {"劳资部", 3}});
  EXPECT_EQ(TreeParents(nodes), (std::vector<int>{-1, 0, -1, 2, 2, 2, 5}));
  EXPECT_EQ(GetTreeNodePath(nodes, 3), "北京分公司\\财务部");
  EXPECT_EQ(GetTreeNodePath(nodes, 6), "北京分公司\\北京第1制造厂\\劳资部");
  EXPECT_EQ(GetTreeNodePath(nodes, -1), "");
  std::vector<bool> leaves;
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) leaves.push_back(!TreeNodeHasChildren(nodes, i));
  EXPECT_EQ(leaves, (std::vector<bool>{false, true, false, true, true, false, true}));
}

TEST(TreeModelTest, AddAndRemoveNodes) {
  TreeNodes nodes = Levels({{"总部", 1}, {"财务部", 2}, {"会计", 3}, {"人事部", 2}, {"分部", 1}});
  // A sibling of 财务部 goes after the parent's last child, at 财务部's level.
  EXPECT_EQ(AddSiblingTreeNode(nodes, 1), 4);
  EXPECT_EQ(nodes[4].title, "新项目");
  EXPECT_EQ(nodes[4].level, 2);
  // A child of 财务部 goes after 会计.
  EXPECT_EQ(AddChildTreeNode(nodes, 1), 3);
  EXPECT_EQ(nodes[3].title, "新子项目");
  EXPECT_EQ(nodes[3].level, 3);
  // A sibling of a top-level node, or with nothing current, goes last at the top.
  int added = AddSiblingTreeNode(nodes, 0);
  EXPECT_EQ(added, static_cast<int>(nodes.size()) - 1);
  EXPECT_EQ(nodes.back().level, 1);
  added = AddSiblingTreeNode(nodes, -1);
  EXPECT_EQ(added, static_cast<int>(nodes.size()) - 1);
  EXPECT_EQ(GetTreeNodePath(nodes, 3), "总部\\财务部\\新子项目");

  RemoveTreeNode(nodes, 0);  // 总部 with everything under it
  EXPECT_EQ(nodes.front().title, "分部");
  EXPECT_EQ(nodes.size(), 3u);
}

class TreeTableTest : public OperatorDataTest {
 protected:
  std::string Path() const { return m_folder / "cdk\\ztfl.edb"; }
  void Write(const TreeNodes& nodes) {
    ASSERT_TRUE(store::CreateTable(Path(), TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(Path(), DbText()));
    for (const auto& n : nodes) ASSERT_TRUE(table.AddRecord({n.title, 0, 0, n.value, 9, n.level}));
  }
  std::string m_leftOut;
};

TEST_F(TreeTableTest, LoadRenumbersValuesAndWritesTheImage) {
  TreeNodes stored = Levels({{"甲", 1}, {"乙", 2}, {"丙", 1}});
  stored[0].value = 7;
  stored[1].value = 3;
  stored[2].value = 9;
  Write(stored);
  const auto loaded = LoadTreeForBox(Path(), Db(), m_leftOut);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->size(), 3u);
  EXPECT_EQ((*loaded)[0].value, 1);
  EXPECT_EQ((*loaded)[2].value, 3);
  // The image carries the marks from the position, whatever 标志 held.
  const auto image = fs::ReadFile(m_folder / "spk\\spfl.dat");
  ASSERT_TRUE(image);
  const auto parsed = ParseTreeFileImage(*image);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)[0].mark, 3);
  EXPECT_EQ((*parsed)[1].mark, 2);
  EXPECT_EQ((*parsed)[2].mark, 0);
}

TEST_F(TreeTableTest, AnEmptyTableLeavesTheBoxAsItWas) {
  Write({});
  const auto loaded = LoadTreeForBox(Path(), Db(), m_leftOut);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->empty());
  EXPECT_FALSE(fs::FileExists(m_folder / "spk\\spfl.dat").There());
}

// A damaged record cannot be read: it is no node (it used to read as an
// untitled node at level 0, which broke the nesting of those after it), and
// the reader says it left it out; one with no one to tell reads no tree.
TEST_F(TreeTableTest, ADamagedRecordIsNoNode) {
  Write(Levels({{"总部", 1}, {"财务部", 2}, {"分部", 1}}));
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path(), 2, true);
  const auto read = ReadTreeTable(Path(), Db(), m_leftOut);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].title, "总部");
  EXPECT_EQ((*read)[1].title, "分部");
  EXPECT_EQ((*read)[1].level, 1);
  EXPECT_EQ(m_leftOut, "ztfl.edb 有 1 行已损坏，未列出（请用数据修复）");
  EXPECT_FALSE(ReadTreeTable(Path(), Db()));
}

// The box shows the nodes it can read and keeps the note for its window,
// also when every record is damaged and the box keeps what it showed; the
// next whole fill clears it.
TEST_F(TreeTableTest, FillTreeFromTableSaysTheDamagedRecordsItPassedOver) {
  Write(Levels({{"总部", 1}, {"财务部", 2}}));
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path(), 2, true);
  forms::Form form("树窗", "", 200, 200);
  forms::TreeBox& box = form.AddTreeBox("树", 0, 0, 200, 200);
  TreeBoxItems shown;
  ASSERT_TRUE(FillTreeFromTable(box, shown, Path(), Db()));
  EXPECT_EQ(box.NodeCount(), 1);
  EXPECT_EQ(shown.leftOut, "ztfl.edb 有 1 行已损坏，未列出（请用数据修复）");
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path(), 1, true);
  EXPECT_FALSE(FillTreeFromTable(box, shown, Path(), Db()));
  EXPECT_EQ(box.NodeCount(), 1);
  EXPECT_EQ(shown.leftOut, "ztfl.edb 有 2 行已损坏，未列出（请用数据修复）");
  Write(Levels({{"甲", 1}}));
  ASSERT_TRUE(FillTreeFromTable(box, shown, Path(), Db()));
  EXPECT_EQ(shown.leftOut, "");
}

// A damaged record cannot be carried into the new file: the save refuses,
// naming the table, and the record's bytes stay.
TEST_F(TreeTableTest, SaveOverADamagedRecordRefusesAndKeepsIt) {
  Write(Levels({{"总部", 1}, {"财务部", 2}, {"分部", 1}}));
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path(), 2, true);
  const std::string record = yj::testing::RecordBytesOnDisk(Path(), 2, true);
  const Outcome saved = SaveTreeToTable(Path(), Db(), Levels({{"总部", 1}, {"分部", 1}}));
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "ztfl.edb 有 1 行已损坏，不能保存（请用数据修复）");
  store::CloseAllTables();
  EXPECT_NE(fs::ReadFile(Path()).value_or("").find(record), std::string::npos);
}

TEST_F(TreeTableTest, SaveReplacesTheRecordsWithMarksFromThePosition) {
  Write(Levels({{"旧", 1}}));
  for (const TreeNodes& nodes :
       {Levels({{"a", 1}, {"b", 2}, {"c", 1}}), Levels({{"a", 1}, {"b", 1}}), Levels({{"唯一", 1}})}) {
    ASSERT_TRUE(SaveTreeToTable(Path(), Db(), nodes).ok);
    const auto read = ReadTreeTable(Path(), Db());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ((*read)[i].title, nodes[i].title);
      EXPECT_EQ((*read)[i].mark, TreePositionMark(i, nodes.size()));
    }
  }
  EXPECT_EQ(TreePositionMark(0, 3), 3);
  EXPECT_EQ(TreePositionMark(1, 3), 2);
  EXPECT_EQ(TreePositionMark(2, 3), 0);
  EXPECT_EQ(TreePositionMark(0, 1), 3);
  EXPECT_TRUE(fs::FileExists(m_folder / "lsk\\ggfl.dat").There());
  // A table that does not open is not replaced.
  EXPECT_FALSE(SaveTreeToTable(m_folder / "cdk\\none.edb", Db(), Levels({{"x", 1}})).ok);
  EXPECT_FALSE(fs::FileExists(m_folder / "cdk\\none.edb").There());
}

TEST_F(TreeTableTest, FillTreeFromTableNestsTheItemsAndKeepsTheBoxForAnEmptyTable) {
  TreeNodes stored = Levels({{"总部", 1}, {"财务部", 2}, {"会计", 3}, {"分部", 1}});
  stored[3].value = 9;
  Write(stored);
  forms::Form form("树窗", "", 200, 200);
  forms::TreeBox& box = form.AddTreeBox("树", 0, 0, 200, 200);
  TreeBoxItems shown;
  ASSERT_TRUE(FillTreeFromTable(box, shown, Path(), Db()));
  ASSERT_EQ(box.NodeCount(), 4);
  ASSERT_EQ(shown.items.size(), 4u);
  EXPECT_EQ(box.Path(shown.items[2]), "总部\\财务部\\会计");
  EXPECT_EQ(box.NodeValue(shown.items[3]), "4");  // the position, not the stored 9
  EXPECT_TRUE(box.IsExpanded(shown.items[1]));
  EXPECT_EQ(shown.IndexOf(box.Children(0)[1]), 3);
  EXPECT_EQ(shown.IndexOf(0), -1);
  EXPECT_TRUE(fs::FileExists(m_folder / "spk\\spfl.dat").There());

  // An empty table, or one that does not open, leaves box and nodes alone.
  ASSERT_TRUE(SaveTreeToTable(Path(), Db(), {}).ok);
  EXPECT_FALSE(FillTreeFromTable(box, shown, Path(), Db()));
  EXPECT_FALSE(FillTreeFromTable(box, shown, m_folder / "cdk\\none.edb", Db()));
  EXPECT_EQ(box.NodeCount(), 4);
  EXPECT_EQ(shown.nodes.size(), 4u);
}

}  // namespace
}  // namespace yj::shell
