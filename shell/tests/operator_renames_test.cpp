// A rename of the operator logged in, made in the operators and permissions
// window, reaches the names the windows already open hold: the name equal to
// the old one takes the new one (and its window is told), any other name
// stays, and a window closed before the rename is not told.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/session/operator_renames.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/operator_rename_driving.h"

namespace yj::shell {
namespace {

class OperatorRenamesTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override { testing::LogInTheOneOperator(m_login, m_material, "管理员", "yyy"); }
  LoginContext m_login;
};

TEST_F(OperatorRenamesTest, TheNameAWindowHoldsFollowsTheRenamesOfTheOperatorLoggedIn) {
  std::string held = "yyy", another = "张三";
  std::vector<std::pair<std::string, std::string>> told;
  FollowOperatorRenames window(held, [&](const std::string& from, const std::string& to) {
    told.push_back({from, to});
  });
  FollowOperatorRenames otherWindow(another, [&](const std::string& from, const std::string& to) {
    ADD_FAILURE() << "told " << from << " -> " << to;
  });
  {
    std::string closedWindowsName = "yyy";
    FollowOperatorRenames closed(closedWindowsName, [](const std::string&, const std::string&) { FAIL(); });
  }

  testing::RenameTheOperatorLoggedIn(m_login, "管理员甲");
  EXPECT_EQ(held, "管理员甲");
  EXPECT_EQ(another, "张三");
  testing::RenameTheOperatorLoggedIn(m_login, "乙");
  EXPECT_EQ(held, "乙");
  EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"yyy", "管理员甲"}, {"管理员甲", "乙"}}));
}

}  // namespace
}  // namespace yj::shell
