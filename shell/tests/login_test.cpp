// The login checks, the password change and the default-password hint.
#include "shell/session/login.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/default_operator.h"
#include "shell/session/encrypted_ini.h"
#include "shell/tests/operator_fixture.h"
#include "testing/damaged_records.h"

namespace yj::shell {
namespace {

using testing::OperatorDataTest;

class LoginTest : public OperatorDataTest {
 protected:
  void SetUp() override {
    WriteOperators({{"管理员", {"yyy", "丁一"}, {"907", "pw1"}, {"总部!1001&分部!1002", ""}},
                    {"总部\\财务", {"会计甲"}, {"abc"}, {"总部!1001"}, "会计凭证|会计帐薄", "1|0"}});
    m_groups = ReadOperatorGroups(OperatorDbPath(), Db());
    ASSERT_EQ(m_groups.size(), 2u);
    for (const char* code : {"1001", "1002"}) ASSERT_TRUE(fs::CreateFolder(m_folder / ("hsk\\" + std::string(code))));
  }
  LoginResult Login(int group, int member, int unit, std::string password) {
    return CheckLogin(m_groups, {group, member, unit, std::move(password)}, OperatorDbPath(), Db());
  }
  std::vector<OperatorGroupRecord> m_groups;
};

TEST_F(LoginTest, ChecksInOrderWithTheirMessages) {
  struct Case {
    int group, member, unit;
    std::string password;
    std::string message;
    Icon icon;
  };
  const Case cases[] = {
      {-1, 0, 0, "907", "请填写分组名称", NoIcon}, {0, -1, 0, "907", "请填写用户名称", NoIcon},
      {0, 0, 0, "", "请填写密码", NoIcon},         {0, 0, -1, "907", "请选择核算单位", NoIcon},
      {0, 1, 0, "pw1", "请选择核算单位", NoIcon},  // a member without units
      {0, 0, 0, "908", "密码错误", WarningIcon},   {0, 0, 0, "907 ", "密码错误", WarningIcon},
      {1, 0, 0, "ABC", "密码错误", WarningIcon},
  };
  for (const Case& c : cases) {
    const LoginResult result = Login(c.group, c.member, c.unit, c.password);
    EXPECT_FALSE(result.outcome.ok) << c.message;
    EXPECT_EQ(result.outcome.message, c.message);
    EXPECT_EQ(result.outcome.icon, c.icon) << c.message;
  }
}

// A group 单位权限 does not show (no group of the tree ztfl.edb has its path,
// or its node is a category) logs nobody in: its rights could be neither
// seen nor taken back there. The groups the tree shows log in.
TEST_F(LoginTest, AGroupTheGroupTreeDoesNotShowLogsNobodyIn) {
  const std::string tree = m_folder / "cdk\\ztfl.edb";
  struct Case {
    const char* what;
    TreeNodes nodes;
    bool administrators, accountants;
  };
  const Case cases[] = {
      {"every group a node", {{"管理员", 0, 0, 0, 0, 1}, {"总部", 0, 0, 0, 0, 1}, {"财务", 0, 0, 0, 0, 2}}, true, true},
      {"财务 left out", {{"管理员", 0, 0, 0, 0, 1}, {"总部", 0, 0, 0, 0, 1}}, true, false},
      {"管理员 a category",
       {{"管理员", 0, 0, 0, 0, 1}, {"别的", 0, 0, 0, 0, 2}, {"总部", 0, 0, 0, 0, 1}, {"财务", 0, 0, 0, 0, 2}},
       false,
       true},
  };
  ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText())) << store::LastStoreError();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SaveTreeToTable(tree, Db(), c.nodes, m_folder / "ggfl.dat").ok);
    for (const auto& [group, password, allowed] :
         {std::tuple{0, "907", c.administrators}, std::tuple{1, "abc", c.accountants}}) {
      const LoginResult result = Login(group, 0, 0, password);
      EXPECT_EQ(result.outcome.ok, allowed) << result.outcome.message;
      if (allowed) continue;
      EXPECT_NE(result.outcome.message.find("不在分组表 ztfl.edb 中"), std::string::npos) << result.outcome.message;
      EXPECT_TRUE(result.permissions.names.empty());
    }
  }
}

// No login on rights read beside a damaged record of pswd.edb (it may be
// the group's record, or a second record of it): refused with the table
// named, nothing granted, for the groups before the damage as after it.
TEST_F(LoginTest, ALoginWhoseRightsCannotBeReadForCertainIsRefused) {
  WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001"}},
                  {"出纳", {"乙"}, {"p"}, {"总部!1001"}},
                  {"总部\\财务", {"会计甲"}, {"abc"}, {"总部!1001"}, "会计凭证|会计帐薄", "1|0"}});
  m_groups = ReadOperatorGroups(OperatorDbPath(), Db());
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(OperatorDbPath(), 2, true);
  const LoginResult refused = Login(2, 0, 0, "abc");
  EXPECT_FALSE(refused.outcome.ok);
  EXPECT_EQ(refused.outcome.message.rfind("pswd.edb 有 1 行已损坏，不能登录。", 0), 0u) << refused.outcome.message;
  EXPECT_EQ(refused.outcome.icon, WarningIcon);
  EXPECT_TRUE(refused.permissions.names.empty());
  EXPECT_TRUE(refused.groupName.empty());
  EXPECT_EQ(Login(0, 0, 0, "907").outcome.message.rfind("pswd.edb 有 1 行已损坏，不能登录。", 0), 0u);
}

// One damaged record of the administrator in pswd.edb: its group is no
// longer listed and a login of a group read past it is refused, so neither
// 数据修复 nor 恢复 can be reached. Both say the way back that needs no
// login: the operator table taken from the last manual backup (named when
// cdk.ini records its folder) and copied over the damaged one. Followed by
// hand, the way back logs the administrator in again.
TEST_F(LoginTest, ADamagedAdministratorRecordNamesTheWayBackThatNeedsNoLogin) {
  const std::string cdk = m_folder / "cdk";
  const std::string table = OperatorDbPath(), memos = fs::ReplaceExtension(OperatorDbPath(), ".edt");
  // What the backup's cdk holds: the operator table as it is before the damage.
  store::CloseAllTables();
  const auto keptTable = fs::ReadFile(table), keptMemos = fs::ReadFile(memos);
  ASSERT_TRUE(keptTable && keptMemos);
  yj::testing::DamageRecordOnDisk(table, 1, true);

  const std::string way = "。能登录时请用数据修复或恢复备份；都不能登录时，请退出程序，用解压缩软件打开手动备份 ";
  const std::string put =
      "（ZIP 格式），取出其中 cdk 目录下的 pswd.edb 和 pswd.edt，复制到 " + fs::ShownPath(cdk) +
      " 替换原有文件，再启动程序。开机、关机自动备份（zdbf 目录中的 main1.yj、main2.yj）不含操作员表";
  const std::string anyArchive = "main.yj（在数据备份所选的目录中）或数据导出的 out.yj";
  const std::string backupFolder = m_folder / "备份";
  struct Case {
    const char* what;
    bool recorded, archived;  // the backup folder recorded in cdk.ini; main.yj there
    std::string archive;      // as the text names it
  };
  const Case cases[] = {
      {"no manual backup recorded", false, false, anyArchive},
      {"the recorded backup's archive is gone", true, false, anyArchive},
      {"the last manual backup", true, true, fs::ShownPath(fs::JoinPath(backupFolder, "main.yj"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.recorded) {
      ASSERT_TRUE(fs::CreateFolder(backupFolder));
      ASSERT_TRUE(WriteEncryptedIniValue(m_folder / "cdk.ini", DecipherPassword(m_material.SettingsPassword()),
                                         "备份目录", "路径", backupFolder));
    }
    if (c.archived) {
      ASSERT_TRUE(fs::WriteFile(fs::JoinPath(backupFolder, "main.yj"), "PK"));
    }

    std::int64_t damaged = 0;
    const OperatorGroups listed = ReadOperatorGroupTable(table, Db(), damaged);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);  // the administrator's group is left out
    EXPECT_EQ(OperatorTableDamageText(table, damaged, "未列出"),
              "pswd.edb 有 1 行已损坏，未列出" + way + c.archive + put);
    const LoginResult refused = Login(1, 0, 0, "abc");
    EXPECT_FALSE(refused.outcome.ok);
    EXPECT_EQ(refused.outcome.message, "pswd.edb 有 1 行已损坏，不能登录" + way + c.archive + put);
    EXPECT_EQ(refused.outcome.icon, WarningIcon);
  }

  // The way back, by hand: the backup's two files over the damaged ones.
  store::CloseAllTables();
  ASSERT_TRUE(fs::WriteFile(table, *keptTable) && fs::WriteFile(memos, *keptMemos));
  m_groups = ReadOperatorGroups(table, Db());
  ASSERT_EQ(m_groups.size(), 2u);
  EXPECT_TRUE(Login(0, 0, 0, "907").outcome.ok);
  EXPECT_TRUE(Login(1, 0, 0, "abc").outcome.ok);
}

TEST_F(LoginTest, AUnitWithoutItsBooksFolderIsRefusedByName) {
  ASSERT_TRUE(fs::DeleteFolder(m_folder / "hsk\\1002"));
  const LoginResult result = Login(0, 0, 1, "907");
  EXPECT_FALSE(result.outcome.ok);
  EXPECT_EQ(result.outcome.message, "核算单位“分部”的账套目录不存在：hsk\\1002，不能登录该单位");
  EXPECT_EQ(result.outcome.icon, ErrorIcon);
  EXPECT_TRUE(Login(0, 0, 0, "907").outcome.ok);  // the other unit still logs in

  // A look at the books that fails is no missing folder: the disk is named.
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 1);
  const LoginResult unlooked = Login(0, 0, 0, "907");
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
  EXPECT_FALSE(unlooked.outcome.ok);
  EXPECT_EQ(unlooked.outcome.message.rfind("核算单位“总部”的账套目录不能查看（磁盘读写错误）", 0), 0u)
      << unlooked.outcome.message;
  EXPECT_TRUE(unlooked.outcome.message.ends_with("，不能登录该单位")) << unlooked.outcome.message;
}

// A login with one look, open or read refused at each call in turn logs in
// with the group's rights as stored, or is refused naming the disk; never
// logged in with rights read short (none, or some).
TEST_F(LoginTest, ALoginOnARefusedReadIsRefusedNamingTheDisk) {
  using fs::detail::FileOp;
  for (const FileOp op : {FileOp::Stat, FileOp::Open, FileOp::Read}) {
    store::CloseAllTables();
    const std::uint64_t before = fs::detail::FileOpsForTesting(op);
    ASSERT_TRUE(Login(0, 0, 0, "907").outcome.ok);
    store::CloseAllTables();
    const std::uint64_t calls = fs::detail::FileOpsForTesting(op) - before;
    ASSERT_GT(calls, 0u);
    for (std::uint64_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::to_string(static_cast<int>(op)) + " at " + std::to_string(n));
      fs::detail::FailOnceForTesting(op, static_cast<std::int64_t>(n));
      const LoginResult result = Login(0, 0, 0, "907");
      fs::detail::FailOnceForTesting(op, 0);
      store::CloseAllTables();
      if (result.outcome.ok) {
        EXPECT_EQ(result.permissions.names.size(), 17u);
        EXPECT_TRUE(CheckPermission(result.permissions, Permission::Administrator));
      } else {
        EXPECT_NE(result.outcome.message.find("磁盘读写错误"), std::string::npos) << result.outcome.message;
        EXPECT_TRUE(result.groupName.empty());
      }
    }
  }
}

TEST_F(LoginTest, SuccessLeavesTheActiveValuesAndPermissions) {
  const LoginResult result = Login(0, 0, 1, "907");
  ASSERT_TRUE(result.outcome.ok) << result.outcome.message;
  EXPECT_EQ(result.groupName, "管理员");
  EXPECT_EQ(result.operatorName, "yyy");
  EXPECT_EQ(result.unitName, "分部");
  EXPECT_EQ(result.unitCode, "1002");
  EXPECT_EQ(result.permissions.names.size(), 17u);
  EXPECT_TRUE(CheckPermission(result.permissions, Permission::Administrator));

  const LoginResult clerk = Login(1, 0, 0, "abc");
  ASSERT_TRUE(clerk.outcome.ok);
  EXPECT_EQ(clerk.groupName, "总部\\财务");
  EXPECT_TRUE(CheckPermission(clerk.permissions, Permission::Vouchers));
  EXPECT_FALSE(CheckPermission(clerk.permissions, Permission::Ledgers));
}

TEST_F(LoginTest, HandWrittenRecordsKeepTheirListPositions) {
  {
    store::Table table;
    ASSERT_TRUE(table.Open(OperatorDbPath(), DbText()));
    const std::string hashes = cipher::HashPassword("p1") + "|" + cipher::HashPassword("p2");
    // The first member has two units, the second none (the bar at the end adds no entry).
    ASSERT_TRUE(table.AddRecord({"手写", "甲|乙", hashes, "", "", store::Value::Bytes(""), "总部!1001&分部!1002|"}));
    ASSERT_TRUE(table.AddRecord({"无人", "", "", "", "", store::Value::Bytes(""), ""}));
    ASSERT_TRUE(table.AddRecord({"a|", "丙", cipher::HashPassword("p3"), "", "", store::Value::Bytes(""), "总部!1001"}));
    ASSERT_TRUE(table.Close());
  }
  m_groups = ReadOperatorGroups(OperatorDbPath(), Db());
  ASSERT_EQ(m_groups.size(), 5u);
  EXPECT_EQ(ParseMemberUnits(m_groups[2].unitEntries[0]),
            (std::vector<UnitRef>{{"总部", "1001"}, {"分部", "1002"}}));
  EXPECT_TRUE(ParseMemberUnits(m_groups[2].unitEntries[1]).empty());

  const LoginResult second = Login(2, 1, 0, "p2");
  EXPECT_EQ(second.outcome.message, "请选择核算单位");
  const LoginResult first = Login(2, 0, 1, "p1");
  ASSERT_TRUE(first.outcome.ok) << first.outcome.message;
  EXPECT_EQ(first.unitCode, "1002");
  EXPECT_TRUE(first.permissions.names.empty());  // an empty 名称: no rights at all

  EXPECT_EQ(Login(3, 0, 0, "x").outcome.message, "请填写用户名称");  // a group without members
  EXPECT_EQ(Login(4, 0, 0, "p3").outcome.message, "请填写分组名称");  // listed with an empty text

  // A table that does not open lists no group.
  EXPECT_TRUE(ReadOperatorGroups(m_folder / "cdk\\missing.edb", Db()).empty());
}

TEST(GroupDisplayTextTest, ShowsThePartAfterTheLastBar) {
  EXPECT_EQ(GroupDisplayText("总部\\财务"), "总部\\财务");
  EXPECT_EQ(GroupDisplayText("a|b|营业员"), "营业员");
  EXPECT_EQ(GroupDisplayText("a|"), "");
  EXPECT_EQ(GroupDisplayText(""), "");
}

TEST_F(LoginTest, PasswordChangeChecks) {
  struct Case {
    int group, member;
    std::string current;
    std::string message;
    Icon icon;
  };
  const Case cases[] = {{-1, 0, "907", "请选择一个分组", NoIcon},
                        {0, -1, "907", "请选择一个姓名", NoIcon},
                        {0, 0, "", "请填写现有密码", NoIcon},
                        {0, 0, "9070", "现有密码错误", ErrorIcon}};
  for (const Case& c : cases) {
    const Outcome outcome = CheckPasswordChange(m_groups, {c.group, c.member, -1, c.current});
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.icon, c.icon);
  }
  EXPECT_TRUE(CheckPasswordChange(m_groups, {0, 1, -1, "pw1"}).ok);
}

TEST_F(LoginTest, NewPasswordReplacesTheOldOneInTheTable) {
  const Outcome changed = ChangeLoginPassword(m_groups, {0, 0, -1, "907"}, "新密码1", OperatorDbPath(), Db());
  ASSERT_TRUE(changed.ok) << changed.message;
  EXPECT_EQ(changed.message, "修改成功,请用新密码登陆");
  // In this window and after a restart (read again from the table).
  EXPECT_EQ(Login(0, 0, 0, "907").outcome.message, "密码错误");
  EXPECT_TRUE(Login(0, 0, 0, "新密码1").outcome.ok);
  m_groups = ReadOperatorGroups(OperatorDbPath(), Db());
  EXPECT_EQ(Login(0, 0, 0, "907").outcome.message, "密码错误");
  EXPECT_TRUE(Login(0, 0, 0, "新密码1").outcome.ok);
  // The other member keeps hers; the table holds hashes only.
  EXPECT_TRUE(CheckPasswordChange(m_groups, {0, 1, -1, "pw1"}).ok);
  for (const auto& hash : m_groups[0].passwordHashes) EXPECT_TRUE(cipher::IsPasswordHash(hash));
}

TEST_F(LoginTest, RefusedNewPasswordsChangeNothing) {
  // Empty, blanks only, longer than the login's 密码 box takes (64 bytes),
  // a control character, the current one, a list separator.
  const std::vector<std::pair<std::string, std::string>> refused = {{"", "新密码不能为空"},
                                                                    {"   ", "新密码不能为空"},
                                                                    {std::string(65, 'k'), "密码：最多 64 个字节"},
                                                                    {"a\tb", "密码：不能含有制表符"},
                                                                    {"907", "新密码不能与现有密码相同"},
                                                                    {"a|b", "密码中不能含有 | & ! 字符"},
                                                                    {"x&y", "密码中不能含有 | & ! 字符"},
                                                                    {"z!", "密码中不能含有 | & ! 字符"}};
  for (const auto& [bad, said] : refused) {
    const Outcome outcome = ChangeLoginPassword(m_groups, {0, 0, -1, "907"}, bad, OperatorDbPath(), Db());
    EXPECT_FALSE(outcome.ok) << bad;
    EXPECT_EQ(outcome.message, said) << bad;
  }
  EXPECT_TRUE(ChangeLoginPassword(m_groups, {0, 0, -1, "907"}, std::string(64, 'k'), OperatorDbPath(), Db()).ok);
  EXPECT_TRUE(ChangeLoginPassword(m_groups, {0, 0, -1, std::string(64, 'k')}, "907", OperatorDbPath(), Db()).ok);
  m_groups = ReadOperatorGroups(OperatorDbPath(), Db());
  EXPECT_TRUE(Login(0, 0, 0, "907").outcome.ok);
}

TEST_F(LoginTest, ChangeRefusesARowThatNoLongerMatchesItsRecord) {
  // Another window saved the group meanwhile: record 1 is now another group.
  store::Table table;
  ASSERT_TRUE(table.Open(OperatorDbPath(), DbText()));
  ASSERT_TRUE(table.GoTo(1));
  ASSERT_TRUE(table.Write("分组", "别的组"));
  ASSERT_TRUE(table.Close());
  const Outcome outcome = ChangeLoginPassword(m_groups, {0, 0, -1, "907"}, "neu", OperatorDbPath(), Db());
  EXPECT_EQ(outcome.message, "修改失败：分组“管理员”在登录窗口打开后已被修改，请重新打开登录窗口");
  EXPECT_EQ(outcome.icon, ErrorIcon);
  EXPECT_TRUE(cipher::VerifyPassword(m_groups[0].passwordHashes[0], "907"));
}

TEST_F(LoginTest, DefaultPasswordHintOnlyWhileItIsValid) {
  ASSERT_TRUE(IsDefaultPasswordValid(OperatorDbPath(), Db()));
  EXPECT_EQ(LoginOptionCaption(true), "修改密码时隐藏密码内容  默认用户名：yyy 密码：907");
  EXPECT_EQ(LoginOptionCaption(false), "修改密码时隐藏密码内容");
  ASSERT_TRUE(ChangeLoginPassword(m_groups, {0, 0, -1, "907"}, "secret", OperatorDbPath(), Db()).ok);
  EXPECT_FALSE(IsDefaultPasswordValid(OperatorDbPath(), Db()));
}

TEST(DefaultOperatorTest, EnvironmentOverridesTheDefaults) {
  ::setenv("YANJI_DEFAULT_OPERATOR", "admin", 1);
  ::setenv("YANJI_DEFAULT_PASSWORD", "s3cret", 1);
  EXPECT_EQ(DefaultOperatorName(), "admin");
  EXPECT_EQ(DefaultOperatorPassword(), "s3cret");
  ::setenv("YANJI_DEFAULT_PASSWORD", "a|b", 1);  // unusable in the operator table
  EXPECT_EQ(DefaultOperatorPassword(), "907");
  ::unsetenv("YANJI_DEFAULT_OPERATOR");
  ::unsetenv("YANJI_DEFAULT_PASSWORD");
  EXPECT_EQ(DefaultOperatorName(), "yyy");
  EXPECT_EQ(DefaultOperatorPassword(), "907");
}

}  // namespace
}  // namespace yj::shell
