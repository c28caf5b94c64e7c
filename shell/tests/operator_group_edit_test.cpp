// Loading and saving a group in the operators and permissions window.
#include "shell/windows/operator_group_edit.h"

#include <gtest/gtest.h>

#include "shell/tests/operator_fixture.h"
#include "testing/damaged_records.h"

namespace yj::shell {
namespace {

using testing::OperatorDataTest;

class GroupEditTest : public OperatorDataTest {
 protected:
  void SetUp() override {
    WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001"}},
                    {"销售", {"甲", "乙"}, {"p1", "p2"}, {"总部!1001", "分部!1002"}, "会计凭证|管理员权", "1|0"},
                    {"旧组", {"旧"}, {"old"}, {""}, "会计凭证", "1"}});
  }
  // The edit saved as the window's changes to the group as stored now.
  GroupSaveResult Save(const OperatorGroupEdit& edit, std::string_view loggedInGroup = "管理员") {
    return SaveOperatorGroup(edit, LoadOperatorGroup(OperatorDbPath(), Db(), edit.groupPath), OperatorDbPath(), Db(),
                             {std::string(loggedInGroup), "yyy"});
  }
};

TEST_F(GroupEditTest, LoadShowsMembersAndRightsByName) {
  const OperatorGroupEdit edit = LoadOperatorGroup(OperatorDbPath(), Db(), "销售");
  ASSERT_EQ(edit.members.size(), 2u);
  EXPECT_EQ(edit.members[1].name, "乙");
  EXPECT_TRUE(cipher::VerifyPassword(edit.members[1].passwordHash, "p2"));
  EXPECT_EQ(edit.members[1].units, (std::vector<UnitRef>{{"分部", "1002"}}));
  ASSERT_EQ(edit.permissions.size(), 17u);
  // Stored "会计凭证|管理员权" "1|0" applies by name, not to rows 1 and 2.
  for (const auto& row : edit.permissions) EXPECT_EQ(row.granted, row.name == "会计凭证") << row.name;

  const OperatorGroupEdit fresh = LoadOperatorGroup(OperatorDbPath(), Db(), "新组");
  EXPECT_TRUE(fresh.members.empty());
  EXPECT_EQ(fresh.permissions.size(), 17u);
}

TEST_F(GroupEditTest, SaveReplacesTheGroupsRecordAndKeepsOrMakesHashes) {
  OperatorGroupEdit edit = LoadOperatorGroup(OperatorDbPath(), Db(), "销售");
  edit.members[0].newPassword = "新的";
  edit.members.push_back({"丙", "", std::nullopt, {}, ""});  // added row: no password, no unit
  SetAllPermissionFlags(edit.permissions, true);
  const GroupSaveResult saved = Save(edit);
  ASSERT_TRUE(saved.outcome.ok) << saved.outcome.message;
  EXPECT_EQ(saved.outcome.message, "添加成功");
  EXPECT_TRUE(fs::FileExists(m_folder / "lsk\\lsqx.edb").There());
  EXPECT_TRUE(fs::FileExists(m_folder / "lsk\\lsqx.edt").There());

  const auto groups = ReadOperatorGroups(OperatorDbPath(), Db());
  ASSERT_EQ(groups.size(), 3u);  // the old record of 销售 gone, the new one last
  const OperatorGroupRecord& group = groups[2];
  EXPECT_EQ(group.groupPath, "销售");
  EXPECT_EQ(group.members, (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_TRUE(cipher::VerifyPassword(group.passwordHashes[0], "新的"));
  EXPECT_TRUE(cipher::VerifyPassword(group.passwordHashes[1], "p2"));
  EXPECT_EQ(group.passwordHashes[2], "");
  EXPECT_EQ(group.unitEntries[1], "分部!1002");
  EXPECT_TRUE(ParseMemberUnits(group.unitEntries[2]).empty());
  EXPECT_EQ(group.permissionFlags, "0|1|1|1|1|1|1|0|1|1|1|1|0|1|1|0|1");
  EXPECT_EQ(group.reserved, "r");  // 备用 of the table's first record
}

TEST_F(GroupEditTest, RefusedEditsWriteNothing) {
  struct Case {
    std::string what;
    OperatorGroupEdit edit;
    std::string message;
  };
  const std::vector<UnitRef> unit = {{"总部", "1001"}};
  const Case cases[] = {
      {"no group", {"", {{"甲", "", std::nullopt, unit, ""}}, {}, {}}, "请选择分组"},
      {"bar in a name", {"销售", {{"甲|乙", "", std::nullopt, unit, ""}}, {}, {}}, "第1行：姓名中不能含有 | & ! 字符"},
      {"bang in a password", {"销售", {{"甲", "", "a!b", unit, ""}}, {}, {}}, "第1行：“甲”的密码中不能含有 | & ! 字符"},
      {"empty password", {"销售", {{"甲", "", "", unit, ""}}, {}, {}}, "第1行：“甲”的新密码不能为空"},
      {"password of blanks", {"销售", {{"甲", "", "  ", unit, ""}}, {}, {}}, "第1行：“甲”的新密码不能为空"},
      {"password longer than the login's box",
       {"销售", {{"甲", "", std::string(65, 'k'), unit, ""}}, {}, {}},
       "第1行：“甲”的密码：最多 64 个字节"},
      {"ampersand in a unit name",
       {"销售", {{"甲", "", std::nullopt, {{"总&部", "1001"}}, ""}}, {}, {}},
       "第1行：单位名称中不能含有 | & ! 字符"},
      {"duplicate member",
       {"销售", {{"甲", "", std::nullopt, unit, ""}, {"甲", "", std::nullopt, unit, ""}}, {}, {}},
       "第2行：同一分组中不能有重名的操作员：甲"},
      {"empty name", {"销售", {{"", "", std::nullopt, unit, ""}}, {}, {}}, "第1行：姓名不能为空"},
      {"key too long", {std::string(31, 'g'), {}, {}, {}}, "分组名称过长，请缩短分组名称"},
  };
  for (const Case& c : cases) {
    const GroupSaveResult result = Save(c.edit);
    EXPECT_FALSE(result.outcome.ok) << c.what;
    EXPECT_EQ(result.outcome.message, c.message) << c.what;
  }
  EXPECT_EQ(ReadOperatorGroups(OperatorDbPath(), Db()).size(), 3u);
  // Even the refused save with no group took its safety copy first.
  EXPECT_TRUE(fs::FileExists(m_folder / "lsk\\lsqx.edb").There());
}

TEST_F(GroupEditTest, SaveReloadsTheLoggedInOperatorsOwnGroup) {
  OperatorGroupEdit edit = LoadOperatorGroup(OperatorDbPath(), Db(), "销售");
  SetAllPermissionFlags(edit.permissions, false);
  const GroupSaveResult saved = Save(edit, "管理员");
  ASSERT_TRUE(saved.outcome.ok);
  EXPECT_TRUE(CheckPermission(saved.ownPermissions, Permission::Administrator));
  EXPECT_EQ(saved.ownPermissions.names.size(), 17u);
}

TEST_F(GroupEditTest, AFailedSafetyCopyStopsTheSave) {
  const OperatorGroupEdit edit = LoadOperatorGroup(OperatorDbPath(), Db(), "销售");
  const GroupSaveResult result = SaveOperatorGroup(edit, edit, m_folder / "cdk\\missing.edb", Db(), {"管理员", "yyy"});
  EXPECT_EQ(result.outcome.message.rfind("备份文件失败，数据不能保存：", 0), 0u) << result.outcome.message;
  EXPECT_EQ(result.outcome.icon, ErrorIcon);
}

TEST_F(GroupEditTest, RenamedGroupPathsTakeTheirRecordsAlong) {
  auto paths = [this] {
    std::vector<std::string> out;
    for (const auto& g : ReadOperatorGroups(OperatorDbPath(), Db())) out.push_back(g.groupPath);
    return out;
  };
  // The record of 销售 follows; a path no record names changes nothing.
  ASSERT_TRUE(RenameOperatorGroups(OperatorDbPath(), Db(), {{"销售", "市场"}, {"无此组", "别处"}}).ok);
  EXPECT_EQ(paths(), (std::vector<std::string>{"管理员", "市场", "旧组"}));
  EXPECT_EQ(LoadOperatorGroup(OperatorDbPath(), Db(), "市场").members.size(), 2u);
  // Two names swapped land right.
  ASSERT_TRUE(RenameOperatorGroups(OperatorDbPath(), Db(), {{"市场", "管理员"}, {"管理员", "市场"}}).ok);
  EXPECT_EQ(paths(), (std::vector<std::string>{"市场", "管理员", "旧组"}));

  struct Refused {
    std::vector<TreePathRename> renames;
    std::string message;
  };
  const std::vector<Refused> refused = {
      {{{"市场", "管理员"}}, "分组“管理员”已有操作员记录，不能改名为此名称"},
      {{{"市场", std::string(31, 'x')}}, "分组名称过长，请缩短分组名称"},
  };
  for (const Refused& r : refused) {
    const Outcome outcome = RenameOperatorGroups(OperatorDbPath(), Db(), r.renames);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, r.message);
    EXPECT_EQ(paths(), (std::vector<std::string>{"市场", "管理员", "旧组"}));
  }
}

// A damaged record of pswd.edb may be one of the group's records or name a
// renamed path: the save of a group and the renames are refused, naming
// the table, with the table as it was; a group not found says that its
// record may be the damaged one.
TEST_F(GroupEditTest, ADamagedRecordRefusesTheSaveAndTheRenames) {
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(OperatorDbPath(), 3, true);
  const std::string before = fs::ReadFile(OperatorDbPath()).value_or("");
  const std::string refusal = "pswd.edb 有 1 行已损坏，不能保存（请用数据修复）";

  EXPECT_EQ(LoadOperatorGroup(OperatorDbPath(), Db(), "销售").leftOut, "");
  EXPECT_EQ(LoadOperatorGroup(OperatorDbPath(), Db(), "新组").leftOut,
            "pswd.edb 有 1 行已损坏，未列出（请用数据修复）");

  const GroupSaveResult saved = Save(LoadOperatorGroup(OperatorDbPath(), Db(), "销售"));
  EXPECT_FALSE(saved.outcome.ok);
  EXPECT_EQ(saved.outcome.message, refusal);
  EXPECT_EQ(saved.outcome.icon, WarningIcon);
  const Outcome renamed = RenameOperatorGroups(OperatorDbPath(), Db(), {{"销售", "市场"}});
  EXPECT_FALSE(renamed.ok);
  EXPECT_EQ(renamed.message, refusal);
  const std::string tree = m_folder / "cdk\\ztfl.edb";
  ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
  const Outcome treeSaved =
      SaveOperatorGroupTree(tree, {{"市场", 0, 0, 1, 3, 1}}, OperatorDbPath(), Db(), {{"销售", "市场"}});
  EXPECT_FALSE(treeSaved.ok);
  EXPECT_EQ(treeSaved.message, refusal);
  store::CloseAllTables();
  EXPECT_EQ(fs::ReadFile(OperatorDbPath()).value_or(""), before);
}

// A group name the tree table would refuse (a control character, more than
// 标题's width) is said with the group before anything is written: the
// tree is never stored with the character, nor cut.
TEST_F(GroupEditTest, AGroupNameTheTreeTableRefusesIsSaidBeforeAnythingIsWritten) {
  const std::string tree = m_folder / "cdk\\ztfl.edb";
  ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
  ASSERT_TRUE(SaveTreeToTable(tree, Db(), {{"管理员", 0, 0, 1, 3, 1}}).ok);
  store::CloseAllTables();
  const std::string before = fs::ReadFile(tree).value_or("");
  struct Case {
    std::string title;
    const char* said;
  };
  const Case cases[] = {
      {"管理\t员\x01Q", "分组“管理 员Q”：不能含有制表符"},
      {"管理\r\n员", "分组“管理 员”：不能含有换行符"},
      {std::string(61, 'a'), "：最多 60 个字节"},
  };
  for (const Case& c : cases) {
    const Outcome saved =
        SaveOperatorGroupTree(tree, {{"管理员", 0, 0, 1, 3, 1}, {c.title, 0, 0, 2, 0, 1}}, OperatorDbPath(), Db(), {});
    EXPECT_FALSE(saved.ok) << c.said;
    EXPECT_NE(saved.message.find(c.said), std::string::npos) << saved.message;
    store::CloseAllTables();
    EXPECT_EQ(fs::ReadFile(tree).value_or(""), before) << c.said;
  }
}

// A damaged node of the group tree cannot be carried into the saved tree:
// the save is refused, naming the tree, before any group is renamed.
TEST_F(GroupEditTest, ADamagedTreeRecordRefusesTheTreeSaveBeforeAnyRename) {
  const std::string tree = m_folder / "cdk\\ztfl.edb";
  ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
  ASSERT_TRUE(SaveTreeToTable(tree, Db(), {{"管理员", 0, 0, 1, 3, 1}, {"销售", 0, 0, 2, 0, 1}}).ok);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(tree, 2, true);
  const std::string before = fs::ReadFile(OperatorDbPath()).value_or("");
  const Outcome saved = SaveOperatorGroupTree(tree, {{"管理员", 0, 0, 1, 3, 1}, {"市场", 0, 0, 2, 0, 1}},
                                              OperatorDbPath(), Db(), {{"销售", "市场"}});
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "ztfl.edb 有 1 行已损坏，不能保存（请用数据修复）");
  store::CloseAllTables();
  EXPECT_EQ(fs::ReadFile(OperatorDbPath()).value_or(""), before);
}

// An operator table that does not open refuses the renames: the group tree
// must not take new names while the records keep the old ones.
TEST_F(GroupEditTest, RenamesAreRefusedWhenTheOperatorTableDoesNotOpen) {
  const std::string kept = fs::ReadFile(OperatorDbPath()).value_or("");
  ASSERT_TRUE(fs::WriteFile(OperatorDbPath(), "not a table"));
  const Outcome damaged = RenameOperatorGroups(OperatorDbPath(), Db(), {{"销售", "市场"}});
  EXPECT_FALSE(damaged.ok);
  EXPECT_EQ(damaged.icon, ErrorIcon);
  // What failed, then why: the reader's own words.
  std::int64_t damagedRecords = 0;
  const OperatorGroups read = ReadOperatorGroupTable(OperatorDbPath(), Db(), damagedRecords);
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(damaged.message, "保存失败：" + read.error());

  ASSERT_TRUE(fs::WriteFile(OperatorDbPath(), kept));
  const Outcome wrongPassword = RenameOperatorGroups(OperatorDbPath(), m_material.SettingsPassword(), {{"销售", "市场"}});
  EXPECT_FALSE(wrongPassword.ok);
  EXPECT_EQ(wrongPassword.icon, ErrorIcon);
  std::vector<std::string> paths;
  for (const auto& g : ReadOperatorGroups(OperatorDbPath(), Db())) paths.push_back(g.groupPath);
  EXPECT_EQ(paths, (std::vector<std::string>{"管理员", "销售", "旧组"}));
}

}  // namespace
}  // namespace yj::shell
