// A group's rights as the login, the check, the permission grid of 单位权限
// and the judgement of an archive's operator table read them: one reading,
// by name, so a list in another order grants what the grid shows, and a
// list the program cannot read so is refused by all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/text/delimited_text.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/login.h"
#include "shell/session/operator_table_write.h"
#include "shell/tests/operator_fixture.h"
#include "shell/windows/operator_group_edit.h"

namespace yj::shell {
namespace {

using testing::OperatorDataTest;

// The default lists with the names at `a` and `b` swapped (the flags stay
// where they were), or the name `a` replaced by `b` when `b` is no name of
// the list.
std::string EditedNames(std::string_view a, std::string_view b) {
  std::vector<std::string> names = text::SplitText(DefaultPermissionTexts(EditionCode).names, "|");
  for (std::string& name : names) {
    if (name == a) {
      name = std::string(b);
    } else if (name == b) {
      name = std::string(a);
    }
  }
  return text::JoinTextArray(names, "|");
}

// The default flags with 管理员权 not granted: tr may transfer data, not
// administer.
std::string TransferNotAdministrator() {
  std::vector<std::string> flags = text::SplitText(DefaultPermissionTexts(EditionCode).flags, "|");
  flags.back() = "0";
  return text::JoinTextArray(flags, "|");
}

class RightsByNameTest : public OperatorDataTest {
 protected:
  // Group tr (member 乙) with the lists `names` and `flags` beside an
  // administrator, both of unit 1001 (the table written afresh).
  void WriteGroupTr(const std::string& names, const std::string& flags) {
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1001"));
    WriteOperators({{"管理员", {"甲"}, {"p"}, {"总部!1001"}}, {"tr", {"乙"}, {"q"}, {"总部!1001"}, names, flags}});
  }
  LoginResult LoginTr() {
    return CheckLogin(ReadOperatorGroups(OperatorDbPath(), Db()), {1, 0, 0, "q"}, OperatorDbPath(), Db());
  }
  Outcome JudgeAsArchive() {
    return JudgeOperatorTableInPlace(m_folder / "cdk\\none.edb", OperatorDbPath(), Db(), "导入",
                                     [](std::string_view) { return true; });
  }
};

// 数据转移 and 管理员权 in each other's places, the flags as they were: the
// flag beside 管理员权 is "1". The login grants 管理员权 and not 数据转移,
// and the grid 单位权限 shows exactly that; the archive is taken.
TEST_F(RightsByNameTest, AListInAnotherOrderGrantsWhatTheGridShows) {
  WriteGroupTr(EditedNames("数据转移", "管理员权"), TransferNotAdministrator());
  const LoginResult login = LoginTr();
  ASSERT_TRUE(login.outcome.ok) << login.outcome.message;
  EXPECT_TRUE(MayRun(login.permissions, GuardedRoutine::OperatorAdministration));
  EXPECT_FALSE(MayRun(login.permissions, GuardedRoutine::Transfer));
  const OperatorGroupEdit grid = LoadOperatorGroup(OperatorDbPath(), Db(), "tr");
  ASSERT_EQ(grid.permissions.size(), 17u);
  for (const PermissionRow& row : grid.permissions) {
    if (!row.category) EXPECT_EQ(row.granted, CheckPermission(login.permissions, row.name)) << row.name;
  }
  EXPECT_TRUE(JudgeAsArchive().ok) << JudgeAsArchive().message;
}

// Lists the program cannot read by name: the login refuses saying why, the
// grid grants no row, and an archive bringing them is refused naming the
// group.
TEST_F(RightsByNameTest, AListTheProgramCannotReadByNameIsRefusedEverywhere) {
  struct Case {
    std::string names, flags;
    std::string why;
  };
  const std::string flags = TransferNotAdministrator();
  const Case cases[] = {
      {EditedNames("数据转移", "数据迁移"), flags, "权限列表中有程序没有的权限“数据迁移”"},
      {EditedNames("会计凭证", "管理员权") + "|会计凭证", flags + "|1", "权限列表中“会计凭证”出现了两次"},
      {DefaultPermissionTexts(EditionCode).names, "1|1|1", "权限列表有 17 个名称、3 个标志，不能对应"},
  };
  for (const Case& c : cases) {
    WriteGroupTr(c.names, c.flags);
    const LoginResult login = LoginTr();
    EXPECT_FALSE(login.outcome.ok) << c.why;
    EXPECT_EQ(login.outcome.message,
              "分组“tr”的" + c.why + "，不能登录。请拥有管理员权的操作员在单位权限中重新设置该分组的权限");
    EXPECT_TRUE(login.permissions.names.empty()) << c.why;
    const OperatorGroupEdit grid = LoadOperatorGroup(OperatorDbPath(), Db(), "tr");
    for (const PermissionRow& row : grid.permissions) EXPECT_FALSE(row.granted) << c.why << " " << row.name;
    EXPECT_EQ(grid.leftOut, "分组“tr”的" + c.why + "，此分组没有任何权限；请重新勾选它的权限并保存");
    const Outcome judged = JudgeAsArchive();
    EXPECT_FALSE(judged.ok) << c.why;
    EXPECT_EQ(judged.message, "不能导入：操作员表 " + fs::ShownPath(OperatorDbPath()) + " 中分组“tr”的" + c.why);
  }
}

}  // namespace
}  // namespace yj::shell
