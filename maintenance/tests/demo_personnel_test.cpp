// The personnel demo data of first-run setup: department tree and roster.
#include "maintenance/demo_personnel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "maintenance/demo_names.h"
#include "samplebooks/tests/seeded_folder.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"
#include "shell/books/tree_nodes.h"

namespace yj::maintenance {
namespace {

using testing::SeededFolderTest;

// Copies the sample rsk folder in so the generators find their tables; the fixed seed makes each
// run draw the same names and dates.
class DemoPersonnelTest : public SeededFolderTest {
 protected:
  void SetUp() override {
    SeededFolderTest::SetUp();
    ASSERT_TRUE(fs::CopyFolderTree(Path("ys\\rsk"), Path("rsk")));
  }
  std::mt19937 m_random{7};
};

TEST(DemoNamesTest, ListsHaveTheirCounts) {
  EXPECT_EQ(text::SplitText(DemoProvinces(), "、").size(), 10u);
  const auto groups = text::SplitText(DemoCityGroups(), "|");
  ASSERT_EQ(groups.size(), 10u);
  for (const auto& group : groups) EXPECT_EQ(text::SplitText(group, "、").size(), 10u) << group;
  EXPECT_EQ(text::SplitText(DemoIndustries(), "、").size(), 10u);
  EXPECT_EQ(text::SplitText(DemoBrands(), "、").size(), 19u);
  EXPECT_EQ(text::SplitText(DemoSurnames(), "、").size(), 20u);
  // Each pool's count is checked, and the set check shows no character appears twice; each entry
  // is two bytes, one character.
  const std::size_t sizes[] = {99, 100, 113};
  for (int pool = 1; pool <= 3; ++pool) {
    const auto chars = text::SplitText(DemoNamePool(pool), "、");
    EXPECT_EQ(chars.size(), sizes[pool - 1]) << pool;
    EXPECT_EQ(std::set<std::string>(chars.begin(), chars.end()).size(), chars.size()) << pool;
    for (const auto& c : chars) EXPECT_EQ(c.size(), 2u) << pool;
  }
}

TEST_F(DemoPersonnelTest, DepartmentTreeHasItsRowsAndLeaves) {
  // Whatever the table held before is replaced.
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"旧部门", 0, 0, 1, 3, 1}}).ok);
  ASSERT_TRUE(GenerateDemoDepartments(Db()).ok);
  const auto nodes = shell::ReadTreeTable(Path("rsk\\rsbm.edb"), Db());
  ASSERT_TRUE(nodes);
  // The tree has 175 nodes, of which 150 are leaves; values run 1 to 175 in tree order, and only
  // the first node may carry a nonzero mark.
  ASSERT_EQ(nodes->size(), 175u);
  EXPECT_EQ((*nodes)[0], (shell::TreeNodeRecord{"集团总部", 0, 0, 1, 3, 1}));
  int leaves = 0;
  for (std::size_t i = 0; i < nodes->size(); ++i) {
    EXPECT_EQ((*nodes)[i].value, static_cast<int>(i + 1));
    if (i > 0) {
      EXPECT_EQ((*nodes)[i].mark, 0);
    }
    if (!shell::TreeNodeHasChildren(*nodes, static_cast<int>(i))) ++leaves;
  }
  EXPECT_EQ(leaves, 150);
  // The first branch: its departments at level 3, then its factories.
  EXPECT_EQ((*nodes)[7].title, "河北石家庄分公司");
  EXPECT_EQ((*nodes)[7].level, 1);
  // The path at index 8 is the node just after the branch at index 7, so these calls take the same
  // zero-based index as the vector.
  EXPECT_EQ(shell::GetTreeNodePath(*nodes, 8), "河北石家庄分公司\\办公室");
  EXPECT_EQ((*nodes)[14].title, "石家庄第1制造厂");
  EXPECT_EQ(shell::GetTreeNodePath(*nodes, 15), "河北石家庄分公司\\石家庄第1制造厂\\办公室");
  EXPECT_EQ((*nodes)[28].title, "河北唐山分公司");
  // Each branch spans 21 nodes: the branches start at indexes 7 and 28, and their first factories
  // sit at 14 and 35.
  EXPECT_EQ((*nodes)[35].title, "石家庄第1制造厂");  // both branches name factories after the same cities
}

TEST_F(DemoPersonnelTest, RosterHasThreeEmployeesPerLeafInTreeOrder) {
  ASSERT_TRUE(GeneratePersonnelDemoData(Db(), m_random).ok);
  store::Table roster = Open("rsk\\hmc.edb");
  // 450 employees: three for each of the 150 leaves.
  ASSERT_EQ(roster.RecordCount(), 450);
  const double today = text::Today();
  std::set<std::string> numbers;
  int index = 0;
  for (bool more = roster.GoFirst(); more; more = roster.GoNext(), ++index) {
    // Staff numbers rise from 10000 in record order, so they are unique and the last is 10449.
    EXPECT_EQ(roster.Text(1), text::IntToText(10000 + index));
    numbers.insert(roster.Text(1));
    EXPECT_EQ(roster.Text(2).size(), 6u);  // three characters
    const double born = roster.Date("出生年月");
    // Birth dates fall between 40 and 18 years before today's whole day; joining dates fall
    // between 20 and 1 years before it.
    EXPECT_LE(born, text::AddYears(std::floor(today), -18));
    EXPECT_GE(born, text::AddYears(std::floor(today), -40));
    const double joined = roster.Date("入本单位时间");
    EXPECT_LE(joined, text::AddYears(std::floor(today), -1));
    EXPECT_GE(joined, text::AddYears(std::floor(today), -20));
    const std::string mail = roster.Text("电子邮件");
    EXPECT_EQ(mail.find('@'), 6u) << mail;
  }
  EXPECT_EQ(numbers.size(), 450u);
  ASSERT_TRUE(roster.GoFirst());
  EXPECT_EQ(roster.Text("部门"), "集团总部\\办公室");
  // Leaves one to six take records 1 to 18, so the seventh leaf's first employee is record
  // (7-1)*3+1 = 19; GoTo counts from one.
  ASSERT_TRUE(roster.GoTo(19));  // the seventh leaf: the first branch's first department
  EXPECT_EQ(roster.Text("部门"), "河北石家庄分公司\\办公室");
  ASSERT_TRUE(roster.GoLast());
  EXPECT_EQ(roster.Text(1), "10449");
}

}  // namespace
}  // namespace yj::maintenance
