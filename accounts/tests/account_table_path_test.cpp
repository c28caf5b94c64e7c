// The per-account tables are named from the account name only when it is a
// plain file name; a name that would leave the unit folder or cannot be a
// file name is refused before anything is written.
#include <gtest/gtest.h>

#include "accounts/account_table_path.h"
#include "accounts/chart_data.h"
#include "accounts/column_structure.h"
#include "accounts/tests/chart_fixture.h"

namespace yj::accounts {
namespace {

using testing::ChartTest;

TEST(AccountTablePath, StaysInItsFolder) {
  EXPECT_EQ(AccountTablePath("u", "管理费用", ApportionedTableSuffix).value_or(""), "u\\管理费用fzpz.edb");
  EXPECT_EQ(AccountTableName("管理费用", ApportionedTemplateSuffix).value_or(""), "管理费用fzpzmb.edb");
  for (const char* bad : {"..", "a\\b", "a/b", "c:", "a*", "a?", "a\"", "a<", "a>", "a|", "", "a\tb"}) {
    EXPECT_FALSE(AccountTablePath("u", bad, ApportionedTableSuffix)) << bad;
    EXPECT_FALSE(AccountTableName(bad, ApportionmentScratchSuffix)) << bad;
  }
  // A double-byte character whose trail byte is 0x5C is no separator.
  EXPECT_TRUE(AccountTablePath("u", std::string("\xb0\x5c"), ApportionedTableSuffix));
}

// A chart taken over from elsewhere may hold a name the chart window would
// refuse; its structure is not written under that name.
TEST_F(ChartTest, AStructureUnderANameThatIsNoFileNameIsRefused) {
  const auto before = Snapshot();
  for (const char* account : {"..\\外部", "现金/银行", "费用|其他"}) {
    const shell::Outcome saved = SaveMultiColumnStructure(m_context, account, {"办公费", "工资"}, "真", {});
    EXPECT_FALSE(saved.ok) << account;
    EXPECT_EQ(saved.message, UnsafeAccountTableMessage(account));
    EXPECT_EQ(ReadStructureColumns(m_context, account).value(), std::vector<std::string>{}) << account;
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(fs::ListFiles(m_folder / "hsk", "*.edb").Names().empty());
}

}  // namespace
}  // namespace yj::accounts
