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

// The unit logged in renamed in 设置核算单位 (opened from the operators and
// permissions window, itself opened by its launcher) reaches the unit names
// the windows already open hold, as an operator's rename does: the name of
// the unit logged in takes the new one, another unit's name stays, and an
// operator's name that reads the same is not the unit's.
TEST_F(OperatorRenamesTest, TheUnitNameAWindowHoldsFollowsTheRenameOfTheUnitLoggedIn) {
  testing::LogInToTheOneUnit(m_login, 1001, "砚霁示范公司");
  std::string held = "砚霁示范公司", another = "分部", operatorsName = "砚霁示范公司";
  std::vector<std::pair<std::string, std::string>> told;
  FollowUnitRenames window(held, [&](const std::string& from, const std::string& to) { told.push_back({from, to}); });
  FollowUnitRenames otherUnit(another, [](const std::string&, const std::string&) { FAIL(); });
  FollowOperatorRenames operatorFollower(operatorsName, [](const std::string&, const std::string&) { FAIL(); });

  testing::RenameTheUnitLoggedIn(m_login, "砚霁示范公司X");
  EXPECT_EQ(held, "砚霁示范公司X");
  EXPECT_EQ(another, "分部");
  EXPECT_EQ(operatorsName, "砚霁示范公司");
  EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"砚霁示范公司", "砚霁示范公司X"}}));
  EXPECT_EQ(ReadAccountingUnits(m_login.passwords.DatabasePassword()).front().name, "砚霁示范公司X");
}

}  // namespace
}  // namespace yj::shell
